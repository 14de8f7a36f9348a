// The one script reader of vplxprops' played pages and sheets: steps split at ';' and at line
// ends with their line numbers, comment lines, every number strict and within its range, the
// steps a verb does not play refused, and every failure one line naming the line and the step.
#include "props_script.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(PropsScriptTest, StepsKeepTheirWordsAndLines)
{
    std::vector<PropsStep> s;
    std::string why;
    ASSERT_TRUE(PropsScriptParse("# a comment; still the comment\nselect 2017 A4 ; check 2088;type 2083  12\r\n"
                                 "\n set dmCopies 3\nselect 2006 0x2;key up;answer yes;wait 0;tab 98;apply;show 2036",
                                 PROPS_STEPS_ALL, &s, &why))
        << why;
    ASSERT_EQ(s.size(), 11u);
    EXPECT_EQ(s[0].kind, PROPS_STEP_SELECT);
    EXPECT_EQ(s[0].line, 2);
    EXPECT_EQ(s[0].text, "A4 ");  // the rest of the step after one blank, as written
    EXPECT_EQ(s[0].number, -1);
    EXPECT_EQ(s[1].kind, PROPS_STEP_CLICK);
    EXPECT_EQ(s[1].id, 2088);
    EXPECT_EQ(s[2].text, " 12");
    EXPECT_EQ(s[3].kind, PROPS_STEP_SET);
    EXPECT_EQ(s[3].line, 4);
    EXPECT_EQ(s[3].name, "dmCopies");
    EXPECT_EQ(s[3].text, "3");
    EXPECT_EQ(s[4].number, 2);  // an entry index
    EXPECT_EQ(s[4].line, 5);
    EXPECT_EQ(s[5].number, 0x26);
    EXPECT_EQ(s[6].number, 6);
    EXPECT_EQ(s[7].number, 0);
    EXPECT_EQ(s[8].number, 98);
    EXPECT_EQ(s[9].kind, PROPS_STEP_APPLY);
    EXPECT_EQ(s[10].kind, PROPS_STEP_SHOW);  // "show ID: print the text control ID shows the user"
    EXPECT_EQ(s[10].id, 2036);
}

// "state ID: print that text with the rest of what the user sees of control ID", a step of the
// played page and of the played sheet alike.
TEST(PropsScriptTest, StateNamesItsControl)
{
    for (unsigned allowed : {PROPS_STEPS_ALL, PROPS_STEPS_PAGE}) {
        std::vector<PropsStep> s;
        std::string why;
        ASSERT_TRUE(PropsScriptParse("state 2464;state 0x880", allowed, &s, &why)) << why;
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[0].kind, PROPS_STEP_STATE);
        EXPECT_EQ(s[0].id, 2464);
        EXPECT_EQ(s[1].id, 0x880);
    }
}

TEST(PropsScriptTest, BadStepsAreRefusedWithTheirLineAndReason)
{
    struct Case {
        const char* script;
        unsigned allowed;
        const char* says;  // the whole message
    } cases[] = {
        {"", PROPS_STEPS_ALL, "the script has no steps"},
        {"# only\n;;", PROPS_STEPS_ALL, "the script has no steps"},
        {"ok\nfrob 1", PROPS_STEPS_ALL, "line 2 (\"frob 1\"): unknown step \"frob\""},
        {"click 0", PROPS_STEPS_ALL, "line 1 (\"click 0\"): click needs a control id from 1 to 65535"},
        {"check 65536", PROPS_STEPS_ALL, "line 1 (\"check 65536\"): check needs a control id from 1 to 65535"},
        {"click 12x", PROPS_STEPS_ALL, "line 1 (\"click 12x\"): click needs a control id from 1 to 65535"},
        {"click -5", PROPS_STEPS_ALL, "line 1 (\"click -5\"): click needs a control id from 1 to 65535"},
        {"click 5 6", PROPS_STEPS_ALL, "line 1 (\"click 5 6\"): click takes only the control id"},
        {"type 5", PROPS_STEPS_ALL, "line 1 (\"type 5\"): type needs a text after the control id"},
        {"show", PROPS_STEPS_ALL, "line 1 (\"show\"): show needs a control id from 1 to 65535"},
        {"show 2036 Draft", PROPS_STEPS_ALL, "line 1 (\"show 2036 Draft\"): show takes only the control id"},
        {"state", PROPS_STEPS_PAGE, "line 1 (\"state\"): state needs a control id from 1 to 65535"},
        {"state 2136 checked", PROPS_STEPS_ALL, "line 1 (\"state 2136 checked\"): state takes only the control id"},
        {"tab 99", PROPS_STEPS_ALL, "line 1 (\"tab 99\"): tab needs a tab index from 0 to 98"},
        {"wait 600001", PROPS_STEPS_ALL, "line 1 (\"wait 600001\"): wait needs milliseconds from 0 to 600000"},
        {"key 255", PROPS_STEPS_ALL,
         "line 1 (\"key 255\"): key needs enter, escape, tab, space, up, down or a key number from 1 to 254"},
        {"answer maybe", PROPS_STEPS_ALL,
         "line 1 (\"answer maybe\"): answer needs one of ok, cancel, yes, no, retry, ignore"},
        {"set dmCopies", PROPS_STEPS_ALL, "line 1 (\"set dmCopies\"): set needs a setting and a value"},
        {"cancel now", PROPS_STEPS_ALL, "line 1 (\"cancel now\"): cancel takes nothing after it"},
        {"tab 1", PROPS_STEPS_PAGE, "line 1 (\"tab 1\"): tab is not a step of this script"},
        {"click 1;set dmCopies 2", PROPS_STEPS_PAGE, "line 1 (\"set dmCopies 2\"): set is not a step of this script"},
        {"type 5 a\x01\x7f", PROPS_STEPS_ALL, nullptr},  // control characters in a text are typed
        {"frob\x01\x1b[2J", PROPS_STEPS_ALL, "line 1 (\"frob??[2J\"): unknown step \"frob??[2J\""},
    };
    for (const Case& c : cases) {
        std::vector<PropsStep> steps;
        std::string why;
        bool ok = PropsScriptParse(c.script, c.allowed, &steps, &why);
        EXPECT_EQ(ok, c.says == nullptr) << c.script;
        if (c.says) {
            EXPECT_EQ(why, c.says) << c.script;
            EXPECT_TRUE(steps.empty()) << c.script;
        }
    }
    // The limits: bytes and steps.
    std::vector<PropsStep> steps;
    std::string why;
    EXPECT_FALSE(PropsScriptParse(std::string(PROPS_SCRIPT_MAX_BYTES + 1, ';'), PROPS_STEPS_ALL, &steps, &why));
    EXPECT_EQ(why, "the script is longer than 65536 bytes");
    std::string many;
    for (int i = 0; i <= PROPS_SCRIPT_MAX_STEPS; i++) many += "ok;";
    EXPECT_FALSE(PropsScriptParse(many, PROPS_STEPS_ALL, &steps, &why));
    EXPECT_EQ(why, "the script has more than 1000 steps");
    many.resize(many.size() - 3);
    EXPECT_TRUE(PropsScriptParse(many, PROPS_STEPS_ALL, &steps, &why)) << why;
}

}  // namespace
