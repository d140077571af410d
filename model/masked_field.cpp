#include "model/masked_field.h"

#include <algorithm>

namespace corvane {

Masked_Field::Masked_Field(Edit_Mask mask, Error_Sink& errors)
    : mask_(std::move(mask)), errors_(errors), places_(mask_.place_count()) {}

Masked_Field::Places Masked_Field::layout(std::string_view text) const {
    Places result(std::max(mask_.place_count(), mask_.full_length ? 0 : text.size()));
    std::size_t count =
        mask_.full_length ? std::min(text.size(), mask_.place_count()) : text.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (mask_.full_length && text[i] == ' ')
            continue;
        result[i] = text[i];
    }
    return result;
}

std::string Masked_Field::text() const {
    std::size_t end = places_.size();
    if (!mask_.full_length)
        while (end > 0 && !places_[end - 1])
            --end;
    std::string result;
    result.reserve(end);
    for (std::size_t i = 0; i < end; ++i)
        result += places_[i].value_or(' ');
    return result;
}

std::string Masked_Field::shown_text() const {
    std::string result;
    result.reserve(places_.size());
    for (const auto& place : places_)
        result += place.value_or(mask_.unfilled_char);
    return result;
}

void Masked_Field::replace(Places places) {
    // A change is a change of what the field shows. A blank set by the program and an unfilled
    // place of a number field look alike, so turning one into the other is no change and runs
    // nothing, though the places keep the difference for the text read back.
    const std::string before = shown_text();
    places_ = std::move(places);
    if (shown_text() == before)
        return;
    if (on_shown_changed)
        on_shown_changed();
    if (on_change)
        run_guarded(errors_, on_change);
}

void Masked_Field::assign(std::string_view text) {
    replace(layout(text));
}

void Masked_Field::set_design_text(std::string_view text) {
    places_ = layout(text);
}

bool Masked_Field::type_char(std::size_t place, char c, std::size_t selected) {
    if (c < '0' || c > '9' || place >= places_.size())
        return false;
    Places next = places_;
    for (std::size_t i = place; i < std::min(place + selected, next.size()); ++i)
        next[i].reset();
    next[place] = c;
    replace(std::move(next));
    return true;
}

void Masked_Field::clear_places(std::size_t first, std::size_t count) {
    Places next = places_;
    for (std::size_t i = first; i < std::min(first + count, next.size()); ++i)
        next[i].reset();
    replace(std::move(next));
}

} // namespace corvane
