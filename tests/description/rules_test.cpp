// The rule keywords: line ids and names, references (numbered, named, forward, of the wrong
// kind, NULL), the fields of every line kind, lists cut by count, and dropped lines.
#include "rules_fixture.h"

class RuleLinesTest : public RulesTest {
protected:
    ParsePtr Parse(const std::string& text)
    {
        ParsePtr p = ParseText(text);
        EXPECT_TRUE(p != nullptr);
        return p;
    }
};

// Two Judges named before the Exclusive line, one named after it.
static const char kJudges[] = "*Judge 3=Early: VPD_IDC_EDIT_CHOICE_DUPLEX == 1\n"
                              "*Judge 4=AlsoEarly: VPD_IDC_EDIT_CHOICE_DUPLEX == 0\n"
                              "*Item 2=Options: { {IDS_SOURCE_TRAY1 Early NULL NULL} }\n"
                              "*Action 6=Act: { {VPD_IDC_FINISH_CHOICE_SORT 1} }\n";

TEST_F(RuleLinesTest, ReferenceTable)
{
    // stored: the field after the parse. "Each reference field takes only its own kind ... or a
    // plain name registered in that kind's list; any other reference stores 0", and "a
    // numbered reference is resolved only when the image is built": a number keeps its value.
    // A reference that names nothing is unresolved: noted, so that the author sees it.
    struct Case {
        const char* token;
        int field;  // field of the Exclusive entry: 1 disable Judge ... 7 lock Judge
        UINT64 stored;
        bool unresolved;
    } cases[] = {
        {"Judge7", 1, 0x10007, false},  // numbered: resolved when the file is read, may point forward
        {"Judge0", 1, 0x10000, true},   // a Judge reference without a number: no Judge has id 0
        {"Early", 1, 3, false},         // named earlier
        {"AlsoEarly", 7, 4, false},
        {"Later", 1, 0, true},   // named after this line
        {"Nobody", 2, 0, true},  // never named
        {"NULL", 1, 0, false},   // no condition
        {"NULLJudge", 1, 0, false},
        {"Item2", 1, 0, true},  // wrong kind
        {"Item2", 3, 0x20002, false},
        {"Options", 3, 2, false},
        {"Early", 3, 0, true},      // a Judge name where an Item is expected
        {"ItemCheck", 1, 0, true},  // a name beginning with a reference word is a reference
        {"ItemCheck", 3, 0x20000, true},
        {"Alert12", 4, 0x5000C, true},  // no Alert 12: noted, the field keeps its number
        {"AlertAction12", 4, 0, true},  // "AlertAction" is tried before "Alert"
        {"Transact65535", 5, 0x4FFFF, true},
        {"Transact65536", 6, 0x40000, true},  // a number beyond 16 bits names nothing
        {"Act", 5, 0, true},                  // an Action name where a Transact is expected
        {"Judge12", 7, 0x1000C, false},
        {"Judge13", 7, 0x1000D, true},  // a numbered Judge that no line defines keeps its number
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.token) + " in field " + std::to_string(c.field));
        std::string fields[8] = {"VPD_IDC_EDIT_CHOICE_DUPLEX", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"};
        fields[c.field] = c.token;
        std::string line = "*Exclusive: { {";
        for (auto& f : fields) line += f + " ";
        line += "} }\n";
        ParsePtr p = Parse(std::string(kJudges) + line + "*Judge 9=Later: VPD_IDC_EDIT_CHOICE_DUPLEX\n" +
                           "*Judge 7: VPD_IDC_EDIT_CHOICE_DUPLEX\n*Judge 12: VPD_IDC_EDIT_CHOICE_DUPLEX\n");
        ASSERT_TRUE(p && p->exclusives);
        const RuleSet* r = p->exclusives;
        UINT64 got[8] = {r->symbolId, r->disableRef,  r->greyRef,      r->itemRef,
                         r->alertRef, r->transactRef, r->transact2Ref, r->lockRef};
        EXPECT_EQ(got[c.field], c.stored);
        std::vector<int> judges;
        for (const JudgeRecord* j = p->judges; j; j = j->next) judges.push_back(j->id);
        EXPECT_EQ(judges, (std::vector<int>{3, 4, 9, 7, 12})) << "no Judge is added for a reference";
        EXPECT_EQ(p->stats.unresolved, c.unresolved ? 1u : 0u);
        if (c.unresolved) {
            ASSERT_EQ(p->noteCount, 1u);
            EXPECT_EQ(p->notes[0].kind, (UINT32)DESC_NOTE_UNRESOLVED);
            EXPECT_EQ(p->notes[0].line, 5u) << "the Exclusive line";
            EXPECT_NE(std::string(p->notes[0].text).find(c.token), std::string::npos) << p->notes[0].text;
        }
        EXPECT_EQ(r->symbolId, 615);
        for (int f = 1; f < 8; f++)
            if (f != c.field) { EXPECT_EQ(got[f], 0u) << "field " << f; }
    }
    EXPECT_EQ(DescParseReference("Judge12"), 0x1000Cu);
    EXPECT_EQ(DescParseReference("NULL"), 0u);
    EXPECT_EQ(DescParseReference("Judge-3"), 0x10000u) << "a negative number names nothing";
    EXPECT_EQ(DescParseReference("Plain"), DESC_REF_NAME);
    EXPECT_EQ(DescParseReference("AlertAction3"), 0x60003u);
    EXPECT_EQ(DescParseReference("Alert3"), 0x50003u);
}

