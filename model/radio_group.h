// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvane {

// A radio group: its items, the selected index (-1 for none), enabled and visible flags, and its
// click rule. A setting from the program is clamped to -1 .. last item; it runs the click rule
// exactly when the index changes to an existing item, and -1 clears the selection silently.
class Radio_Group {
public:
    Radio_Group() = default;
    Radio_Group(std::string caption, std::vector<std::string> items)
        : m_caption(std::move(caption)), m_items(std::move(items)) {}

    const std::string& caption() const { return m_caption; }
    const std::vector<std::string>& items() const { return m_items; }
    int item_index() const { return m_index; }
    bool enabled() const { return m_enabled; }
    bool visible() const { return m_visible; }

    void set_item_index(int index);
    void set_enabled(bool enabled);
    void set_visible(bool visible);
    // The design state, set while the form is built: no rule runs.
    void set_design_state(int index, bool enabled = true, bool visible = true);

    // The operator's click on an item: selects it and runs the click rule unless it is already
    // selected or the group is disabled or hidden. Errors pass on to the caller.
    bool operator_select(int index);

    std::function<void()> on_click;
    // Told after every change of index, enabled or visible flag; a window mirrors it.
    std::function<void()> on_view_change;

private:
    void changed_view();

    std::string m_caption;
    std::vector<std::string> m_items;
    int m_index = -1;
    bool m_enabled = true;
    bool m_visible = true;
};

} // namespace corvane
