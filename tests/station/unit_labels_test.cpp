// SPDX-License-Identifier: GPL-3.0-or-later
// The labels as a person and a phone see them: each PDF is rendered by pdftoppm and every code
// read back by zbarimg, the page sizes read by pdfinfo and the words by pdftotext.
#include "model/error.h"
#include "station/station_labels.h"
#include "station/unit_labels.h"
#include "tests/storage/storage_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

#include <QGuiApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvane {
namespace {

using namespace test_support;

// The text of a code split back as a reader would: fields at each ";" and names at the first "="
// that no backslash escapes, then each escape dropped.
std::map<std::string, std::string> fields_of(const std::string& text) {
    // A name that comes twice keeps its last value, and an empty text gives one field with an
    // empty name and value.
    std::map<std::string, std::string> fields;
    std::string name, value, *part = &name;
    // The loop runs one step beyond the text, because the last field has no ";" after it: that
    // extra step stores it. A backslash at the very end has nothing to escape and is kept as it
    // is.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ';') {
            fields[name] = value;
            name.clear();
            value.clear();
            part = &name;
        } else if (text[i] == '\\' && i + 1 < text.size()) {
            *part += text[++i];
        } else if (text[i] == '=' && part == &name) {
            // Only the first bare "=" of a field switches from name to value; a later one goes
            // into the value.
            part = &value;
        } else {
            *part += text[i];
        }
    }
    return fields;
}

const Unit_Label plain{"Alpha", "89990000000000000011", "+34600111222", "2026-12-16"};
// The name holds each of the three characters that label_code_text escapes, plus a letter of two
// bytes in UTF-8.
const Unit_Label awkward{"Kü;che=2\\ Ost", "89990000000000000029", "", "2026-12-17"};
const Unit_Label no_number{"Bravo", "89990000000000000037", "", "2026-12-18"};

TEST(Unit_Label, the_code_text_splits_back_into_the_label_whatever_its_name) {
    EXPECT_EQ(label_code_text(plain), "unit=Alpha;iccid=89990000000000000011;number=+34600111222");
    EXPECT_EQ(label_code_text(no_number), "unit=Bravo;iccid=89990000000000000037");
    EXPECT_EQ(label_code_text(awkward), "unit=Kü\\;che\\=2\\\\ Ost;iccid=89990000000000000029");
    for (const Unit_Label& label :
         {plain, awkward, no_number, Unit_Label{"a=b;c", "1", "2;3", ""}}) {
        // The date is left out here, so a code that carried it would fail. The label numbered
        // "2;3" shows that the number is escaped too: unescaped, it would split into a number "2"
        // and a field named "3".
        std::map<std::string, std::string> expected{{"unit", label.unit}, {"iccid", label.iccid}};
        if (!label.number.empty())
            expected["number"] = label.number;
        EXPECT_EQ(fields_of(label_code_text(label)), expected) << label.unit;
    }
}

TEST(Unit_Label, a_size_is_two_sides_in_millimetres_a_label_printer_takes) {
    EXPECT_EQ(parse_label_size("62x29"), (Label_Size{62, 29}));
    EXPECT_EQ(parse_label_size("100X50"), (Label_Size{100, 50}));
    EXPECT_EQ(parse_label_size("62.5x29"), (Label_Size{62.5, 29}));
    // "1e2x50" is refused for its notation, not its size: a lenient number parser would read it as
    // 100x50, which is taken above. The limits on a side show as well: 29 is taken and 19.9 is
    // not, 100 is taken and 2000 is not.
    for (const char* nonsense : {"", "62", "x29", "62x", "62x29x3", "62 x 29", "-62x29", "1e2x50",
                                 "0x0", "10x29", "62x19.9", "2000x50", "62,5x29", "abcxdef"}) {
        try {
            parse_label_size(nonsense);
            ADD_FAILURE() << "taken: " << nonsense;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("--label-size"), std::string::npos) << e.what();
        }
    }
}