TEST_F(RuleLinesTest, LineIdsAndNames)
{
    ParsePtr p = Parse("*Judge 0=Zero: 1\n"     // id 0: dropped, the name is not kept
                       "*Judge 70000=Big: 1\n"  // beyond the 16-bit ids: dropped
                       "*Judge -3: 1\n"
                       "*Judge 5=Broken: NoSuchName\n"  // dropped, but the name stays registered
                       "*Judge Judge8: 1\n"             // loose number: id 8, no name
                       "*Judge 9=: 1\n"                 // an empty name is not registered
                       "*Item 1: { {IDS_SOURCE_TRAY1 Broken Zero Big} }\n"
                       "*Item 0: { {IDS_SOURCE_TRAY1 NULL NULL NULL} }\n");
    // The references of Item 1 name nothing: Broken names the dropped Judge 5 ("so it stays
    // registered even when the line is dropped later"), Zero and Big were never registered
    // ("any other reference stores 0"). No Judge is added for them.
    std::vector<int> ids;
    for (JudgeRecord* j = p->judges; j; j = j->next) ids.push_back(j->id);
    EXPECT_EQ(ids, (std::vector<int>{8, 9}));
    ASSERT_TRUE(p->items);
    EXPECT_EQ(p->items->next, nullptr);
    auto entries = Entries<OptionConditionEntry>(p->items);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->optionValue, 2);
    EXPECT_EQ(entries[0]->disableRef, 5u);
    EXPECT_EQ(entries[0]->greyRef, 0u);
    EXPECT_EQ(entries[0]->lockRef, 0u);
    EXPECT_EQ(p->stats.refused, 5u);
}

TEST_F(RuleLinesTest, ItemEntriesAreCutByCount)
{
    ParsePtr p = Parse(
        "*Item 1: { IDS_SOURCE_TRAY1 Judge1 Judge2 Judge3 IDS_SOURCE_TRAY2 Judge4 NULL NULL IDS_NOT_A_VALUE Judge5 }\n"
        "*Item 2: IDS_SOURCE_TRAY1 Judge1 NULL NULL\n"  // no brace: dropped
        "*Judge 1: 1\n*Judge 2: 1\n*Judge 3: 1\n*Judge 4: 1\n*Judge 5: 1\n");
    ASSERT_TRUE(p->items);
    auto e = Entries<OptionConditionEntry>(p->items);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0]->optionValue, 2);
    EXPECT_EQ(e[0]->disableRef, 0x10001u);
    EXPECT_EQ(e[0]->greyRef, 0x10002u);
    EXPECT_EQ(e[0]->lockRef, 0x10003u);
    EXPECT_EQ(e[1]->optionValue, 3);
    EXPECT_EQ(e[1]->disableRef, 0x10004u);
    EXPECT_EQ(e[2]->optionValue, 0) << "a name that is no value name leaves 0";
    EXPECT_EQ(e[2]->disableRef, 0x10005u);
    EXPECT_EQ(p->items->next, nullptr);
    EXPECT_EQ(p->stats.refused, 1u);
}

