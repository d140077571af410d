// SPDX-License-Identifier: GPL-3.0-or-later
// Which command each line belongs to, rule by rule, with the line sequences written out. A step:
//   "> CMD"          the command CMD goes out       ">a CMD"  the alignment line goes out
//   ">e CMD"         the command that turns the echo on goes out
//   "was-on" / "was-off"  whether the echo was on before that command, as learnt so far
//   "< LINE : FATE"  a line after the command       "w LINE : FATE"  a line waiting before it
//   "~ LINE"         the quiet spell passes: LINE is the verdict
//   "x+" / "x-"      the command timed out; its debt lasts / is already past its time
//   "new"            another opening of the port
// A fate may be followed by " : NOTE", the start of what the session's record says.
#include "link/answer_matcher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace corvane;
using Fate = Answer_Matcher::Fate;

namespace {

// Drives Answer_Matcher through short scripts, one per rule, without a port or a real clock.
// run_steps reads a script from top to bottom, makes the matching call on one matcher for the
// whole script, and compares the fate, and where given the note, with what the step names. The
// matcher remembers the echo it has learnt, the final line it holds and the answers still owed, so
// the order of the steps decides each fate. This table turns the fate words of the scripts into
// values.
const std::map<std::string, Fate> fates{
    {"answer", Fate::answer}, {"final", Fate::final},     {"held", Fate::held},
    {"echo", Fate::echo},     {"earlier", Fate::earlier}, {"owed", Fate::owed},
};

// "a : b : c" cut at " : ".
std::vector<std::string> parts(const std::string& text) {
    // The separator has a space on both sides, so a phone line's own colon does not cut it:
    // "+CPBR: 81 : answer" gives two parts, and "OK : earlier : set aside: OK" gives three.
    std::vector<std::string> cut;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(" : ", start)) != std::string::npos; start = at + 3)
        cut.push_back(text.substr(start, at - start));
    // What follows the last separator; a text without a separator comes back as one part.
    cut.push_back(text.substr(start));
    return cut;
}

void run_steps(const std::vector<std::string>& steps) {
    Answer_Matcher matcher;
    const auto start = Answer_Matcher::Clock::time_point() + std::chrono::hours(1);
    auto moment = start;
    for (const std::string& step : steps) {
        SCOPED_TRACE(step);
        // Time moves by one second a step and does not depend on how fast the test runs, so
        // whether a debt has expired is the same on each run.
        moment += std::chrono::seconds(1);
        // In a step without a space, such as "new", find returns npos: head is then the whole step
        // and rest stays empty.
        const std::string head = step.substr(0, step.find(' '));
        const std::string rest = step.size() > head.size() ? step.substr(head.size() + 1) : "";
        if (head == ">" || head == ">a" || head == ">e") {
            using Purpose = Answer_Matcher::Purpose;
            matcher.command_sent(rest,
                                 head == ">a"   ? Purpose::alignment
                                 : head == ">e" ? Purpose::echo_on
                                                : Purpose::command,
                                 moment);
        } else if (head == "was-on" || head == "was-off") {
            EXPECT_EQ(matcher.echo_was_on(), head == "was-on");
        } else if (head == "<" || head == "w") {
            const auto cut = parts(rest);
            // Keeps cut[1] within bounds. A failed ASSERT leaves only this script; the loop over
            // the rules goes on with the next one.
            ASSERT_GE(cut.size(), 2u);
            const auto taken = head == "<" ? matcher.take(cut[0]) : matcher.take_waiting(cut[0]);
            // A misspelt fate word makes at() throw, so a typing error in a script cannot pass as
            // a match.
            EXPECT_EQ(taken.fate, fates.at(cut[1]));
            // The note is compared only where the step gives one, and only by its beginning, so a
            // script can stop before the wording that does not matter to its rule.
            if (cut.size() > 2) {
                EXPECT_TRUE(taken.note.starts_with(cut[2])) << taken.note;
            }
        } else if (head == "~") {
            // A quiet spell decides something only while a final line is held, so this is checked
            // before the verdict is asked for.
            ASSERT_TRUE(matcher.held());
            EXPECT_EQ(matcher.quiet_spell_passed(), rest);
        } else if (head == "x+" || head == "x-") {
            // The argument is the time until which the answer is owed. An hour ahead outlasts a
            // script that moves one second a step. The start time is already past, because the
            // clock has moved at least once by now, so the next command finds the debt expired.
            matcher.timed_out(head == "x+" ? moment + std::chrono::hours(1) : start);
        } else if (head == "new") {
            matcher.new_line();
        } else {
            // A mistyped step fails the script instead of being skipped, which would leave its
            // rule untested.
            FAIL() << "no such step";
        }
    }
}

struct Rule {
    const char* name;
    std::vector<std::string> steps;
};

} // namespace