TEST(Log_Labels, each_unit_logged_ok_is_labelled_once_from_its_newest_line) {
    Temp_Folder folder;
    // This log has no number column, so port stands one place further left than in the next log.
    // Its last line is newer and ok but has no iccid, so Alpha's label still comes from the first
    // line.
    write_bytes(folder / "old-log.csv",
                "time,unit,iccid,port,result,detail\n"
                "2026-12-16T10:00:00Z,Alpha,8999001,COM1,ok,\n"
                "2026-12-16T10:01:00Z,Bravo,8999002,COM1,failed,\"no answer, twice\"\n"
                "2026-12-16T10:02:00Z,Alpha,,COM1,ok,\n");
    // Alpha is ok twice: the label takes iccid, number and date from the later line and also its
    // place, after Br;avo. Charlie's result is "skipped", so it gets no label.
    write_bytes(folder / "log.csv", "time,unit,iccid,number,port,result,detail\n"
                                    "2026-12-16T10:00:00Z,Alpha,8999001,+341,COM1,ok,\n"
                                    "2026-12-16T10:01:00Z,\"Br;avo\",8999002,,COM1,ok,\n"
                                    "2026-12-17T09:00:00Z,Alpha,8999003,+343,COM2,ok,\n"
                                    "2026-12-17T09:01:00Z,Charlie,8999004,,COM2,skipped,\n");

    EXPECT_EQ(read_log_labels(folder / "old-log.csv"),
              (std::vector<Unit_Label>{{"Alpha", "8999001", "", "2026-12-16"}}));
    EXPECT_EQ(read_log_labels(folder / "log.csv"),
              (std::vector<Unit_Label>{{"Br;avo", "8999002", "", "2026-12-16"},
                                       {"Alpha", "8999003", "+343", "2026-12-17"}}));
    write_bytes(folder / "other.csv", "unit,81\nAlpha,1\n");
    for (const char* refused : {"other.csv", "missing.csv"})
        EXPECT_THROW(read_log_labels(folder / refused), Error) << refused;
}

std::string tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name)).toStdString();
}