TEST_F(RuleLinesTest, Actions)
{
    ParsePtr p = Parse("*OpenUI *VPD_IDC_PRESET_CHOICE_PAPERSIZE: PickOne\n"
                       "*DefaultVPD_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4\n"
                       "*VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3: \"A3\"\n"
                       "*VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4: \"A4\"\n"
                       "*Action 1: { {VPD_IDC_PRESET_CHOICE_PAPERSIZE Default} }\n"  // inside the open block
                       "*CloseUI: *VPD_IDC_PRESET_CHOICE_PAPERSIZE\n"
                       "*OpenUI *VPD_IDC_PRESET_EDIT_COPIES: Numeric\n"
                       "*NumericValue: 0 \"3 7 1 999\"\n"
                       "*CloseUI: *VPD_IDC_PRESET_EDIT_COPIES\n"
                       "*OpenUI *VPD_IDC_EDIT_CHOICE_DUPLEX: Boolean\n"
                       "*DefaultVPD_IDC_EDIT_CHOICE_DUPLEX: True\n"
                       "*CloseUI: *VPD_IDC_EDIT_CHOICE_DUPLEX\n"
                       "*Action 2: {\n"
                       "  {VPD_IDC_PRESET_CHOICE_PAPERSIZE Default}\n"
                       "  {VPD_IDC_PRESET_EDIT_COPIES Default}\n"
                       "  {VPD_IDC_EDIT_CHOICE_DUPLEX Default}\n"
                       "  {VPD_IDC_PRESET_CHOICE_COLOR Default}\n"  // no feature: 0
                       "  {VPD_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A3}\n"
                       "  {VPD_IDC_PRESET_EDIT_COPIES 12}\n"
                       "  {VPD_IDD_FINISH 0}\n"               // a page to open
                       "  {NoSuchTarget 5}\n"                 // unknown target: id 0, the 5 is its value
                       "  {VPD_IDC_PRESET_EDIT_COPIES -1}\n"  // "-" is the value (0); 1 starts the next entry
                       "}\n");
    ASSERT_TRUE(p->actions && p->actions->next);
    auto a1 = Entries<ActionEntry>(p->actions);
    ASSERT_EQ(a1.size(), 1u);
    EXPECT_EQ(a1[0]->value, 41) << "the default option of a block still open";
    struct Want {
        UINT16 kind, id;
        INT32 value;
    } want[] = {
        {0, 8, 41},  {0, 12, 7},  {0, 58, 1}, {0, 15, 0}, {0, 8, 40},
        {0, 12, 12}, {1, 104, 0}, {0, 0, 5},  {0, 12, 0}, {0, 0, 0},
    };
    auto a2 = Entries<ActionEntry>(p->actions->next);
    ASSERT_EQ(a2.size(), sizeof want / sizeof want[0]);
    for (size_t i = 0; i < a2.size(); i++) {
        EXPECT_EQ(a2[i]->kind, want[i].kind) << i;
        EXPECT_EQ(a2[i]->id, want[i].id) << i;
        EXPECT_EQ(a2[i]->value, want[i].value) << i;
    }
    EXPECT_EQ(DescGetParsedDefault(p.get(), 8), 41);
    EXPECT_EQ(DescGetParsedDefault(p.get(), 12), 7);
    EXPECT_EQ(DescGetParsedDefault(p.get(), 58), 1);
    EXPECT_EQ(DescGetParsedDefault(p.get(), 15), 0);
    EXPECT_EQ(DescGetParsedDefault(p.get(), 0), 0);
}

