// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QListWidget;

namespace corvane {

// The list of what differs between the window's fields and the SIM after Compare with SIM: one
// line per entry that differs and one per option of a flag word that differs with it. It stays
// open beside the main window, without holding it, until the operator closes it or a comparison
// finds the SIM matching. It is a window of its own, not one kept above the main window, so it
// never hides the fields the operator goes on to mend.
class Comparison_Window : public QDialog {
    Q_OBJECT
public:
    // `beside`: the window it is shown next to.
    explicit Comparison_Window(const QWidget& beside);

    void show_differences(const std::string& summary, const std::vector<std::string>& lines);
    // The lines now listed.
    std::vector<std::string> lines() const;

private:
    const QWidget& m_beside;
    QLabel* m_summary;
    QListWidget* m_list;
};

} // namespace corvane
