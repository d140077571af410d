// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/ini_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

using corvane::Ini_Text;

TEST(Ini_Text, keeps_every_byte_of_what_it_read) {
    // The text with NUL bytes needs its length given, or it would end at the first of them. The 12
    // counts eleven written characters and the closing zero of the literal, which thus belongs to
    // the text as well.
    const std::string texts[] = {
        "",
        "\n",
        "[A]\r\nk=v\r\n",
        "[A]\nk=v",
        "mixed\r\nline\nends\r\n\r\n",
        "lone\rCR\r\r\n",
        std::string("NUL\0byte=\0\n", 12),
        "no sections at all, = signs = everywhere",
        "[unclosed\n]]\n[[x]]=y\n",
        "\xEF\xBB\xBF[A]\r\nk=v\r\n",
        "\xEF\xBB\xBF",
    };
    for (const std::string& text : texts)
        EXPECT_EQ(Ini_Text(text).bytes(), text);
}

TEST(Ini_Text, reads_a_value_by_names_of_any_case_or_gives_nothing) {
    const std::string text = "top=before any section\r\n"
                             "[Other]\r\n"
                             "Port_Number=other section\r\n"
                             "[ settings ] ; comment\r\n"
                             ";Baud_Rate=commented out\r\n"
                             "  PORT_number  =  COM3 3E8h  \r\n"
                             "port_number=second of two\r\n"
                             "Parity=\r\n"
                             "Timeout_for_command=a=b\n"
                             "not a key\r\n"
                             "[Settings]\r\n"
                             "Baud_Rate=in the second Settings section\r\n";
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    // Names match in any case and without the spaces around them, and the first of two equal keys
    // counts. Baud_Rate gives nothing, as it is commented out in the first Settings section and a
    // second section of that name is not searched. An empty value is still a value, and only the
    // first = separates, so "a=b" stays whole.
    const Case cases[] = {
        {"Settings", "Port_Number", "COM3 3E8h"},
        {"SETTINGS", "port_NUMBER", "COM3 3E8h"},
        {"Settings", "Parity", ""},
        {"Settings", "Timeout_for_command", "a=b"},
        {"Settings", "Baud_Rate", std::nullopt},
        {"Settings", "top", std::nullopt},
        {"Other", "Port_Number", "other section"},
        {"Missing", "Port_Number", std::nullopt},
        {"Settings", "not a key", std::nullopt},
    };
    const Ini_Text ini(text);
    for (const Case& c : cases)
        EXPECT_EQ(ini.value(c.section, c.key), c.value) << c.section << " / " << c.key;
}

TEST(Ini_Text, a_write_changes_one_line_or_adds_one_and_leaves_the_rest) {
    struct Case {
        const char* what;
        std::string before;
        const char* key;
        std::string after;
    };
    // An added line takes the line ends the file already uses, and CR LF in an empty file. After a
    // last line ending in a lone CR, a full CR LF is added even though the file uses LF: a bare LF
    // would join that CR into a line end and take it away from the value.
    const Case cases[] = {
        {"replaced in place, spelling and spacing kept",
         "[settings]\r\nPORT_NUMBER = COM1\r\nx=1\r\n", "Port_Number",
         "[settings]\r\nPORT_NUMBER = NEW\r\nx=1\r\n"},
        {"an empty value replaced", "[Settings]\nPort_Number=\n", "Port_Number",
         "[Settings]\nPort_Number=NEW\n"},
        {"added after the section's last line, before blank lines",
         "[Settings]\r\na=1\r\n\r\n[Next]\r\nb=2\r\n", "Baud_Rate",
         "[Settings]\r\na=1\r\nBaud_Rate=NEW\r\n\r\n[Next]\r\nb=2\r\n"},
        {"added to an empty section", "[Settings]\n\n[Next]\n", "k",
         "[Settings]\nk=NEW\n\n[Next]\n"},
        {"added to a last section without a final line end", "[Settings]\r\na=1", "k",
         "[Settings]\r\na=1\r\nk=NEW\r\n"},
        {"a lone CR ending the last line stays in it", "[Settings]\nk=1\r", "x",
         "[Settings]\nk=1\r\r\nx=NEW\n"},
        {"section added at the end, in the file's line ends", "; note\n[Other]\nk=1\n", "k",
         "; note\n[Other]\nk=1\n[Settings]\nk=NEW\n"},
        {"an empty file", "", "Port_Number", "[Settings]\r\nPort_Number=NEW\r\n"},
        {"only the first of two keys", "[Settings]\nk=1\nk=2\n", "K", "[Settings]\nk=NEW\nk=2\n"},
    };
    for (const Case& c : cases) {
        Ini_Text ini(c.before);
        ini.set("Settings", c.key, "NEW");
        EXPECT_EQ(ini.bytes(), c.after) << c.what;
        // Reading the key back through the same object shows that the changed or added line is
        // found again, also where the spelling differs.
        EXPECT_EQ(ini.value("Settings", c.key), "NEW") << c.what;
    }
}

TEST(Ini_Text, refuses_a_value_that_would_break_the_line) {
    Ini_Text ini("[Settings]\r\nPort_Number=COM1\r\n");
    // The line break would end the line early and turn the rest into a section header.
    EXPECT_THROW(ini.set("Settings", "Port_Number", "COM1\r\n[Evil]"), std::invalid_argument);
    // Written out, this would be the line "a=b=x", which reads back as key "a" with the value
    // "b=x".
    EXPECT_THROW(ini.set("Settings", "a=b", "x"), std::invalid_argument);
    // Both refusals come before anything is altered, so the text is still the one that was read.
    EXPECT_EQ(ini.bytes(), "[Settings]\r\nPort_Number=COM1\r\n");
}