TEST_F(RuleLinesTest, TransactsAnswersAndAlerts)
{
    ParsePtr p = Parse("*Judge 1=On: VPD_IDC_FINISH_CHOICE_STAPLE\n"
                       "*Action 1=SortOn: { {VPD_IDC_FINISH_CHOICE_SORT 1} }\n"
                       "*Transact 1=Fix: { {On SortOn} {NULL Action1} {Judge2 Transact1} }\n"
                       "*AlertAction 1=Answers: {\n"
                       "  {IDOKBUTTON Fix VPD_IDD_FINISH VPD_IDC_FINISH_CHOICE_SORT}\n"
                       "  {IDYESBUTTON Transact4 NoPage VPD_IDC_FINISH_CHOICE_SORT}\n"
                       "  {IDCANCELBUTTON NULL VPD_IDD_PRESET VPD_IDC_FINISH_CHOICE_SORT}\n"
                       "  {NotAButton NULL NULL NotAControl}\n"
                       "}\n"
                       "*Alert 1: {\n"
                       "  {On VPD_StaplePunchOnMessage MB_ICONINFORMATION MB_OKCANCEL AlertAtOnce Answers}\n"
                       "  {Judge9 VPD_NupOnMessage MB_ICONSTOP MB_YESNOCANCEL AlertDialog AlertAction2}\n"
                       "  {NULL NotAMessage MB_ICONWHATEVER MB_NONE Never NULL}\n"
                       "}\n");
    auto g = Entries<ActionGroupEntry>(p->transacts);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0]->judgeRef, 1u);
    EXPECT_EQ(g[0]->actionRef, 1u);
    EXPECT_EQ(g[1]->judgeRef, 0u);
    EXPECT_EQ(g[1]->actionRef, 0x30001u);
    EXPECT_EQ(g[2]->judgeRef, DESC_REF_JUDGE | 2u) << "no Judge 2: the number is kept and resolves to no condition";
    EXPECT_EQ(g[2]->actionRef, 0u) << "a Transact reference in an Action field";

    auto a = Entries<AlertAnswerEntry>(p->alertActions);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0]->answer, 1);
    EXPECT_EQ(a[0]->transactRef, 1u);
    EXPECT_EQ(a[0]->pageId, 104);
    EXPECT_EQ(a[0]->controlId, 639 + 20000) << "the control on the answer's page";
    EXPECT_EQ(a[1]->answer, 6);
    EXPECT_EQ(a[1]->transactRef, 0x40004u);
    EXPECT_EQ(a[1]->pageId, 0);
    EXPECT_EQ(a[1]->controlId, 639 + 20000) << "no page: the control on any page";
    EXPECT_EQ(a[2]->answer, 2);
    EXPECT_EQ(a[2]->pageId, 101);
    EXPECT_EQ(a[2]->controlId, 0) << "not on that page";
    EXPECT_EQ(a[3]->answer, 0);
    EXPECT_EQ(a[3]->controlId, 0);

    auto al = Entries<AlertEntry>(p->alerts);
    ASSERT_EQ(al.size(), 3u);
    EXPECT_EQ(al[0]->judgeRef, 1u);
    EXPECT_EQ(al[0]->messageId, 371);
    EXPECT_EQ(al[0]->icon, 0x40);
    EXPECT_EQ(al[0]->buttons, 1);
    EXPECT_EQ(al[0]->mode, 0);
    EXPECT_EQ(al[0]->alertActionRef, 1u);
    EXPECT_EQ(al[1]->judgeRef, DESC_REF_JUDGE | 9u) << "no Judge 9: the number is kept and resolves to no condition";
    EXPECT_EQ(al[1]->messageId, 380);
    EXPECT_EQ(al[1]->icon, 0x10);
    EXPECT_EQ(al[1]->buttons, 3);
    EXPECT_EQ(al[1]->mode, 3);
    EXPECT_EQ(al[1]->alertActionRef, 0x60002u);
    EXPECT_EQ(al[2]->messageId, 0);
    EXPECT_EQ(al[2]->icon, 0xFFFF);
    EXPECT_EQ(al[2]->buttons, 0xFFFF);
    EXPECT_EQ(al[2]->mode, 0xFFFF);
}

