// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's Compare with SIM: the SIM's entries 81 to 96 are read as Read SIM reads them,
// into a form of their own, and set against the fields, which stay as they are.
#include "ui/main_window.h"

#include "model/configuration_comparison.h"
#include "model/escaped_text.h"
#include "storage/sim_backups.h"
#include "ui/comparison_window.h"
#include "ui/masked_edit.h"

namespace corvane {

namespace {

// The rules of the SIM's form may object to a value (an entry 86 that is no number): the list
// names that entry anyway, so nothing is shown for it.
struct Unheard final : Error_Sink, Beeper {
    void show_error(const std::string&) override {}
    void beep() override {}
};

} // namespace

void TForm1::compare_click() {
    run_operation([this] { return compare_with_sim(); });
}

Operation_Outcome TForm1::compare_with_sim() {
    Unheard unheard;
    Main_Form_Model sim(unheard, unheard);
    sim.run_start_up_rules();
    // Read SIM's frame and its result for a failure; a read that succeeds is told as what it
    // found instead.
    const Operation_Outcome read = m_session->read(sim.record());
    if (!read.ok()) {
        // A list from an earlier comparison would pass for this one's.
        if (m_comparison)
            m_comparison->hide();
        return read;
    }

    const std::vector<Entry_Difference> differences = compare_configurations(m_model, sim);
    if (differences.empty()) {
        set_status_text("SIM matches");
        if (m_comparison)
            m_comparison->hide();
    } else {
        const std::string summary = difference_count_text(differences.size()) + " from the SIM";
        set_status_text(summary);
        for (const Entry_Difference& d : differences)
            MaskEdit[static_cast<std::size_t>(d.entry - first_entry)]->set_marked(
                true, "The SIM holds \"" + QString::fromStdString(escaped_text(d.found)) + "\"");
        if (!m_comparison)
            m_comparison = std::make_unique<Comparison_Window>(*this);
        m_comparison->show_differences(summary, difference_lines(differences));
    }
    // What the SIM held is kept as after Read SIM; the box comes once the comparison is shown.
    if (auto failure = back_up_sim(sim.record()))
        m_services.errors.show_error(*failure);
    return read;
}

void TForm1::clear_marks() {
    for (Masked_Edit* field : MaskEdit)
        if (field && field->marked())
            field->set_marked(false);
}

} // namespace corvane
