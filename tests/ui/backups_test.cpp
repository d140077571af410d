// SPDX-License-Identifier: GPL-3.0-or-later
// The window's backups of the SIM against the simulated phone on a pseudo-terminal: after Read
// SIM, before Write SIM and Erase SIM with the File menu's option, and Load backup...
#include "storage/config_file.h"
#include "storage/sim_backups.h"
#include "tests/ui/program_on_phone.h"

#include <QFileDialog>
#include <QProgressBar>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace corvane;
namespace fs = std::filesystem;

namespace {

// Drives the main window's buttons and File menu against a simulated phone and checks three things
// after each operation: the SIM, the window's fields and the backup folder. Each test first points
// XDG_STATE_HOME at a place of its own, so the backups it counts are its own. These sixteen texts
// are what the SIM holds at the start, for entries 81 to 96 in order; they differ from the fields
// the window starts with, so a test can tell which of the two ended up where.
const std::vector<std::string> numbers{"611111111", "622222222", "633333333", "",
                                       "4321",      "0",         "300",       "9",
                                       "10010001",  "10000001",  "00000011",  "00000000",
                                       "11110000",  "00000001",  "00000001",  "00000001"};

std::string file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Builds the expected bytes of a backup: one line per entry, each ended by CR LF, the last one and
// empty ones included.
std::string sim_file(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

// An entry missing from the phonebook gives an empty text, so the result has one text per entry
// and can be compared directly with the window's fields.
std::vector<std::string> sim_numbers(Threaded_Phone& phone) {
    const Phonebook book = phone.phonebook();
    std::vector<std::string> all;
    for (int n = first_entry; n <= last_entry; ++n)
        all.push_back(book.find(n) ? book.find(n)->number : "");
    return all;
}

// XDG_STATE_HOME in a folder of the test's own, or at `path`, put back at the end.
class State_Home {
public:
    // The members are set up in the order they are declared, so m_dir must stay before m_path,
    // which takes its path from it when none is given.
    explicit State_Home(std::optional<fs::path> path = std::nullopt)
        : m_previous(qgetenv("XDG_STATE_HOME")),
          m_path(path ? *path : fs::path(m_dir.path().toStdString())) {
        qputenv("XDG_STATE_HOME", QFile::encodeName(QString::fromStdString(m_path.string())));
    }
    ~State_Home() { qputenv("XDG_STATE_HOME", m_previous); }
    fs::path backups() const { return m_path / "corvane" / "backups"; }

private:
    QByteArray m_previous;
    QTemporaryDir m_dir;
    fs::path m_path;
};

const std::string option_on = "Backup_Before_Write=1\r\n";

} // namespace

TEST(Window_Backups, read_sim_keeps_the_fields_it_read_and_write_and_erase_keep_none_by_default) {
    State_Home home;
    Program_On_Phone setup(book_of(numbers));
    auto& form = setup.form();
    EXPECT_FALSE(command(form, "backup_before_write_action")->isChecked());

    setup.run(control<QPushButton>(form, "Btn_Read_"));
    auto backups = list_backups(home.backups());
    ASSERT_EQ(backups.size(), 1u);
    // The fields are saved through the ordinary save as well, so the backup can be compared with
    // it byte for byte.
    save_config_file(form.model().record(), setup.folder.file("saved.sim"));
    EXPECT_EQ(file_bytes(backups[0]), file_bytes(setup.folder.file("saved.sim")));

    setup.run(control<QPushButton>(form, "Btn_Send_"));
    setup.run(control<QPushButton>(form, "Btn_Erase_"));
    // From here the phone refuses the select command, so the next read fails. The list of backups
    // must still be the single one of the first read, which also shows that the write and the
    // erase added none.
    Phone_Options refusing = slow_phone();
    refusing.select_error = true;
    setup.phone.set_options(refusing);
    setup.run(control<QPushButton>(form, "Btn_Read_"));
    EXPECT_EQ(form.status_text(), "Phone error");
    EXPECT_EQ(list_backups(home.backups()), backups) << "only a successful read is kept";
    // One beep for each operation: the read, the write, the erase and the refused read.
    EXPECT_EQ(setup.sink.beeps, 4);
    EXPECT_TRUE(setup.sink.errors.empty());
}

TEST(Window_Backups, with_the_option_write_and_erase_first_keep_the_sim_read_into_a_copy) {
    State_Home home;
    Program_On_Phone setup(book_of(numbers), slow_phone(), option_on);
    auto& form = setup.form();
    ASSERT_TRUE(command(form, "backup_before_write_action")->isChecked());
    // Nothing has been read yet, so these are the start-up fields and not the SIM's numbers.
    const auto before = fields(form);

    // The bar signals only a change of value, so reaching 15 (entry 96 less 81) twice means it
    // went back in between and ran once for the backup's read and once for the write.
    std::vector<int> progress;
    QObject::connect(control<QProgressBar>(form, "ProgressBar1"), &QProgressBar::valueChanged,
                     [&](int value) { progress.push_back(value); });
    setup.run(control<QPushButton>(form, "Btn_Send_"));
    EXPECT_EQ(fields(form), before) << "the read went into a copy, not into the fields";
    EXPECT_EQ(sim_numbers(setup.phone), before);
    EXPECT_EQ(form.status_text(), "Writing OK");
    EXPECT_EQ(setup.sink.beeps, 1) << "one beep for the whole operation";
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 15), 2) << "the read, then the write";
    auto backups = list_backups(home.backups());
    ASSERT_EQ(backups.size(), 1u);
    // The backup holds what was on the SIM before the write, not the fields that replaced it.
    EXPECT_EQ(file_bytes(backups[0]), sim_file(numbers));

    setup.run(control<QPushButton>(form, "Btn_Erase_"));
    EXPECT_EQ(setup.phone.phonebook().used(), 0u);
    EXPECT_EQ(form.status_text(), "Erase OK");
    backups = list_backups(home.backups());
    ASSERT_EQ(backups.size(), 2u);
    // The newest backup comes first in the list. It holds the fields the write had just put on the
    // SIM, because the erase read them back before it emptied the phonebook.
    EXPECT_EQ(file_bytes(backups[0]), sim_file(before));
    EXPECT_EQ(setup.sink.beeps, 2);
    EXPECT_TRUE(setup.sink.errors.empty());
}