TEST_F(RuleLinesTest, AlertWords)
{
    struct Case {
        UINT16 (*lookup)(const char*);
        const char* word;
        UINT16 value;
    } cases[] = {
        {DescLookupIconWord, "MB_ICONEXCLAMATION", 0x30},
        {DescLookupIconWord, "MB_ICONINFORMATION", 0x40},
        {DescLookupIconWord, "MB_ICONQUESTION", 0x20},
        {DescLookupIconWord, "MB_ICONSTOP", 0x10},
        {DescLookupIconWord, "MB_OK", 0xFFFF},
        {DescLookupButtonWord, "MB_ABORTRETRYIGNORE", 2},
        {DescLookupButtonWord, "MB_OK", 0},
        {DescLookupButtonWord, "MB_OKCANCEL", 1},
        {DescLookupButtonWord, "MB_RETRYCANCEL", 5},
        {DescLookupButtonWord, "MB_YESNO", 4},
        {DescLookupButtonWord, "MB_YESNOCANCEL", 3},
        {DescLookupButtonWord, "mb_ok", 0xFFFF},
        {DescLookupAlertModeWord, "AlertAtOnce", 0},
        {DescLookupAlertModeWord, "AlertProperty", 1},
        {DescLookupAlertModeWord, "AlertOkApply", 2},
        {DescLookupAlertModeWord, "AlertDialog", 3},
        {DescLookupAlertModeWord, "Alert", 0xFFFF},
    };
    for (auto& c : cases) EXPECT_EQ(c.lookup(c.word), c.value) << c.word;
}

TEST_F(RuleLinesTest, ExclusiveLines)
{
    ParsePtr p = Parse("*Exclusive: { {VPD_IDC_FINISH_CHOICE_STAPLE Judge1 Judge2 Item1 Alert1 Transact1 Transact2 Judge3}\n"
                       "              {VPD_ConvertDevmode NULL NULL NULL NULL Transact9 NULL NULL} }\n"
                       "*Exclusive: { {NotAFeature NULL NULL NULL NULL NULL NULL NULL} {VPD_IDC_FINISH_CHOICE_SORT} }\n"
                       "*Exclusive: VPD_IDC_FINISH_CHOICE_PUNCH NULL\n"  // no brace: dropped, nothing kept
                       "*Judge 1: 1\n*Judge 2: 1\n*Judge 3: 1\n");
    std::vector<const RuleSet*> sets;
    for (const RuleSet* r = p->exclusives; r; r = r->next) sets.push_back(r);
    ASSERT_EQ(sets.size(), 4u);
    EXPECT_EQ(sets[0]->symbolId, 644);
    EXPECT_EQ(sets[0]->disableRef, 0x10001u);
    EXPECT_EQ(sets[0]->greyRef, 0x10002u);
    EXPECT_EQ(sets[0]->itemRef, 0x20001u);
    EXPECT_EQ(sets[0]->alertRef, 0x50001u);
    EXPECT_EQ(sets[0]->transactRef, 0x40001u);
    EXPECT_EQ(sets[0]->transact2Ref, 0x40002u);
    EXPECT_EQ(sets[0]->lockRef, 0x10003u);
    EXPECT_EQ(sets[1]->symbolId, 29);
    EXPECT_EQ(sets[1]->transactRef, 0x40009u);
    EXPECT_EQ(sets[2]->symbolId, 0);
    EXPECT_EQ(sets[3]->symbolId, 639) << "a short last entry keeps its other fields 0";
    EXPECT_EQ(sets[3]->disableRef, 0u);
    EXPECT_EQ(p->stats.refused, 1u);
}

