// SPDX-License-Identifier: GPL-3.0-or-later
// File > Compare with SIM against the simulated phone on a pseudo-terminal: what differs is listed
// and marked, the fields stay as they are, and the command line's verify lists the same.
#include "cli/cli_session.h"
#include "storage/config_file.h"
#include "storage/sim_backups.h"
#include "tests/ui/program_on_phone.h"
#include "ui/comparison_window.h"

#include <QAction>
#include <QMenu>
#include <QProgressBar>

#include <sstream>

using namespace corvane;

namespace {

// The fields as start-up leaves them, written out so that a change to the design texts shows.
const std::vector<std::string> design_fields{"601234567", "602345678", "",         "",
                                             "120",       "0",         "15",       "2",
                                             "00010000",  "00000001",  "00000000", "00000000",
                                             "00001111",  "00000001",  "00000001", "00000001"};

std::vector<int> marked_entries(TForm1& form) {
    std::vector<int> marked;
    for (int n = first_entry; n <= last_entry; ++n)
        if (mask_edit(form, n)->marked())
            marked.push_back(n);
    return marked;
}

// The comparison's list: a window of its own, not one of the main window's.
Comparison_Window* comparison_list() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* list = qobject_cast<Comparison_Window*>(window))
            return list;
    return nullptr;
}

// The lines of the comparison's list; none while it is not shown.
std::vector<std::string> listed(TForm1&) {
    auto* list = comparison_list();
    return list && list->isVisible() ? list->lines() : std::vector<std::string>{};
}

std::vector<std::string> changed(std::vector<std::string> entries,
                                 const std::map<int, std::string>& changes) {
    for (const auto& [entry, text] : changes)
        entries[static_cast<std::size_t>(entry - first_entry)] = text;
    return entries;
}

QAction* compare_command(TForm1& form) {
    return command(form, "compare_action");
}

TEST(Compare_With_Sim, stands_in_the_file_menu_after_save_behind_a_separator) {
    Shown_Window window;
    std::vector<std::string> items;
    for (QAction* item : control<QMenu>(window.form, "File1")->actions())
        items.push_back(item->isSeparator() ? "-" : item->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{
                         "Load", "Save", "-", "Compare with SIM", "-", "Load backup...",
                         "Back up the SIM before Write and Erase", "-", "Program a batch..."}));
}

struct Comparison_Case {
    const char* name;
    std::map<int, std::string> on_sim; // entries that differ from the fields
    std::string status;
    std::vector<std::string> lines;
    std::vector<int> marked;
};

const Comparison_Case comparison_cases[] = {
    {"equal", {}, "SIM matches", {}, {}},
    {"one_entry",
     {{85, "999"}},
     "1 entry differs from the SIM",
     {"Entry 85: expected \"120\", found \"999\""},
     {85}},
    // A flag word lists the options it switches in the words of `corvane describe`.
    {"several_entries",
     {{81, "611111111"}, {89, "00010011"}, {93, "10001111"}},
     "3 entries differ from the SIM",
     {"Entry 81: expected \"601234567\", found \"611111111\"",
      "Entry 89: expected \"00010000\", found \"00010011\"",
      "    7 Foreign Call Enabled: expected off, found on",
      "    8 Battery Type: expected NiCd, found LiIon",
      "Entry 93: expected \"00001111\", found \"10001111\"",
      "    1 N4 Call: expected off, found on"},
     {81, 89, 93}},
};

class Compare_With_Sim : public testing::TestWithParam<Comparison_Case> {};

TEST_P(Compare_With_Sim, lists_and_marks_what_differs_and_changes_no_field) {
    const Comparison_Case& c = GetParam();
    Program_On_Phone setup(book_of(changed(design_fields, c.on_sim)));
    auto& form = setup.form();
    ASSERT_EQ(fields(form), design_fields);
    const std::size_t backups = list_backups(backup_folder()).size();

    setup.run(compare_command(form), [&] { EXPECT_EQ(form.status_text(), "Reading"); });

    EXPECT_EQ(form.status_text().toStdString(), c.status);
    EXPECT_EQ(listed(form), c.lines);
    EXPECT_EQ(marked_entries(form), c.marked);
    EXPECT_EQ(fields(form), design_fields);
    EXPECT_EQ(control<QProgressBar>(form, "ProgressBar1")->value(), 15);
    EXPECT_EQ(setup.sink.beeps, 1);
    EXPECT_TRUE(setup.sink.errors.empty());
    EXPECT_EQ(list_backups(backup_folder()).size(), backups + 1) << "kept as after Read SIM";
}

INSTANTIATE_TEST_SUITE_P(Sims, Compare_With_Sim, testing::ValuesIn(comparison_cases),
                         [](const auto& info) { return std::string(info.param.name); });

const std::vector<std::string> all_different{"611111111", "622222222", "633333333", "644444444",
                                             "4321",      "5",         "300",       "9",
                                             "10010001",  "10000001",  "00000011",  "00000011",
                                             "11110000",  "00000011",  "00000011",  "00000011"};

