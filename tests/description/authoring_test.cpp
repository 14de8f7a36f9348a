// Authoring mistakes in the default model's description: one mistake at a time is written
// into the model's text, and the parse must say which lines it concerns (with their numbers),
// what the rules that remain do, and that everything else of the file is read as before.
#include "rules_fixture.h"
#include <algorithm>
#include <functional>
#include "settings/tables/name_tables.h"
#include "description/desc_parse.h"

static const char* const kModelPath = VPLX_SOURCE_DIR "/models/VX95D171.vpd";

namespace {

// How many records of each kind a parse holds.
struct Shape {
    int nodes = 0, options = 0, judges = 0, items = 0, itemEntries = 0, actions = 0, transacts = 0, groups = 0,
        alertActions = 0, alerts = 0, exclusives = 0;
    bool operator==(const Shape&) const = default;
};

template <typename T> int Count(const T* first)
{
    int n = 0;
    for (; first; first = first->next) n++;
    return n;
}

Shape ShapeOf(const DescParseState* s)
{
    Shape sh;
    for (const FeatureNode* n = s->header->firstNode; n; n = n->next) {
        sh.nodes++;
        if (n->subKey == 0 && DescValueLayoutOf(n->type) == DESC_VALUE_LIST && !(n->type & DESC_TYPE_IDENTITY))
            sh.options += Count((const OptionRecord*)DescNodeValue(n));
    }
    sh.judges = Count(s->judges);
    sh.items = Count(s->items);
    for (const DescRuleList* l = s->items; l; l = l->next) sh.itemEntries += Count((const OptionConditionEntry*)l->first);
    sh.actions = Count(s->actions);
    sh.transacts = Count(s->transacts);
    for (const DescRuleList* l = s->transacts; l; l = l->next) sh.groups += Count((const ActionGroupEntry*)l->first);
    sh.alertActions = Count(s->alertActions);
    sh.alerts = Count(s->alerts);
    sh.exclusives = Count(s->exclusives);
    return sh;
}

// Line number of the first line that holds the text.
UINT32 LineOf(const std::string& text, const std::string& marker)
{
    size_t at = text.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    if (at == std::string::npos) return 0;
    return 1 + (UINT32)std::count(text.begin(), text.begin() + (long)at, '\n');
}

// Occurrences of a name as a whole word.
int WordCount(const std::string& text, const std::string& word)
{
    int n = 0;
    auto isWord = [](char c) { return (DescCharClass[(BYTE)c] & DESC_CC_KEYWORD) != 0; };
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        if ((at == 0 || !isWord(text[at - 1])) && (at + word.size() >= text.size() || !isWord(text[at + word.size()]))) n++;
    return n;
}

const DescRuleList* ListWithId(const DescRuleList* l, INT32 id)
{
    for (; l; l = l->next)
        if (l->id == id) return l;
    return nullptr;
}

const RuleSet* RuleSetOf(const DescParseState* s, const char* feature)
{
    const SymbolRow* row = CtxFindSymbolByName(feature);
    for (const RuleSet* r = s->exclusives; row && r; r = r->next)
        if (r->symbolId == row->symbolId) return r;
    return nullptr;
}

// "a numbered reference is resolved only when the image is built": the image gives a Judge
// field the program of the first Judge with that id, none when no Judge has it. True when the
// field resolves to no condition that way (0 stores none at all).
bool NoCondition(const DescParseState* s, UINT64 ref)
{
    UINT16 id = DESC_REF_ID(ref);
    if (!id) return true;
    for (const JudgeRecord* j = s->judges; j; j = j->next)
        if (j->id == id) return false;
    return true;
}

struct Note {
    DescNoteKind kind;
    const char* line;  // text of the line the note names (its first occurrence)
};

struct Mistake {
    const char* name;
    const char* from;  // replaced once in the model's text
    const char* to;
    std::vector<Note> notes;  // in line order
    const char* lostName;     // a rule name whose every use is also unresolved (or NULL)
    std::function<void(Shape&)> delta;
    std::function<void(const DescParseState*)> check;
};

class AuthoringTest : public RulesTest {};

}  // namespace