// Lines of another kind between the rule lines do not disturb them, and a parse that runs out
// of memory at any allocation fails cleanly.
TEST_F(RuleLinesTest, OutOfMemoryAtEveryAllocation)
{
    const std::string text =
        std::string(kJudges) +
        "*Transact 1: { {Early Act} }\n*AlertAction 1: { {IDOKBUTTON Transact1 NULL NULL} }\n"
        "*Alert 1: { {Early VPD_NupOnMessage MB_ICONSTOP MB_OK AlertAtOnce AlertAction1} }\n"
        "*Exclusive: { {VPD_IDC_EDIT_CHOICE_DUPLEX Early NULL Options Alert1 Transact1 NULL NULL} }\n"
        "*CommandString 1: \"@PJL <0D0A>\"\n*CommandGroup: JobStart { Command : Early { Type : StringType 1 } }\n";
    static int budget;
    static int calls;
    DescSetAllocator(
        [](SIZE_T size) -> LPVOID {
            if (calls++ >= budget) return nullptr;
            return calloc(1, size);
        },
        [](LPVOID block) { free(block); });
    int n = 0;
    for (budget = 0;; budget++) {
        calls = 0;
        ParsePtr p = ParseText(text);
        if (p) break;
        ASSERT_LT(++n, 10000);
    }
    EXPECT_GT(budget, 20);
    DescSetAllocator(nullptr, nullptr);
}

// Long rule sections: lists keep line order when appended at their ends, the first line that
// gives a name or an id keeps it, and names and ids are found among thousands of lines.
TEST_F(RuleLinesTest, LongSectionsKeepOrderAndFirstDefinitions)
{
    const int n = 3000;
    std::string text;
    for (int i = 1; i <= n; i++) {
        const char* v = (i % 2) ? "1" : "0";
        text += "*Judge " + std::to_string(i) + "=J" + std::to_string(i) + ": VPD_IDC_EDIT_CHOICE_DUPLEX == " + v + "\n";
        text += "*Action " + std::to_string(i) + "=A" + std::to_string(i) + ": { {VPD_IDC_FINISH_CHOICE_SORT 1} }\n";
    }
    // A second Judge 5 and a second name J7: neither replaces the first.
    text += "*Judge 5=Again: VPD_IDC_EDIT_CHOICE_DUPLEX == 7\n";
    text += "*Judge 9000=J7: VPD_IDC_EDIT_CHOICE_DUPLEX == 8\n";
    text += "*Exclusive: { {VPD_IDC_EDIT_CHOICE_DUPLEX J2999 NULL NULL NULL NULL NULL J7} }\n";
    text += "*Exclusive: { {VPD_IDC_EDIT_CHOICE_DUPLEX J1 NULL NULL NULL NULL NULL NULL} }\n";
    ParsePtr p = Parse(text);
    ASSERT_TRUE(p);
    int judges = 0, last = 0;
    for (const JudgeRecord* j = p->judges; j; j = j->next, judges++) {
        if (judges < n) { EXPECT_EQ(j->id, last + 1); }
        last = j->id;
    }
    EXPECT_EQ(judges, n + 2);
    int actions = 0;
    for (const DescRuleList* a = p->actions; a; a = a->next) EXPECT_EQ(a->id, ++actions);
    EXPECT_EQ(actions, n);
    ASSERT_TRUE(p->exclusives && p->exclusives->next);
    EXPECT_EQ(p->exclusives->disableRef, 2999u);
    EXPECT_EQ(p->exclusives->lockRef, 7u);
    EXPECT_EQ(p->exclusives->next->disableRef, 1u);
    EXPECT_EQ(p->exclusives->next->next, nullptr);
    // Judge 5 is the first line with that id; 9000 is found as well.
    const ConditionOp* five = DescFindJudgeProgram(p.get(), 5);
    const JudgeRecord* first5 = p->judges;
    while (first5->id != 5) first5 = first5->next;
    EXPECT_EQ(five, first5->program);
    EXPECT_NE(DescFindJudgeProgram(p.get(), 9000), nullptr);
    EXPECT_EQ(DescFindJudgeProgram(p.get(), 9001), nullptr);
}
