// Command strings and header templates: the golden dump of a fixture with every rule and
// template form, and the edge cases of template text. The expected dump is written by hand
// from the description file's rules: fixtures/rules.md gives, for every line of it, the
// fixture line and the rule it follows, and marks the lines where this driver keeps a rule of
// its own. Nothing writes it from the parser's output.
#include "rules_fixture.h"
#include "settings/tables/name_tables.h"
#include "description/desc_templates.h"

class TemplatesTest : public RulesTest {
protected:
    ParsePtr Parse(const std::string& text)
    {
        ParsePtr p = ParseText(text);
        EXPECT_TRUE(p != nullptr);
        return p;
    }
    static std::vector<const TemplateNode*> Nodes(const TemplateNode* n)
    {
        std::vector<const TemplateNode*> out;
        for (; n; n = n->next) out.push_back(n);
        return out;
    }
    static const TemplateRecord* Slot(const DescParseState* s, int slot) { return s->header->templates[slot]; }
};

TEST_F(TemplatesTest, GoldenDump)
{
    DescRuleLookup named = kFixtureRuleLookup;
    named.findSymbolOfItem = TblFindFirstSymbolOfItem;
    DescSetRuleLookup(&named);
    const std::string input = ReadFile(VPLX_FIXTURE_DIR "/rules.vpd");
    ASSERT_FALSE(input.empty());
    ParsePtr p = Parse(input);
    ASSERT_TRUE(p);
    const std::string want = ReadFile(VPLX_FIXTURE_DIR "/rules.dump");
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(Dump(p.get()), want);
}

TEST_F(TemplatesTest, FixtureTrees)
{
    ParsePtr p = Parse(ReadFile(VPLX_FIXTURE_DIR "/rules.vpd"));
    ASSERT_TRUE(p);
    // JobStart: strings 1 and 2, the conditional part, string 42 (no such text), string 3.
    const TemplateRecord* job = Slot(p.get(), DESC_TPL_JOBSTART);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->conditionId, 0u);
    EXPECT_EQ(job->elseFirst, nullptr);
    auto top = Nodes(job->thenFirst);
    ASSERT_EQ(top.size(), 5u);
    EXPECT_EQ(top[0]->kind, (UINT64)DESC_TNODE_STRING);
    EXPECT_EQ(top[0]->string.length, 1u);
    EXPECT_EQ(top[0]->string.text, nullptr);
    EXPECT_EQ(top[2]->kind, (UINT64)DESC_TNODE_COMMAND);
    EXPECT_EQ(top[3]->string.length, 42u);
    EXPECT_EQ(DescFindCommandString(p.get(), 42), nullptr);
    EXPECT_EQ(top[4]->string.length, 3u);
    // DuplexOn {...} ElseIf Hi {...} ElseIf Judge7 {...} Else {...}: each ElseIf is the else
    // branch of the one before, holding one Command node.
    const TemplateRecord* c1 = top[2]->command;
    EXPECT_EQ(c1->conditionId, 1u);
    auto c1then = Nodes(c1->thenFirst);
    ASSERT_EQ(c1then.size(), 2u);
    EXPECT_EQ(c1then[0]->kind, (UINT64)DESC_TNODE_GROUP);
    EXPECT_EQ(c1then[0]->group.featureKey, 615);
    EXPECT_EQ(c1then[1]->command->conditionId, 2u);
    auto c1else = Nodes(c1->elseFirst);
    ASSERT_EQ(c1else.size(), 1u);
    const TemplateRecord* c2 = c1else[0]->command;
    EXPECT_EQ(c2->conditionId, 3u);
    EXPECT_EQ(Nodes(c2->thenFirst)[0]->group.featureKey, 58);
    const TemplateRecord* c3 = c2->elseFirst->command;
    // "a Judge reference gives its number": Judge 7's line is refused, the number stays and the
    // image finds no Judge for it (the then-branch always applies).
    EXPECT_EQ(c3->conditionId, 7u);
    EXPECT_EQ(c3->thenFirst->kind, (UINT64)DESC_TNODE_FONT);
    ASSERT_TRUE(c3->elseFirst);
    EXPECT_EQ(c3->elseFirst->group.featureKey, 615);
    EXPECT_EQ(c3->elseFirst->group.subKey, 2);
    EXPECT_EQ(c3->elseFirst->next, nullptr);

    // PageStart with a negative sub-key.
    ASSERT_TRUE(Slot(p.get(), DESC_TPL_PAGESTART));
    EXPECT_EQ(Slot(p.get(), DESC_TPL_PAGESTART)->thenFirst->group.subKey, -1);
    // PageEnd: a NULL condition always applies and its Else is not recognised; "Else" then
    // ends the outer branch.
    const TemplateRecord* pageEnd = Slot(p.get(), DESC_TPL_PAGEEND);
    ASSERT_TRUE(pageEnd);
    auto pe = Nodes(pageEnd->thenFirst);
    ASSERT_EQ(pe.size(), 1u);
    EXPECT_EQ(pe[0]->command->conditionId, 0u);
    EXPECT_EQ(pe[0]->command->elseFirst, nullptr);
    // DocReset has the slot between JobEnd and PageStart (header +15896).
    EXPECT_EQ(offsetof(DescImageHeader, templates) + DESC_TPL_DOCRESET * sizeof(void*), 15896u);
    ASSERT_TRUE(Slot(p.get(), DESC_TPL_DOCRESET));
    EXPECT_EQ(Slot(p.get(), DESC_TPL_DOCRESET)->thenFirst->kind, (UINT64)DESC_TNODE_FONT);
    // The later JobEnd replaces the earlier; "Type:" skips to the colon of the next item.
    auto je = Nodes(Slot(p.get(), DESC_TPL_JOBEND)->thenFirst);
    ASSERT_EQ(je.size(), 1u);
    EXPECT_EQ(je[0]->string.length, 3u);

    // Command strings: the empty one is dropped; the NUL bytes of a text are kept.
    std::vector<int> numbers;
    for (const CommandStringNode* c = p->commandStrings; c; c = c->next) numbers.push_back(c->number);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 0, 1}));
    const CommandStringNode* five = DescFindCommandString(p.get(), 5);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->length, 18);
    EXPECT_EQ(std::string(five->text, five->length), std::string("\0holds NUL bytes\0\0", 18));
    EXPECT_EQ(std::string(DescFindCommandString(p.get(), 1)->text), "\x1B%-12345X@PJL \r\n");
    EXPECT_EQ(p->stats.refused, 3u) << "the empty command string, Judge 6 (one value before its \"!\") and Judge 7";
}

