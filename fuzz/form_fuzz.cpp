// SPDX-License-Identifier: GPL-3.0-or-later
// The form model under arbitrary operator input and program assignments: every flag word stays
// eight '0'/'1' characters, and no rule recurses without end or fails outside a catch point.
#include "model/main_form_model.h"
#include "tests/support/recording_sink.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Hands out the fuzz input one byte at a time without owning it. Past the end next() gives 0, so
// an operation whose bytes run out still runs, with zeros for the rest.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    std::uint8_t next() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::string text() {
        std::string t;
        // The first byte sets the length, 0 to 23: a byte of 30 asks for 6 characters. The text is
        // shorter when the input ends first.
        for (int n = next() % 24; n > 0 && !empty(); --n)
            t += static_cast<char>(next());
        return t;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvane::test_support::Quiet_Sink sink;
    corvane::Main_Form_Model form(sink, sink);
    // Runs before any input is read, so with empty input the check at the end sees the form just
    // as these rules leave it.
    form.run_start_up_rules();
    Bytes in(data, size);
    while (!in.empty()) {
        const int entry = corvane::first_entry + in.next() % corvane::entry_count;
        switch (in.next() % 5) {
        case 0:
            form.assign(entry, in.text());
            break;
        case 1:
            // Positions run from 0 to 11, so in an eight-character flag word some fall beyond its
            // end.
            form.type_into(entry, in.next() % 12, static_cast<char>(in.next()));
            break;
        case 2:
            form.delete_in(entry, in.next() % 12, in.next() % 4);
            break;
        case 3:
            form.click_check_box(1 + in.next() % corvane::check_box_count);
            break;
        case 4:
            // The index runs from -1 to 4, so a negative one is tried too.
            form.select_radio_item(1 + in.next() % corvane::radio_group_count, in.next() % 6 - 1);
            break;
        }
    }
    for (int entry = 89; entry <= 96; ++entry) {
        const std::string word = form.entry(entry);
        // Checked once, after the last operation; the abort is what makes the fuzzer report the
        // input.
        if (word.size() != 8 || word.find_first_not_of("01") != std::string::npos)
            std::abort();
    }
    return 0;
}
