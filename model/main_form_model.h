// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/check_box.h"
#include "model/config_record.h"
#include "model/error.h"
#include "model/flag_layouts.h"
#include "model/option_controls.h"
#include "model/radio_group.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// The main window without its widgets: the sixteen entry fields, the 52 check boxes, the 13 radio
// groups and every rule between them. The rules run synchronously and nested, as the window's
// handlers do; the window only mirrors these objects and forwards the operator's input.
class Main_Form_Model {
public:
    Main_Form_Model(Error_Sink& errors, Beeper& beeper);
    Main_Form_Model(const Main_Form_Model&) = delete;
    Main_Form_Model& operator=(const Main_Form_Model&) = delete;

    Config_Record& record() { return m_record; }
    const Config_Record& record() const { return m_record; }
    std::string entry(int n) const { return m_record.entry(n); }
    void assign(int n, std::string_view text) { m_record.assign(n, text); }

    Check_Box& check_box(int n) { return m_check_boxes.at(n - 1); }
    const Check_Box& check_box(int n) const { return m_check_boxes.at(n - 1); }
    Radio_Group& radio_group(int n) { return m_radio_groups.at(n - 1); }
    const Radio_Group& radio_group(int n) const { return m_radio_groups.at(n - 1); }

    // Brings every option control into line with the design texts: the flag-word change rules in
    // entry order, then RadioGroup7Click and CheckBox6Click. Errors pass on to the caller.
    void run_start_up_rules();

    // The operator's input; each is a catch point of its own. Disabled controls ignore it.
    void click_check_box(int n);
    void select_radio_item(int group, int item);
    void type_into(int entry, std::size_t place, char c,
                   std::size_t selected = 0); // a refused key beeps
    void delete_in(int entry, std::size_t first, std::size_t count);

    // The rules, by the names the window's handlers bear.
    void MaskEdit6Change();
    void MaskEdit7Change();
    void MaskEdit8Change();
    void flag_word_changed(int entry); // MaskEdit9Change .. MaskEdit16Change
    void check_box_clicked(int n);     // CheckBox1Click .. CheckBox52Click
    void radio_group_clicked(int n);   // RadioGroup1Click .. RadioGroup13Click
    void CheckBox6Click() { check_box_clicked(6); }
    void RadioGroup7Click() { radio_group_clicked(7); }
    void RadioGroup13Click();
    void Disable_94();
    void Disable_95();
    void Stat_Cntrl();

private:
    void set_design_states();
    void wire_rules();
    void set_control(Control_Ref control, int state);
    void write_position(Control_Ref control, char c);
    void cut_when_above(int entry, long long limit, std::size_t keep);
    bool entry_86_not_zero() const;
    void status_control_used_steps();
    void status_input_steps();
    void confirm_receivers_steps();
    void z4_used_steps();

    Error_Sink& m_errors;
    Beeper& m_beeper;
    Config_Record m_record;
    std::array<Check_Box, check_box_count> m_check_boxes;
    std::array<Radio_Group, radio_group_count> m_radio_groups;
};

} // namespace corvane
