// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/masked_field.h"

#include <algorithm>

namespace corvane {

Masked_Field::Masked_Field(Edit_Mask mask, Error_Sink& errors)
    : m_mask(std::move(mask)), m_errors(errors), m_places(m_mask.place_count()) {}

Masked_Field::Places Masked_Field::layout(std::string_view text) const {
    Places result(std::max(m_mask.place_count(), m_mask.full_length ? 0 : text.size()));
    std::size_t count =
        m_mask.full_length ? std::min(text.size(), m_mask.place_count()) : text.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (m_mask.full_length && text[i] == ' ')
            continue;
        result[i] = text[i];
    }
    return result;
}

std::string Masked_Field::text() const {
    std::size_t end = m_places.size();
    if (!m_mask.full_length)
        while (end > 0 && !m_places[end - 1])
            --end;
    std::string result;
    result.reserve(end);
    for (std::size_t i = 0; i < end; ++i)
        result += m_places[i].value_or(' ');
    return result;
}

std::string Masked_Field::shown_text() const {
    std::string result;
    result.reserve(m_places.size());
    for (const auto& place : m_places)
        result += place.value_or(m_mask.unfilled_char);
    return result;
}

void Masked_Field::replace(Places places) {
    // A change is a change of what the field shows. A blank set by the program and an unfilled
    // place of a number field look alike, so turning one into the other is no change and runs
    // nothing, though the places keep the difference for the text read back.
    const std::string before = shown_text();
    m_places = std::move(places);
    if (shown_text() == before)
        return;
    if (on_shown_changed)
        on_shown_changed();
    if (on_change)
        run_guarded(m_errors, on_change);
}

void Masked_Field::assign(std::string_view text) {
    replace(layout(text));
}

void Masked_Field::set_design_text(std::string_view text) {
    m_places = layout(text);
}

void Masked_Field::replace_by_operator(Places places) {
    // The operator edits what the field shows: at its end, a place that shows the unfilled
    // character is an unfilled place whatever the program had put there, so an edit never leaves
    // a text that reads back with blanks the operator cannot see.
    if (!m_mask.full_length)
        for (auto place = places.rbegin(); place != places.rend(); ++place) {
            if (*place && **place != m_mask.unfilled_char)
                break;
            place->reset();
        }
    replace(std::move(places));
}

bool Masked_Field::type_char(std::size_t place, char c, std::size_t selected) {
    if (c < '0' || c > '9' || place >= m_places.size())
        return false;
    Places next = m_places;
    for (std::size_t i = place; i < std::min(place + selected, next.size()); ++i)
        next[i].reset();
    next[place] = c;
    replace_by_operator(std::move(next));
    return true;
}

void Masked_Field::clear_places(std::size_t first, std::size_t count) {
    Places next = m_places;
    for (std::size_t i = first; i < std::min(first + count, next.size()); ++i)
        next[i].reset();
    replace_by_operator(std::move(next));
}

} // namespace corvane