// The loop variable hides the function tool(), hence the direct call of findExecutable.
bool tools_present() {
    for (const char* tool : {"pdftoppm", "zbarimg", "pdfinfo", "pdftotext"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return false;
    return true;
}

// What a PDF of labels shows: its page size in points, and each page's code and words.
struct Shown_Labels {
    std::string page_size;
    std::vector<std::string> codes;
    std::vector<std::string> words;
};

Shown_Labels shown(const fs::path& pdf) {
    Shown_Labels labels;
    const Result info = run(tool("pdfinfo"), {pdf.string()});
    EXPECT_EQ(info.code, 0) << info.err;
    const std::size_t size = info.out.find("Page size:");
    // "Page size:" is 10 characters long, and what stands between it and " pts" is the size,
    // padded with spaces on the left: "      176 x 82" becomes "176 x 82" once the padding is
    // erased.
    if (size != std::string::npos)
        labels.page_size = info.out.substr(size + 10, info.out.find(" pts", size) - size - 10);
    labels.page_size.erase(0, labels.page_size.find_first_not_of(' '));
    const std::size_t pages = info.out.find("Pages:");
    // Without a "Pages:" line the count is 0, so the lists stay empty and the caller's comparison
    // fails instead of stoi throwing.
    const int count = pages == std::string::npos ? 0 : std::stoi(info.out.substr(pages + 6));
    Temp_Folder folder;
    for (int page = 1; page <= count; ++page) {
        const std::string number = std::to_string(page);
        // With -singlefile pdftoppm adds only ".png" to the name it is given, no page number of
        // its own, so the file's name is known beforehand.
        const fs::path png = folder / ("page-" + number + ".png");
        EXPECT_EQ(
            run(tool("pdftoppm"), {"-r", "300", "-png", "-singlefile", "-f", number, "-l", number,
                                   pdf.string(), (folder / ("page-" + number)).string()})
                .code,
            0);
        // -Sbinary: the code's bytes as they are, whatever character set they declare.
        Result code = run(tool("zbarimg"), {"--raw", "-q", "-Sbinary", png.string()});
        while (!code.out.empty() && code.out.back() == '\n')
            code.out.pop_back();
        // A page that cannot be read still gets an entry, so that codes[i] and words[i] belong to
        // the same page.
        labels.codes.push_back(code.code == 0 ? code.out : "(no code read)");
        labels.words.push_back(
            run(tool("pdftotext"), {"-f", number, "-l", number, pdf.string(), "-"}).out);
    }
    return labels;
}

class Labels_Pdf : public testing::Test {
protected:
    void SetUp() override {
        if (!tools_present())
            GTEST_SKIP() << "pdftoppm, pdfinfo, pdftotext or zbarimg is missing (poppler-utils, "
                            "zbar-tools)";
    }
    Temp_Folder folder;
};

TEST_F(Labels_Pdf, every_label_is_a_page_whose_code_and_words_say_its_unit) {
    struct Case {
        const char* what;
        std::vector<Unit_Label> labels;
        Label_Size size;
        std::string page_size; // in points, as pdfinfo says it
    };
    // The sizes are millimetres / 25.4 * 72, rounded: 100 x 50 mm gives 283.5 x 141.7, shown as
    // 283 x 142. The default size {} must come out at 176 x 82, which is 62 x 29 mm.
    const Case cases[] = {
        {"a plain unit", {plain}, {}, "176 x 82"},
        {"a name with ; = \\ and umlaut", {awkward}, {}, "176 x 82"},
        {"no number", {no_number}, {}, "176 x 82"},
        {"three labels in log order", {no_number, awkward, plain}, {}, "176 x 82"},
        {"a larger label", {plain, awkward}, {100, 50}, "283 x 142"},
        {"an upright label", {plain}, {30, 60}, "85 x 170"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_labels(folder / "labels.pdf", c.labels, c.size);

        const Shown_Labels labels = shown(folder / "labels.pdf");

        EXPECT_EQ(labels.page_size, c.page_size);
        // This has to stop the test, since the loop below indexes the codes and words by label.
        ASSERT_EQ(labels.codes.size(), c.labels.size());
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            const Unit_Label& label = c.labels[i];
            EXPECT_EQ(labels.codes[i], label_code_text(label)) << "page " << i + 1;
            // An empty number is found in any text, so a label without one passes here.
            for (const std::string& word : {label.unit, label.iccid, label.number, label.date})
                EXPECT_NE(labels.words[i].find(word), std::string::npos)
                    << "page " << i + 1 << " lacks " << word << ":\n"
                    << labels.words[i];
        }
    }
}

TEST_F(Labels_Pdf,
       a_station_rewrites_its_labels_after_each_unit_and_keeps_them_when_a_write_fails) {
    Station_Labels labels(folder / "labels.pdf", {}, {plain});
    labels.write();
    Log_Line line;
    line.time = std::chrono::sys_days{std::chrono::year{2026} / 12 / 19};
    line.unit = "Bravo";
    line.iccid = "89990000000000000037";
    // No write() follows: add() itself must bring the file up to date.
    labels.add(line);
    EXPECT_EQ(shown(folder / "labels.pdf").codes,
              (std::vector<std::string>{label_code_text(plain), label_code_text(no_number)}));

    // Alpha programmed again: its new SIM, in its new place.
    line.unit = "Alpha";
    line.iccid = "89990000000000000045";
    // A folder under the file's name makes the write fail whatever rights the user has.
    fs::rename(folder / "labels.pdf", folder / "gone");
    fs::create_directory(folder / "labels.pdf");
    EXPECT_THROW(labels.add(line), Error);
    fs::remove(folder / "labels.pdf");
    // The label was kept although add() threw, so a later write() brings it out without adding it
    // again.
    labels.write();
    EXPECT_EQ(shown(folder / "labels.pdf").codes,
              (std::vector<std::string>{label_code_text(no_number),
                                        "unit=Alpha;iccid=89990000000000000045"}));
}

TEST_F(Labels_Pdf, a_write_that_fails_leaves_the_labels_there_whole) {
    write_labels(folder / "labels.pdf", {plain}, {});
    const std::string before = read_bytes(folder / "labels.pdf");
    // Forty pages, so that the new file outgrows the 4000 bytes allowed below.
    const std::vector<Unit_Label> many(40, awkward);
    // The limit holds for a whole process, so it is handed to run_in_child and not set in the test
    // itself.
    const auto limit_file_size = [] {
        rlimit small{4000, 4000};
        ::setrlimit(RLIMIT_FSIZE, &small);
    };
    const auto no_change = [] {};
    struct Case {
        const char* what;
        bool unprivileged;
        std::function<void()> prepare;
        std::string error;
    };
    const Case cases[] = {
        {"beyond the file size limit", false, limit_file_size, "File too large"},
        {"a folder the user may not write in", true, no_change, "File access denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The owner keeps the right to write; the denial depends on the child running without
        // privileges, as root would pass over these bits.
        if (c.unprivileged)
            fs::permissions(folder.path(), fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        const Child_Outcome outcome = run_in_child(
            c.unprivileged, c.prepare, [&] { write_labels(folder / "labels.pdf", many, {}); });
        // Given back before any check or continue, so that the next steps can use the folder
        // again.
        fs::permissions(folder.path(), fs::perms::all, fs::perm_options::add);
        if (!outcome.skipped.empty()) {
            std::cout << "skipped: " << outcome.skipped << '\n';
            continue;
        }
        // The message must name the file asked for, not some temporary one.
        EXPECT_EQ(outcome.error, (folder / "labels.pdf").string() + ": " + c.error);
        EXPECT_EQ(read_bytes(folder / "labels.pdf"), before);
        // A failed write may leave no partial file beside the old one.
        EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"labels.pdf"});
    }
}

} // namespace
} // namespace corvane

// Labels need fonts, so an application with a graphical platform: the offscreen one.
int main(int argc, char** argv) {
    // A platform chosen by whoever runs the tests is kept. The variable has to be set before
    // QGuiApplication is constructed, which is when Qt picks its platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
