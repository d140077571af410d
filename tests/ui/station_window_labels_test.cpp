// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_opener.h"
#include "tests/support/temp_folder.h"
#include "ui/station_window.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace corvane {
namespace {

using namespace test_support;

// The station window over a log, with "Save labels..." answered by `answer`.
struct Labels_Window {
    Temp_Folder folder;
    Port_Opener ports;
    std::optional<QString> answer;
    // The dialog callback reads answer through this at each call, so a test can change it between
    // saves; a copied Labels_Window would still read the original's. The window is declared last
    // and so destroyed before the members it uses.
    Station_Window window{{[] { return std::vector<std::string>(16); },
                           [] { return Port_Settings{}; }, ports, [] {}, [] {},
                           [this](QFileDialog&) { return answer; },
                           [] { return Station_Choices{}; }, [](const Station_Choices&) {}}};

    std::string last_event() {
        auto* events = window.findChild<QListWidget*>("events");
        // An empty list gives an empty text, so a missing event fails the comparison instead of
        // reading item -1.
        return events->count() == 0 ? std::string()
                                    : events->item(events->count() - 1)->text().toStdString();
    }
    void save() {
        QTest::mouseClick(window.findChild<QPushButton*>("save_labels"), Qt::LeftButton);
    }
};

TEST(Station_Window_Labels, saves_the_labels_of_the_units_its_log_has_done) {
    Labels_Window w;
    // units.csv itself is never written: only its path matters here, as the log's name,
    // units-log.csv, is derived from it.
    w.window.findChild<QLineEdit*>("units_path")
        ->setText(QString::fromStdString((w.folder / "units.csv").string()));
    w.answer = QString::fromStdString((w.folder / "labels.pdf").string());

    w.save();
    EXPECT_EQ(w.last_event(),
              "Labels: " + (w.folder / "units-log.csv").string() + ": File not found");
    // Of the two rows only Alpha's has the result ok, so one label is expected and Bravo's failed
    // attempt gives none.
    write_bytes(w.folder / "units-log.csv",
                "time,unit,iccid,number,port,result,detail\n"
                "2026-12-16T10:00:00Z,Alpha,8999001,+341,COM1,ok,\n"
                "2026-12-16T10:01:00Z,Bravo,8999002,,COM1,failed,no answer\n");
    w.save();
    EXPECT_EQ(w.last_event(), "1 labels saved in " + (w.folder / "labels.pdf").string());
    EXPECT_TRUE(fs::file_size(w.folder / "labels.pdf") > 0);

    // The log can still be read, but the folder named missing does not exist, so this time it is
    // the writing that fails.
    w.answer = QString::fromStdString((w.folder / "missing" / "labels.pdf").string());
    w.save();
    EXPECT_EQ(w.last_event(),
              "Labels not saved: " + (w.folder / "missing" / "labels.pdf").string() +
                  ": Invalid filename");
}

} // namespace
} // namespace corvane