TEST_F(TemplatesTest, EdgeCases)
{
    struct Case {
        const char* name;
        std::string group;  // value of a CommandGroup line for JobStart
        const char* dump;   // the template's dump, "" for no template
    } cases[] = {
        {"empty body", "JobStart { }", ""},
        {"no brace", "JobStart Type : FontType", ""},
        {"brace right after the word", "JobStart{ Type : FontType }", ""},
        {"brace right after the word, another later", "JobStart{ x } { Type : FontType }",
         "template JobStart\n  always:\n    device-fonts\n"},
        {"word that is no kind word ends the branch", "JobStart { Type : FontType Other : x Type : FontType }",
         "template JobStart\n  always:\n    device-fonts\n"},
        {"StringType 0 adds nothing", "JobStart { Type : StringType 0 }", ""},
        {"unknown type word", "JobStart { Type : Strange Type : FontType }",
         "template JobStart\n  always:\n    device-fonts\n"},
        {"a number after an unknown type word ends the branch", "JobStart { Type : Strange 1 Type : FontType }", ""},
        {"Command without brace", "JobStart { Command : Judge1 Type : FontType }",
         "template JobStart\n  always:\n    device-fonts\n"},
        {"Command with an empty body", "JobStart { Command : Judge1 { } Type : FontType }",
         "template JobStart\n  always:\n    device-fonts\n"},
        // "A Command item whose condition word is NULL or names no Judge has condition 0, so its
        // then-branch always applies and an else part after it is not recognised": "Else" is
        // then no kind word and ends the outer branch.
        {"Command with an unknown Judge name",
         "JobStart { Command : Unknown { Type : FontType } Else { Type : StringType 1 } }",
         "template JobStart\n  always:\n    always:\n      device-fonts\n"},
        {"Command with a reference of another kind",
         "JobStart { Command : Item3 { Type : FontType } Else { Type : StringType 1 } }",
         "template JobStart\n  always:\n    always:\n      device-fonts\n"},
        {"Command with a Judge number no line defines keeps its else part",
         "JobStart { Command : Judge40 { Type : FontType } Else { Type : StringType 1 } }",
         "template JobStart\n  always:\n    if Judge40:\n      device-fonts\n    else:\n      string 1 (no such command string)\n"},
        {"Else only", "JobStart { Command : Judge2 { } Else { Type : FontType } }",
         "template JobStart\n  always:\n    if Judge2:\n    else:\n      device-fonts\n"},
        {"brace ends the condition word", "JobStart { Command : Judge2{ Type : FontType } }",
         "template JobStart\n  always:\n    if Judge2:\n      device-fonts\n"},
        {"GroupType name ended by the brace", "JobStart { Type : GroupType VPD_PrintQuality}",
         "template JobStart\n  always:\n    group VPD_PrintQuality (58)\n"},
        {"GroupType at a line end takes no number", "JobStart { Type : GroupType VPD_PrintQuality\r\n 5 }",
         "template JobStart\n  always:\n    group VPD_PrintQuality (58)\n"},
        {"GroupType with blanks before the line end", "JobStart { Type : GroupType VPD_PrintQuality  \n Type : FontType }",
         "template JobStart\n  always:\n    group VPD_PrintQuality (58)\n    device-fonts\n"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParsePtr p = Parse("*Judge 1: 1\n*Judge 2: 1\n*CommandGroup: " + c.group + "\n");
        ASSERT_TRUE(p);
        std::string dump = Dump(p.get());
        size_t at = dump.find("template ");
        std::string tpl = at == std::string::npos ? "" : dump.substr(at, dump.find("lines ") - at);
        EXPECT_EQ(tpl, c.dump);
    }
}

// Command items nested deeper than the limit add no node, and the text after them is read as
// usual; an ElseIf chain counts one level per part.
TEST_F(TemplatesTest, NestingLimit)
{
    auto nested = [](int levels) {
        std::string s = "*CommandGroup: JobStart { ";
        for (int i = 0; i < levels; i++) s += "Command : Judge1 { ";
        s += "Type : FontType ";
        for (int i = 0; i < levels; i++) s += "} ";
        return s + "Type : StringType 1 }\n";
    };
    auto depthOf = [](const TemplateRecord* t) {
        int d = 0;
        for (const TemplateNode* n = t->thenFirst; n && n->kind == DESC_TNODE_COMMAND; n = n->command->thenFirst) d++;
        return d;
    };
    ParsePtr ok = Parse(nested(DESC_TEMPLATE_MAX_DEPTH));
    ASSERT_TRUE(ok && Slot(ok.get(), DESC_TPL_JOBSTART));
    EXPECT_EQ(depthOf(Slot(ok.get(), DESC_TPL_JOBSTART)), DESC_TEMPLATE_MAX_DEPTH);
    ParsePtr deep = Parse(nested(DESC_TEMPLATE_MAX_DEPTH + 1));
    ASSERT_TRUE(deep && Slot(deep.get(), DESC_TPL_JOBSTART));
    // The deepest Command is skipped with its body: the level above it is then empty, and so
    // on up, leaving only the string after them.
    auto nodes = Nodes(Slot(deep.get(), DESC_TPL_JOBSTART)->thenFirst);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->kind, (UINT64)DESC_TNODE_STRING);

    std::string chain = "*CommandGroup: JobStart { Command : Judge1 { Type : FontType } ";
    for (int i = 0; i < 200; i++) chain += "ElseIf : Judge1 { Type : FontType } ";
    chain += "Else { Type : FontType } Type : StringType 1 }\n";
    ParsePtr c = Parse(chain);
    ASSERT_TRUE(c && Slot(c.get(), DESC_TPL_JOBSTART));
    int parts = 0;
    const TemplateRecord* r = Slot(c.get(), DESC_TPL_JOBSTART)->thenFirst->command;
    for (; r; r = r->elseFirst ? r->elseFirst->command : nullptr) parts++;
    EXPECT_EQ(parts, DESC_TEMPLATE_MAX_DEPTH);
}
