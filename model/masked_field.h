// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/edit_mask.h"
#include "model/error.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// One entry field with its edit mask. It keeps every place as filled (with any byte, not only a
// digit: a text from a file or a phone is not checked) or unfilled, so a byte that happens to
// equal the unfilled character survives.
//
// Full-length masks (the flag words) cut an assigned text to the template, fill the rest with
// unfilled places and turn every blank into one; the other masks keep a longer text whole.
class Masked_Field {
public:
    Masked_Field(Edit_Mask mask, Error_Sink& errors);

    // The entry's text as the mask's save flag defines it.
    std::string text() const;
    // What the field shows: unfilled places as the mask's unfilled character.
    std::string shown_text() const;

    // A program assignment. When what the field shows changes, the change rule runs once, and an
    // error it raises is shown here: the caller always goes on.
    void assign(std::string_view text);
    // The design value, set while the form is built: no rule runs.
    void set_design_text(std::string_view text);

    // The operator's editing; each is a catch point of its own. Typing overwrites the place under
    // the cursor and takes digits only: anything else is refused (false) and the caller beeps.
    // A digit typed over a selection of `selected` places from `place` on empties them first, in
    // the same change.
    bool type_char(std::size_t place, char c, std::size_t selected = 0);
    // Deleting leaves unfilled places. After either edit the shown text decides what reads back:
    // trailing places that show the unfilled character are unfilled, even where the program had
    // put that character there.
    void clear_places(std::size_t first, std::size_t count);

    const Edit_Mask& mask() const { return m_mask; }
    std::size_t place_count() const { return m_places.size(); }
    bool is_filled(std::size_t place) const { return m_places.at(place).has_value(); }

    // The entry's change rule.
    std::function<void()> on_change;
    // Told after every change of what is shown, before the change rule runs; a window mirrors it.
    std::function<void()> on_shown_changed;

private:
    using Places = std::vector<std::optional<char>>;
    Places layout(std::string_view text) const;
    void replace(Places places);
    void replace_by_operator(Places places);

    Edit_Mask m_mask;
    Error_Sink& m_errors;
    Places m_places;
};

} // namespace corvane