TEST(Window_Backups, a_failed_read_before_write_or_erase_leaves_the_sim_and_the_fields_untouched) {
    State_Home home;
    Phone_Options refusing = slow_phone();
    // Entries 81 to 87 are read and 88 is refused, so the backup's read breaks off part way and
    // the bar stops at 88 - 81 = 7.
    refusing.scripted_answers["AT+CPBR=88"] = "\r\nERROR\r\n";
    Program_On_Phone setup(book_of(numbers), refusing, option_on);
    auto& form = setup.form();
    const auto before = fields(form);

    setup.run(control<QPushButton>(form, "Btn_Send_"));
    setup.run(control<QPushButton>(form, "Btn_Erase_"));
    EXPECT_EQ(form.status_text(), "Phone error");
    EXPECT_EQ(control<QProgressBar>(form, "ProgressBar1")->value(), 88 - 81);
    EXPECT_EQ(setup.sink.errors,
              (std::vector<std::string>{
                  "The SIM could not be read for its backup, so nothing was written",
                  "The SIM could not be read for its backup, so nothing was erased"}));
    EXPECT_EQ(setup.sink.beeps, 2);
    // Both operations were given up before they touched the SIM, and the half-finished read
    // reached neither the fields nor the backup folder.
    EXPECT_EQ(sim_numbers(setup.phone), numbers);
    EXPECT_EQ(fields(form), before);
    EXPECT_TRUE(list_backups(home.backups()).empty());
}