TEST_F(AuthoringTest, EachMistakeIsReportedAndChangesOnlyItsOwnLine)
{
    const std::string model = ReadFile(kModelPath);
    ASSERT_FALSE(model.empty());
    ParsePtr pristine = ParseText(model);
    ASSERT_TRUE(pristine);
    ASSERT_EQ(pristine->noteCount, 0u);
    const Shape base = ShapeOf(pristine.get());

    const auto none = [](Shape&) {};
    const std::vector<Mistake> mistakes = {
        {"misspelt Judge in a Transact",
         "{ {StapleUnsorted SetSortOn} }",
         "{ {StapleUnsortedTypo SetSortOn} }",
         {{DESC_NOTE_UNRESOLVED, "*Transact 1=AfterStaple"}},
         nullptr,
         none,
         [](const DescParseState* s) {
             // "a plain name registered in that kind's list; any other reference stores 0", and
             // "A group without a condition holds": the group always runs SetSortOn.
             auto g = Entries<ActionGroupEntry>(ListWithId(s->transacts, 1));
             ASSERT_EQ(g.size(), 1u);
             EXPECT_EQ(g[0]->judgeRef, 0u);
             EXPECT_EQ(g[0]->actionRef, 1u);
         }},
        {"misspelt Judge in an Item",
         "{IDS_SOURCE_TRAY1 NoTray1 NULL NULL}",
         "{IDS_SOURCE_TRAY1 NoTrayOne NULL NULL}",
         {{DESC_NOTE_UNRESOLVED, "*Item 1=TrayRules"}},
         nullptr,
         none,
         [](const DescParseState* s) {
             auto e = Entries<OptionConditionEntry>(ListWithId(s->items, 1));
             ASSERT_GE(e.size(), 2u);
             EXPECT_EQ(e[1]->disableRef, 0u) << "a name that names nothing stores 0: the option is never disabled";
             EXPECT_FALSE(NoCondition(s, e[0]->disableRef)) << "the other options keep their conditions";
         }},
        {"numbered Judge past the last record",
         "{IDS_SOURCE_TRAY1 NoTray1 NULL NULL}",
         "{IDS_SOURCE_TRAY1 Judge999 NULL NULL}",
         {{DESC_NOTE_UNRESOLVED, "*Item 1=TrayRules"}},
         nullptr,
         none,
         [](const DescParseState* s) {
             auto e = Entries<OptionConditionEntry>(ListWithId(s->items, 1));
             ASSERT_GE(e.size(), 2u);
             // The number is kept and resolves to no condition when the image is built.
             EXPECT_EQ(e[1]->disableRef, DESC_REF_JUDGE | 999u);
             EXPECT_TRUE(NoCondition(s, e[1]->disableRef));
         }},
        {"misspelt Action in a Transact",
         "{ {StapleUnsorted SetSortOn} }",
         "{ {StapleUnsorted SetSortOnn} }",
         {{DESC_NOTE_UNRESOLVED, "*Transact 1=AfterStaple"}},
         nullptr,
         none,
         [](const DescParseState* s) {
             auto g = Entries<ActionGroupEntry>(ListWithId(s->transacts, 1));
             ASSERT_EQ(g.size(), 1u);
             EXPECT_EQ(g[0]->actionRef, 0u);
             EXPECT_FALSE(NoCondition(s, g[0]->judgeRef));
         }},
        {"misspelt Transact in an Exclusive",
         "PaperRules PaperAlerts AfterPaper NULL",
         "PaperRules PaperAlerts AfterPapr NULL",
         {{DESC_NOTE_UNRESOLVED, "*Exclusive: { {VPD_IDC_PRESET_CHOICE_PAPERSIZE"}},
         nullptr,
         none,
         [](const DescParseState* s) {
             const RuleSet* r = RuleSetOf(s, "VPD_IDC_PRESET_CHOICE_PAPERSIZE");
             ASSERT_TRUE(r);
             EXPECT_EQ(r->transactRef, 0u);
             EXPECT_NE(r->alertRef, 0u);
         }},
        {"numbered Transact past the last record",
         "PaperRules PaperAlerts AfterPaper NULL",
         "PaperRules PaperAlerts Transact99 NULL",
         {{DESC_NOTE_UNRESOLVED, "*Exclusive: { {VPD_IDC_PRESET_CHOICE_PAPERSIZE"}},
         nullptr,
         none,
         nullptr},
        {"misspelt Alert in an Exclusive",
         "MediaRules MediaAlerts AfterMedia",
         "MediaRules MediaAlert AfterMedia",
         {{DESC_NOTE_UNRESOLVED, "*Exclusive: { {VPD_IDC_PRESET_CHOICE_MEDIATYPE"}},
         nullptr,
         none,
         [](const DescParseState* s) {
             const RuleSet* r = RuleSetOf(s, "VPD_IDC_PRESET_CHOICE_MEDIATYPE");
             ASSERT_TRUE(r);
             EXPECT_EQ(r->alertRef, 0u);
             EXPECT_NE(r->itemRef, 0u);
         }},
        {"misspelt AlertAction in an Alert",
         "AlertAtOnce StapleAnswers}",
         "AlertAtOnce StapleAnswer}",
         {{DESC_NOTE_UNRESOLVED, "*Alert 1=StapleAlerts"}},
         nullptr,
         none,
         [](const DescParseState* s) {
             auto a = Entries<AlertEntry>(ListWithId(s->alerts, 1));
             ASSERT_EQ(a.size(), 1u);
             EXPECT_EQ(a[0]->alertActionRef, 0u);
             EXPECT_FALSE(NoCondition(s, a[0]->judgeRef));
         }},
        {"misspelt Transact in an AlertAction",
         "{IDOKBUTTON AlwaysSortOn VPD_IDD_FINISH",
         "{IDOKBUTTON AlwaysSortOnn VPD_IDD_FINISH",
         {{DESC_NOTE_UNRESOLVED, "*AlertAction 1=StapleAnswers"}},
         nullptr,
         none,
         [](const DescParseState* s) {
             auto a = Entries<AlertAnswerEntry>(ListWithId(s->alertActions, 1));
             ASSERT_EQ(a.size(), 2u);
             EXPECT_EQ(a[0]->transactRef, 0u);
             EXPECT_NE(a[1]->transactRef, 0u);
         }},
        {"misspelt setting inside a Judge",
         "*Judge 61=SortOn: VPD_IDC_FINISH_CHOICE_SORT == 1",
         "*Judge 61=SortOn: VPD_IDC_FINISH_CHOISE_SORT == 1",
         // The job header's condition SortOn and the collate pictures' conditions name the
         // refused Judge: each use is noted where it stands.
         {{DESC_NOTE_UNRESOLVED, "*Judge 61=SortOn"},
          {DESC_NOTE_REFUSED, "*Judge 61=SortOn"},
          {DESC_NOTE_UNRESOLVED, "*CommandGroup: JobStart"},
          {DESC_NOTE_UNRESOLVED, "*Item 504=SortPictureRules"},
          {DESC_NOTE_UNRESOLVED, "*Item 504=SortPictureRules"},
          {DESC_NOTE_UNRESOLVED, "*Item 504=SortPictureRules"}},
         nullptr,
         [](Shape& sh) { sh.judges--; },
         nullptr},
        // "A Command item whose condition word is NULL or names no Judge has condition 0, so its
        // then-branch always applies": the misspelt part is always written.
        {"misspelt condition in a header template",
         "    Command : KeptJob {",
         "    Command : KeptJb {",
         {{DESC_NOTE_UNRESOLVED, "*CommandGroup: JobStart"}},
         nullptr,
         none,
         [](const DescParseState* s) {
             bool found = false;
             const TemplateRecord* t = s->header->templates[DESC_TPL_JOBSTART];
             for (const TemplateNode* n = t ? t->thenFirst : nullptr; n; n = n->next)
                 if (n->kind == DESC_TNODE_COMMAND && n->command->thenFirst &&
                     n->command->thenFirst->kind == DESC_TNODE_GROUP &&
                     n->command->thenFirst->group.featureKey ==
                         CtxFindSymbolByName("VPD_IDC_PRINTTYPE_EDIT_USERID")->symbolId) {
                     found = true;
                     EXPECT_EQ(n->command->conditionId, 0u) << "the misspelt part has no condition";
                 }
             EXPECT_TRUE(found) << "the misspelt part is still in the job header";
         }},
        // The 52 Judges after Judge 67 stay; only Judge 67 and the rules that name it change.
        {"unbalanced parentheses in a Judge",
         "*Judge 67=StapleUnsorted: StapleOn && SortOff",
         "*Judge 67=StapleUnsorted: ((StapleOn && SortOff",
         {{DESC_NOTE_MALFORMED, "*Judge 67=StapleUnsorted"}},
         "StapleUnsorted",
         [](Shape& sh) { sh.judges--; },
         [](const DescParseState* s) {
             // The name stays registered as 67 although its line is dropped; the image finds no
             // Judge 67, so the group has no condition and always runs.
             auto g = Entries<ActionGroupEntry>(ListWithId(s->transacts, 1));
             ASSERT_EQ(g.size(), 1u);
             EXPECT_TRUE(NoCondition(s, g[0]->judgeRef));
         }},
        {"unbalanced quote in an option line",
         "*VPD_PrintQuality DMRESO_1200DPI: \"1200\"",
         "*VPD_PrintQuality DMRESO_1200DPI: \"1200",
         {{DESC_NOTE_MALFORMED, "*VPD_PrintQuality DMRESO_1200DPI"}},
         nullptr,
         [](Shape& sh) { sh.options--; },
         nullptr},
        {"unclosed brace in an Action",
         "*Action 1=SetSortOn: { {VPD_IDC_FINISH_CHOICE_SORT 1} }",
         "*Action 1=SetSortOn: { {VPD_IDC_FINISH_CHOICE_SORT 1}",
         {{DESC_NOTE_MALFORMED, "*Action 1=SetSortOn"}},
         "SetSortOn",
         [](Shape& sh) { sh.actions--; },
         nullptr},
        {"a value that runs into the next keyword line",
         "*UIResDLLName: \"VX95R1us.DLL\"",
         "*UIResDLLName: \"VX95R1us.DLL",
         {{DESC_NOTE_MALFORMED, "*UIResDLLName"}},
         nullptr,
         none,
         [](const DescParseState* s) { EXPECT_EQ(s->header->uiResDllName, nullptr); }},
        {"unclosed parenthesis inside quotes in a command",
         "*VPD_PrintQuality DMRESO_600DPI: \"600\"",
         "*VPD_PrintQuality DMRESO_600DPI: \"(600\"",
         {{DESC_NOTE_MALFORMED, "*VPD_PrintQuality DMRESO_600DPI"}},
         nullptr,
         [](Shape& sh) { sh.options--; },
         nullptr},
    };

    for (const Mistake& m : mistakes) {
        SCOPED_TRACE(m.name);
        std::string text = model;
        size_t at = text.find(m.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, strlen(m.from), m.to);
        ParsePtr p = ParseText(text);
        ASSERT_TRUE(p);

        // The notes: the mistake's own, then one for every use of a rule name that was lost.
        std::vector<std::pair<UINT32, UINT32>> want;
        for (const Note& n : m.notes) want.push_back({LineOf(text, n.line), (UINT32)n.kind});
        // The notes come in line order (checked below), wherever the model puts the lines they name.
        std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        size_t own = want.size();
        int lostUses = m.lostName ? WordCount(text, m.lostName) - 1 : 0;
        ASSERT_EQ(p->noteCount, own + (size_t)lostUses);
        std::vector<std::pair<UINT32, UINT32>> got;
        for (UINT32 i = 0; i < p->noteCount; i++) {
            EXPECT_TRUE(i == 0 || p->notes[i - 1].line <= p->notes[i].line) << "notes in line order";
            EXPECT_GT(strlen(p->notes[i].text), 10u) << "a reason in words";
            if (m.lostName && strstr(p->notes[i].text, m.lostName) && p->notes[i].kind == DESC_NOTE_UNRESOLVED &&
                std::find(want.begin(), want.end(), std::make_pair(p->notes[i].line, p->notes[i].kind)) == want.end())
                continue;  // a use of the lost name
            got.push_back({p->notes[i].line, p->notes[i].kind});
        }
        EXPECT_EQ(got, want);
        EXPECT_EQ(p->stats.malformed + p->stats.refused + p->stats.unresolved, p->noteCount);

        // Everything else is read as before.
        Shape expected = base;
        m.delta(expected);
        EXPECT_TRUE(ShapeOf(p.get()) == expected);
        if (m.check) m.check(p.get());
    }
}