TEST(Compare_With_Sim, all_entries_different_and_verify_on_the_command_line_lists_the_same) {
    Program_On_Phone setup(book_of(all_different));
    auto& form = setup.form();
    setup.run(compare_command(form));
    const std::vector<std::string> lines = listed(form);
    EXPECT_EQ(form.status_text(), "16 entries differ from the SIM");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("Entry "); }),
              16);
    EXPECT_EQ(marked_entries(form).size(), 16u);
    EXPECT_EQ(fields(form), design_fields);

    // The list is a window of its own beside the main window, kept above nothing, and the marked
    // fields tell what the SIM holds while it is the active window.
    Comparison_Window* list = comparison_list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->parentWidget(), nullptr);
    EXPECT_FALSE(list->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(list->frameGeometry().intersects(form.frameGeometry()));
    EXPECT_TRUE(form.testAttribute(Qt::WA_AlwaysShowToolTips));

    // The command line compares a file of the same fields with the same SIM, once the window has
    // let go of the port.
    const std::string file = setup.folder.file("fields.sim").string();
    save_config_file(form.model().record(), file);
    setup.program.reset();
    Command_Line verify;
    verify.command = "verify";
    verify.file = file;
    verify.port = setup.phone.path();
    std::ostringstream out, err;
    EXPECT_EQ(run_command(verify, setup.folder.path(), out, err, false), Exit_Code::verify_mismatch)
        << err.str();
    std::vector<std::string> printed;
    std::istringstream printed_lines(out.str());
    for (std::string line; std::getline(printed_lines, line);)
        printed.push_back(line);
    std::vector<std::string> expected = lines;
    expected.push_back("16 entries differ");
    EXPECT_EQ(printed, expected);
}

TEST(Compare_With_Sim, marks_last_until_the_next_edit_or_operation) {
    Program_On_Phone setup(book_of(changed(design_fields, {{81, "611111111"}, {85, "999"}})));
    auto& form = setup.form();
    setup.run(compare_command(form));
    ASSERT_EQ(marked_entries(form), (std::vector<int>{81, 85}));

    // Any edit outdates the comparison: here a click that changes entry 89.
    click_button(check_box(form, 7));
    EXPECT_TRUE(marked_entries(form).empty());
    EXPECT_EQ(listed(form).size(), 2u) << "the list stays until it is closed";

    setup.run(compare_command(form));
    ASSERT_EQ(marked_entries(form), (std::vector<int>{81, 85, 89}));
    setup.run(control<QPushButton>(form, "Btn_Send_"),
              [&] { EXPECT_TRUE(marked_entries(form).empty()); });
    setup.run(compare_command(form));
    EXPECT_EQ(form.status_text(), "SIM matches");
    EXPECT_TRUE(listed(form).empty()) << "a matching SIM closes the list";
}

// A compare that fails ends as Read SIM does, and takes the marks of the last one away.
struct Failing_Case {
    const char* name;
    Phone_Options options;
    std::string status;
    int progress;
};

Phone_Options failing_at(int location, Location_Fault fault, bool select_error = false) {
    Phone_Options options = slow_phone();
    options.fault_location = location;
    options.fault = fault;
    options.select_error = select_error;
    return options;
}

const Failing_Case failing_cases[] = {
    {"refused_select", failing_at(0, Location_Fault::none, true), "Phone error", 0},
    {"refused_entry", failing_at(87, Location_Fault::error), "Phone error", 6},
    {"silent_entry", failing_at(90, Location_Fault::silence), "Connection error", 9},
};

class Failing_Compare : public testing::TestWithParam<Failing_Case> {};

TEST_P(Failing_Compare, ends_as_read_sim_does_and_changes_no_field) {
    const Failing_Case& c = GetParam();
    Program_On_Phone setup(book_of(changed(design_fields, {{81, "611111111"}})), slow_phone(),
                           "Timeout_for_command=300\r\n");
    auto& form = setup.form();
    setup.run(compare_command(form));
    ASSERT_EQ(marked_entries(form), std::vector<int>{81});
    const std::size_t backups = list_backups(backup_folder()).size();
    setup.phone.set_options(c.options);

    setup.run(compare_command(form));

    EXPECT_EQ(form.status_text().toStdString(), c.status);
    EXPECT_EQ(control<QProgressBar>(form, "ProgressBar1")->value(), c.progress);
    EXPECT_TRUE(marked_entries(form).empty());
    EXPECT_TRUE(listed(form).empty());
    EXPECT_EQ(fields(form), design_fields);
    EXPECT_EQ(setup.sink.beeps, 2);
    EXPECT_TRUE(setup.sink.errors.empty());
    EXPECT_EQ(list_backups(backup_folder()).size(), backups) << "no backup of a failed read";
}

INSTANTIATE_TEST_SUITE_P(Phones, Failing_Compare, testing::ValuesIn(failing_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