TEST(Window_Backups, a_backup_that_cannot_be_written_is_reported_and_never_stops_the_operation) {
    QTemporaryDir temp;
    const fs::path in_the_way = fs::path(temp.path().toStdString()) / "in the way";
    // An ordinary file stands where the state folder should be, so creating a folder beneath it
    // fails with "Not a directory", whatever rights the user running the test has.
    std::ofstream(in_the_way) << "";
    State_Home home(in_the_way);
    Program_On_Phone setup(book_of(numbers), slow_phone(), option_on);
    auto& form = setup.form();
    const std::string reported = "No backup of the SIM was kept. Cannot create the backup folder " +
                                 (in_the_way / "corvane").string() + ": Not a directory";

    setup.run(control<QPushButton>(form, "Btn_Read_"));
    EXPECT_EQ(form.status_text(), "Reading OK");
    EXPECT_EQ(form.model().entry(81), "611111111");
    // Changed after the read, so that the write has something new to bring to the SIM; sending
    // back the same numbers would not show that it took place.
    form.model().assign(81, "699999999");
    setup.run(control<QPushButton>(form, "Btn_Send_"));
    EXPECT_EQ(form.status_text(), "Writing OK");
    EXPECT_EQ(sim_numbers(setup.phone)[0], "699999999");
    // Reported twice: once after the read, once before the write.
    EXPECT_EQ(setup.sink.errors, (std::vector<std::string>{reported, reported}));
}

TEST(Window_Backups, the_option_is_kept_in_the_settings_file_and_load_backup_opens_their_folder) {
    State_Home home;
    Shown_Window window;
    auto& form = window.form;
    const fs::path ini = window.folder.file("Corvane_Programmer.ini");

    // Each trigger flips the option and writes the settings file at once, with no other save
    // needed.
    command(form, "backup_before_write_action")->trigger();
    EXPECT_TRUE(command(form, "backup_before_write_action")->isChecked());
    EXPECT_EQ(file_bytes(ini), "[Settings]\r\nBackup_Before_Write=1\r\n");
    command(form, "backup_before_write_action")->trigger();
    EXPECT_FALSE(command(form, "backup_before_write_action")->isChecked());
    EXPECT_EQ(file_bytes(ini), "[Settings]\r\nBackup_Before_Write=0\r\n");

    // A settings file that cannot be written leaves the option as the file has it.
    fs::remove(ini);
    // A folder under the file's own name makes the write fail even for root. The option was last
    // saved as 0, so the refused change must leave it unchecked.
    fs::create_directory(ini);
    command(form, "backup_before_write_action")->trigger();
    EXPECT_FALSE(command(form, "backup_before_write_action")->isChecked());
    EXPECT_EQ(window.sink.errors, std::vector<std::string>{"Unable to write to " + ini.string()});

    // This backup is made directly, without a phone. Its record has its own sink, so window.sink
    // counts the window's errors alone.
    Recording_Sink sink;
    Config_Record record(sink);
    record.assign(83, "777");
    const fs::path backup =
        keep_backup(record, home.backups(), std::chrono::system_clock::now()).file;
    // Answers in place of the user when the file dialog opens: it checks that the dialog starts in
    // the backup folder, then picks the backup made above. It must be set before the command is
    // triggered.
    window.chooser = [&](QFileDialog& dialog) -> std::optional<QString> {
        EXPECT_EQ(dialog.directory().absolutePath().toStdString(), home.backups().string());
        EXPECT_EQ(dialog.objectName(), "OpenDialog1");
        return QString::fromStdString(backup.string());
    };
    command(form, "load_backup_action")->trigger();
    EXPECT_EQ(form.model().entry(83), "777");
    // Still the one error from the settings file; loading the backup added none.
    EXPECT_EQ(window.sink.errors.size(), 1u);
}