// Every line of a broken file is reported once with its own number, and each broken line
// costs that line only.
TEST_F(AuthoringTest, BrokenLinesCostThemselvesOnly)
{
    const std::string text = "*FileVersion: 9.00\n"                                // 1
                             "*Judge 1=A: ((VPD_IDC_EDIT_CHOICE_DUPLEX == 1)\n"    // 2 open parenthesis
                             "*Judge 2=B: VPD_IDC_EDIT_CHOICE_DUPLEX == 0\n"       // 3
                             "*Action 1=Off: { {VPD_IDC_EDIT_CHOICE_DUPLEX 0}\n"   // 4 open brace
                             "*Action 2=On: { {VPD_IDC_EDIT_CHOICE_DUPLEX 1} }\n"  // 5
                             "*Transact 1: { {B On} {A On} {B Off} }\n"            // 6 A and Off are lost
                             "*UIResDLLName: \"x.DLL\n"                            // 7 open quote
                             "*%  a comment\n"                                     // 8
                             "*ExcDepDLLName: \"y.DLL\"\n"                         // 9
                             "*Nonsense: 1\n"                                      // 10 unknown keyword
                             "*Judge 3: B\n";                                      // 11
    ParsePtr p = ParseText(text);
    ASSERT_TRUE(p);
    struct Want {
        UINT32 line;
        UINT32 kind;
        const char* says;
    } want[] = {
        {2, DESC_NOTE_MALFORMED, "'(' is not closed"},
        {4, DESC_NOTE_MALFORMED, "'{' is not closed"},
        {6, DESC_NOTE_UNRESOLVED, "\"A\""},
        {6, DESC_NOTE_UNRESOLVED, "\"Off\""},
        {7, DESC_NOTE_MALFORMED, "quote is not closed"},
        {10, DESC_NOTE_REFUSED, "Nonsense"},
    };
    ASSERT_EQ(p->noteCount, sizeof want / sizeof want[0]);
    for (size_t i = 0; i < p->noteCount; i++) {
        EXPECT_EQ(p->notes[i].line, want[i].line) << i;
        EXPECT_EQ(p->notes[i].kind, want[i].kind) << i;
        EXPECT_NE(std::string(p->notes[i].text).find(want[i].says), std::string::npos) << p->notes[i].text;
    }
    EXPECT_EQ(Count(p->judges), 2) << "Judge 2 and Judge 3";
    EXPECT_NE(p->header->excDepDllName, nullptr);
    auto g = Entries<ActionGroupEntry>(p->transacts);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0]->judgeRef, 2u);
    EXPECT_EQ(g[0]->actionRef, 2u);
    EXPECT_TRUE(NoCondition(p.get(), g[1]->judgeRef)) << "{A On}: A names no accepted Judge, so the group always runs";
    EXPECT_EQ(g[2]->actionRef, 0u) << "{B Off} runs nothing";
}