TEST(Answer_Matcher, every_rule_on_its_own_line_sequence) {
    // An echo has to equal the line that was sent. The script with ZZZZ0000 sends back an
    // alignment line with other text in the quotes, and that one counts as earlier, not as the
    // echo.
    const std::string align = "AT+CPBF=\"Q7K2M9XA\"";
    // Later steps rest on what earlier ones taught the matcher. In the script about a command that
    // timed out, the quiet spell after 81 teaches that the phone does not echo, and 82 then times
    // out and leaves one debt. After 83 goes out, the entry and the OK go to 82, and only the
    // ERROR is the verdict on 83. Without the first two steps that ERROR would be held, as the
    // echo would still be unknown.
    const Rule rules[] = {
        {"an echo marks the answer's start",
         {"> AT+CPBR=81", "< AT+CPBR=81 : echo", "< +CPBR: 81,\"6\",129,\"\" : answer",
          "< OK : final"}},
        {"once the phone echoes, what comes before the echo is earlier",
         {"> AT+CPBR=81", "< AT+CPBR=81 : echo", "< OK : final", "> AT+CPBR=82",
          "< OK : earlier : set aside: OK (it came before the echo of AT+CPBR=82)",
          "< AT+CPBR=82 : echo", "< OK : final"}},
        {"echo not yet known: a final line waits for a quiet spell; then no echo is learnt",
         {"> AT+CPBR=81", "< +CPBR: 81,\"6\",129,\"\" : answer", "< OK : held", "~ OK",
          "> AT+CPBR=82", "< OK : final"}},
        {"echo not yet known: an echo after the held line sets it aside",
         {"> AT+CPBR=81", "< OK : held",
          "< AT+CPBR=81 : echo : set aside: OK (it came before the echo of AT+CPBR=81)",
          "< ERROR : final"}},
        {"a second final line while one is held comes after it",
         {"> AT+CPBR=81", "< OK : held", "< ERROR : earlier : set aside: ERROR (it came after OK)",
          "~ OK"}},
        {"a command that timed out owes its answer: the next final line pays it",
         {"> AT+CPBR=81", "< OK : held", "~ OK", "> AT+CPBR=82", "x+", "> AT+CPBR=83",
          "< +CPBR: 82,\"7\",129,\"\" : owed", "< OK : owed : late answer to AT+CPBR=82: OK",
          "< ERROR : final"}},
        {"debts are paid oldest first, one final line each",
         {"> A", "x+", "> B", "x+", "> C", "< OK : owed : late answer to A",
          "< ERROR : owed : late answer to B", "< OK : held"}},
        {"a debt past its time is forgiven", {"> AT+CPBR=81", "x-", "> AT+CPBR=82", "< OK : held"}},
        {"lines waiting before the command went out are earlier, or pay a debt",
         {"> A", "x+", "> B", "w OK : owed : late answer to A",
          "w ERROR : earlier : set aside: ERROR (it came before the command was sent)",
          "< OK : held"}},
        {"another opening forgets the echo and the debts",
         {"> A", "< A : echo", "< OK : final", "> B", "x+", "new", "> C", "< OK : held"}},
        {"before the alignment line's echo everything is earlier; after it, the phone echoes",
         {"> A", "x+", ">a " + align, "< OK : owed : late answer to A",
          "< +CPBS: \"SM\",16,250 : earlier : set aside: +CPBS", "< ERROR : held",
          "< " + align + " : echo : set aside: ERROR (it came before the echo", "< OK : final",
          "> C", "< OK : earlier", "< C : echo", "< OK : final"}},
        {"debts unpaid at the alignment line's echo are owed no more",
         {"> A", "x+", "> B", "x+", ">a " + align, "< " + align + " : echo", "< OK : final", "> C",
          "< C : echo", "< OK : final"}},
        {"after the alignment line's echo, a refusal is its answer",
         {">a " + align, "< " + align + " : echo", "< +CME ERROR: 22 : final"}},
        {"no echo: of the final lines, the last before a quiet spell is the line's own",
         {">a " + align, "< OK : held",
          "< +CME ERROR: 22 : held : set aside: OK (another final line came after it)",
          "~ +CME ERROR: 22", "> C", "< OK : final"}},
        {"an earlier run's alignment line is no echo of this one",
         {">a " + align, "< AT+CPBF=\"ZZZZ0000\" : earlier", "< OK : held",
          "< " + align + " : echo", "< OK : final"}},
        {"turning the echo on: its echo tells the echo was on; the first final line ends it",
         {">e ATE1", "< ATE1 : echo", "< OK : final", "was-on", ">e ATE1", "< OK : final",
          "was-off"}},
        {"turning the echo on: a late echo of ATE1 still tells the echo was on",
         {">e ATE1", "< OK : final", "was-off", ">a " + align, "< ATE1 : earlier", "was-on",
          "< OK : held", "< " + align + " : echo", "< OK : final"}},
        {"... also when it was waiting before the alignment line went out",
         {">e ATE1", "< OK : final", ">a " + align, "w ATE1 : earlier", "was-on"}},
        {"turning the echo on pays what is owed first",
         {"> A", "x+", ">e ATE1", "< OK : owed : late answer to A", "< OK : final"}},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.name);
        // Each script gets its own matcher, so no echo or debt passes from one rule to the next,
        // and the rules can stand in whatever order.
        run_steps(rule.steps);
    }
}