// The block a CloseUI line never closes is reported at its OpenUI line, and so are the
// feature lines refused because of it.
TEST_F(AuthoringTest, UnclosedBlockIsReported)
{
    const std::string text = "*OpenUI *VPD_PrintQuality: PickOne\n"              // 1
                             "*VPD_PrintQuality DMRESO_600DPI: \"600\"\n"        // 2
                             "*OpenUI *VPD_IDC_EDIT_CHOICE_DUPLEX: Boolean\n"    // 3 refused
                             "*CloseUI: *VPD_IDC_EDIT_CHOICE_DUPLEX\n"           // 4 closes the first block
                             "*OpenUI *VPD_IDC_PRESET_CHOICE_COLOR: PickOne\n";  // 5 never closed
    ParsePtr p = ParseText(text);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->noteCount, 2u);
    EXPECT_EQ(p->notes[0].line, 3u);
    EXPECT_EQ(p->notes[0].kind, (UINT32)DESC_NOTE_REFUSED);
    EXPECT_NE(std::string(p->notes[0].text).find("line 1"), std::string::npos) << p->notes[0].text;
    EXPECT_EQ(p->notes[1].line, 5u);
    EXPECT_EQ(p->notes[1].kind, (UINT32)DESC_NOTE_MALFORMED);
    EXPECT_NE(std::string(p->notes[1].text).find("never closed"), std::string::npos) << p->notes[1].text;
}
