// The rules and header templates of the default model: every line compiles with nothing
// dropped, every name and reference resolves, the rule sets say what the printer allows, and
// the templates give a complete PJL job header and trailer for the feature defaults.
#include "settings/tables/item_ids.h"
#include "rules_fixture.h"
#include <map>
#include "settings/tables/item_catalogue.h"
#include "settings/tables/name_tables.h"
#include "name_ids.h"
#include "description/desc_rules.h"

static const char* const kModelPath = VPLX_SOURCE_DIR "/models/VX95D171.vpd";

// Item values for the conditions: the feature defaults, with some settings changed.
struct Settings {
    const DescParseState* state;
    std::map<UINT16, UINT32> changed;
};

static UINT32 ItemValue(UINT16 itemId, void* user)
{
    auto* s = static_cast<Settings*>(user);
    auto it = s->changed.find(itemId);
    return it != s->changed.end() ? it->second : (UINT32)DescGetParsedDefault(s->state, itemId);
}

static UINT16 Symbol(const char* name) { return TestSymbolOf(name); }
static UINT16 ItemOf(const char* name) { return TestItemOf(name); }
static UINT16 Option(const char* name) { return TestOptionOf(name); }

// The value text of every line with the keyword, in file order; a value in braces runs to the
// brace that closes it.
static std::vector<std::string> LineValues(const std::string& text, const std::string& keyword)
{
    std::vector<std::string> out;
    size_t at = 0;
    const std::string start = "\n*" + keyword;
    while ((at = text.find(start, at)) != std::string::npos) {
        at += start.size();
        if (text[at] != ' ' && text[at] != ':') continue;
        size_t colon = text.find(':', at);
        size_t p = colon + 1;
        int depth = 0;
        bool quoted = false;
        std::string value;
        for (; p < text.size(); p++) {
            char c = text[p];
            if (!quoted && !depth && (c == '\r' || c == '\n')) break;
            if (c == '"') quoted = !quoted;
            if (!quoted && c == '{') depth++;
            if (!quoted && c == '}') depth--;
            value += c;
        }
        out.push_back(value);
    }
    return out;
}

// The fields of a braced list value: the words between the braces.
static std::vector<std::string> Fields(const std::string& value)
{
    std::vector<std::string> out;
    std::string word;
    for (char c : value + " ") {
        if (c == '{' || c == '}' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return out;
}

static const DescRuleList* FindList(const DescRuleList* list, UINT16 id)
{
    for (; list; list = list->next)
        if ((UINT16)list->id == id) return list;
    return nullptr;
}

class ModelRulesTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        if (IsSkipped()) return;
        text_ = ReadFile(kModelPath);
        ASSERT_FALSE(text_.empty());
        state_ = ParseText(text_, 1252);
        ASSERT_TRUE(state_);
    }
    const DescParseState* S() const { return state_.get(); }

    const ConditionOp* Judge(UINT64 ref) const { return ref ? DescFindJudgeProgram(S(), DESC_REF_ID(ref)) : nullptr; }
    const RuleSet* RuleSetOf(const char* feature) const
    {
        UINT16 id = Symbol(feature);
        for (const RuleSet* r = S()->exclusives; r; r = r->next)
            if (r->symbolId == id) return r;
        return nullptr;
    }
    bool Holds(const ConditionOp* program, Settings& s) const
    {
        if (!program) return false;
        UINT32 v = 0;
        EXPECT_TRUE(RunBalanced(program, ItemValue, &s, &v));
        return v != 0;
    }
    const FeatureNode* Feature(UINT16 key, INT16 subKey) const
    {
        for (const FeatureNode* n = S()->header->firstNode; n; n = n->next)
            if (n->key == key && (n->subKey == (UINT16)subKey || (n->type & DESC_TYPE_IDENTITY))) return n;
        return nullptr;
    }
    std::string Expand(const TemplateRecord* tpl, Settings& s) const;
    std::string ExpandList(const TemplateNode* n, Settings& s) const;

    std::string text_;
    ParsePtr state_;
};

// A small expander of the templates for the tests: the command of a feature's setting between
// its prefix and suffix, numbers scaled, command strings as they are; the device-font line is
// shown as "<fonts>".
std::string ModelRulesTest::ExpandList(const TemplateNode* n, Settings& s) const
{
    std::string out;
    for (; n; n = n->next) {
        switch (n->kind) {
        case DESC_TNODE_STRING: {
            const CommandStringNode* c = DescFindCommandString(S(), (INT32)n->string.length);
            EXPECT_TRUE(c) << "command string " << n->string.length;
            if (c) out.append(c->text, c->length - 1);
            break;
        }
        case DESC_TNODE_COMMAND: out += Expand(n->command, s); break;
        case DESC_TNODE_FONT: out += "<fonts>"; break;
        case DESC_TNODE_GROUP: {
            const FeatureNode* f = Feature(n->group.featureKey, n->group.subKey);
            EXPECT_TRUE(f) << "feature " << n->group.featureKey;
            if (!f) break;
            UINT32 value = ItemValue(f->itemId, &s);
            const char* text = nullptr;
            std::string number;
            switch (DescValueLayoutOf(f->type)) {
            case DESC_VALUE_LIST:
                for (const OptionRecord* o = (const OptionRecord*)DescNodeValue(f); o; o = o->next)
                    if ((UINT16)o->value == (UINT16)value) text = o->command;
                break;
            case DESC_VALUE_BOOLEAN: {
                auto* b = (const BooleanValueRecord*)DescNodeValue(f);
                text = value ? b->onCommand : b->offCommand;
                break;
            }
            case DESC_VALUE_NUMERIC: {
                auto* r = (const NumericValueRecord*)DescNodeValue(f);
                number = std::to_string((UINT64)value * (UINT16)r->quoted7 / (UINT16)r->quoted8);
                text = number.c_str();
                break;
            }
            default: break;  // string settings are empty by default
            }
            if (text) {
                if (f->commands && f->commands->first) out += f->commands->first;
                out += text;
                if (f->commands && f->commands->second) out += f->commands->second;
            }
            break;
        }
        }
    }
    return out;
}

std::string ModelRulesTest::Expand(const TemplateRecord* tpl, Settings& s) const
{
    if (!tpl) return "";
    const ConditionOp* condition = tpl->conditionId ? DescFindJudgeProgram(S(), (INT32)tpl->conditionId) : nullptr;
    EXPECT_TRUE(!tpl->conditionId || condition) << "Judge " << tpl->conditionId;
    bool then = !tpl->conditionId || Holds(condition, s);
    return ExpandList(then ? tpl->thenFirst : tpl->elseFirst, s);
}

TEST_F(ModelRulesTest, EveryRuleAndTemplateLineCompiles)
{
    EXPECT_EQ(S()->stats.malformed, 0u);
    EXPECT_EQ(S()->stats.refused, 0u);
    EXPECT_EQ(S()->stats.unresolved, 0u);
    auto count = [](auto* first) {
        size_t n = 0;
        for (auto* p = first; p; p = p->next) n++;
        return n;
    };
    EXPECT_EQ(count(S()->judges), LineValues(text_, "Judge").size());
    EXPECT_EQ(count(S()->items), LineValues(text_, "Item").size());
    EXPECT_EQ(count(S()->actions), LineValues(text_, "Action").size());
    EXPECT_EQ(count(S()->transacts), LineValues(text_, "Transact").size());
    EXPECT_EQ(count(S()->alertActions), LineValues(text_, "AlertAction").size());
    EXPECT_EQ(count(S()->alerts), LineValues(text_, "Alert").size());
    EXPECT_EQ(count(S()->exclusives), LineValues(text_, "Exclusive").size());
    EXPECT_EQ(count(S()->commandStrings), LineValues(text_, "CommandString").size());
    EXPECT_GE(count(S()->judges), 50u);
    for (const JudgeRecord* j = S()->judges; j; j = j->next) {
        EXPECT_EQ(DescValidateProgram(j->program), 1) << "Judge " << j->id;
        EXPECT_TRUE(RunBalanced(j->program, nullptr, nullptr, nullptr)) << "Judge " << j->id;
    }
}

// A condition name that is also a setting or value name would be read as that name.
TEST_F(ModelRulesTest, RuleNamesAreNoDriverNames)
{
    for (const char* keyword : {"Judge", "Item", "Action", "Transact", "AlertAction", "Alert"}) {
        size_t at = 0;
        const std::string start = std::string("\n*") + keyword + " ";
        while ((at = text_.find(start, at)) != std::string::npos) {
            at += start.size();
            size_t eq = text_.find('=', at), colon = text_.find(':', at);
            ASSERT_LT(eq, colon) << keyword << " line without a name at " << at;
            std::string name = text_.substr(eq + 1, colon - eq - 1);
            EXPECT_EQ(CtxFindSymbolByName(name.c_str()), nullptr) << name;
            EXPECT_EQ(CtxFindValueSymbolByName(name.c_str()), nullptr) << name;
        }
    }
}

// Every field that is not NULL names something: references name a line of their kind, names
// name a feature, an option, a button, a page, a control or a message.
TEST_F(ModelRulesTest, EveryReferenceAndNameResolves)
{
    auto checkRef = [&](const std::string& token, UINT64 ref, UINT32 kind) {
        if (token == "NULL") {
            EXPECT_EQ(ref, 0u);
            return;
        }
        ASSERT_NE(ref, 0u) << token;
        UINT16 id = DESC_REF_ID(ref);
        switch (kind) {
        case DESC_REF_JUDGE: EXPECT_TRUE(DescFindJudgeProgram(S(), id)) << token; break;
        case DESC_REF_ITEM: EXPECT_TRUE(FindList(S()->items, id)) << token; break;
        case DESC_REF_ACTION: EXPECT_TRUE(FindList(S()->actions, id)) << token; break;
        case DESC_REF_TRANSACT: EXPECT_TRUE(FindList(S()->transacts, id)) << token; break;
        case DESC_REF_ALERTACTION: EXPECT_TRUE(FindList(S()->alertActions, id)) << token; break;
        case DESC_REF_ALERT: EXPECT_TRUE(FindList(S()->alerts, id)) << token; break;
        }
    };
    // Items.
    {
        auto values = LineValues(text_, "Item");
        const DescRuleList* list = S()->items;
        for (auto& v : values) {
            auto f = Fields(v);
            auto e = Entries<OptionConditionEntry>(list);
            ASSERT_EQ(f.size(), e.size() * 4);
            for (size_t i = 0; i < e.size(); i++) {
                EXPECT_EQ(e[i]->optionValue, Option(f[4 * i].c_str()));
                checkRef(f[4 * i + 1], e[i]->disableRef, DESC_REF_JUDGE);
                checkRef(f[4 * i + 2], e[i]->greyRef, DESC_REF_JUDGE);
                checkRef(f[4 * i + 3], e[i]->lockRef, DESC_REF_JUDGE);
            }
            list = list->next;
        }
    }
    // Actions set settings the tables know, or open a page (a dialog template id of the pages:
    // 1001-1065 or 4001-4034) that the line names by its page symbol.
    for (const DescRuleList* l = S()->actions; l; l = l->next)
        for (auto* e : Entries<ActionEntry>(l)) {
            if (e->kind == DESC_ACTION_PAGE) {
                EXPECT_TRUE((e->id >= 1001 && e->id <= 1065) || (e->id >= 4001 && e->id <= 4034)) << "action " << l->id;
                continue;
            }
            EXPECT_EQ(e->kind, DESC_ACTION_ITEM);
            // The built-in functions (wdmBuiltInFunc) are asked of the feature modules, not set;
            // a page named without the pages' lookup (this reader has none) names no setting.
            if (e->id == ITEM_wdmBuiltInFunc) continue;
            if (e->id == 0 && text_.find("*Action " + std::to_string(l->id) + "=Open") != std::string::npos) continue;
            EXPECT_TRUE(TblFindStaticItemById(e->id)) << "action " << l->id;
        }
    // Transacts.
    {
        auto values = LineValues(text_, "Transact");
        const DescRuleList* list = S()->transacts;
        for (auto& v : values) {
            auto f = Fields(v);
            auto e = Entries<ActionGroupEntry>(list);
            ASSERT_EQ(f.size(), e.size() * 2);
            for (size_t i = 0; i < e.size(); i++) {
                checkRef(f[2 * i], e[i]->judgeRef, DESC_REF_JUDGE);
                checkRef(f[2 * i + 1], e[i]->actionRef, DESC_REF_ACTION);
            }
            list = list->next;
        }
    }
    // Answers.
    {
        auto values = LineValues(text_, "AlertAction");
        const DescRuleList* list = S()->alertActions;
        for (auto& v : values) {
            auto f = Fields(v);
            auto e = Entries<AlertAnswerEntry>(list);
            ASSERT_EQ(f.size(), e.size() * 4);
            for (size_t i = 0; i < e.size(); i++) {
                EXPECT_EQ(e[i]->answer, Symbol(f[4 * i].c_str()));
                checkRef(f[4 * i + 1], e[i]->transactRef, DESC_REF_TRANSACT);
                EXPECT_EQ(e[i]->pageId != 0, f[4 * i + 2] != "NULL") << f[4 * i + 2];
                EXPECT_EQ(e[i]->controlId != 0, f[4 * i + 3] != "NULL") << f[4 * i + 3];
            }
            list = list->next;
        }
    }
    // Alerts.
    {
        auto values = LineValues(text_, "Alert");
        const DescRuleList* list = S()->alerts;
        for (auto& v : values) {
            auto f = Fields(v);
            auto e = Entries<AlertEntry>(list);
            ASSERT_EQ(f.size(), e.size() * 6);
            for (size_t i = 0; i < e.size(); i++) {
                checkRef(f[6 * i], e[i]->judgeRef, DESC_REF_JUDGE);
                EXPECT_NE(e[i]->messageId, 0) << f[6 * i + 1];
                EXPECT_NE(e[i]->icon, DESC_WORD_UNKNOWN);
                EXPECT_NE(e[i]->buttons, DESC_WORD_UNKNOWN);
                EXPECT_NE(e[i]->mode, DESC_WORD_UNKNOWN);
                checkRef(f[6 * i + 5], e[i]->alertActionRef, DESC_REF_ALERTACTION);
            }
            list = list->next;
        }
    }
    // Rule sets: each for a feature of this model (or the named conversion set).
    {
        auto values = LineValues(text_, "Exclusive");
        const RuleSet* r = S()->exclusives;
        for (auto& v : values) {
            auto f = Fields(v);
            ASSERT_EQ(f.size(), 8u);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->symbolId, Symbol(f[0].c_str()));
            if (f[0] != "VPD_ConvertDevmode") { EXPECT_TRUE(Feature(r->symbolId, 0)) << f[0]; }
            checkRef(f[1], r->disableRef, DESC_REF_JUDGE);
            checkRef(f[2], r->greyRef, DESC_REF_JUDGE);
            checkRef(f[3], r->itemRef, DESC_REF_ITEM);
            checkRef(f[4], r->alertRef, DESC_REF_ALERT);
            checkRef(f[5], r->transactRef, DESC_REF_TRANSACT);
            checkRef(f[6], r->transact2Ref, DESC_REF_TRANSACT);
            checkRef(f[7], r->lockRef, DESC_REF_JUDGE);
            r = r->next;
        }
        EXPECT_EQ(r, nullptr);
    }
}

// What the rule sets allow, evaluated on the feature defaults with some settings changed.
TEST_F(ModelRulesTest, RuleSetsStateThePrintersLimits)
{
    enum Slot { DISABLE, GREY, LOCK };
    struct Case {
        const char* what;
        const char* feature;
        const char* option;  // nullptr: the feature itself
        Slot slot;
        std::vector<std::pair<const char*, const char*>> settings;  // setting name, value name or number
        bool holds;
    } cases[] = {
        {"tray 1 feeds A4", "VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_TRAY1", DISABLE, {}, false},
        {"tray 1 cannot feed A6",
         "VPD_IDC_PRESET_CHOICE_SOURCETRAY",
         "IDS_SOURCE_TRAY1",
         DISABLE,
         {{"VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A6"}},
         true},
        {"tray 1 cannot feed postcards",
         "VPD_IDC_PRESET_CHOICE_SOURCETRAY",
         "IDS_SOURCE_TRAY1",
         DISABLE,
         {{"VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_POSTCARD2"}},
         true},
        {"tray 1 cannot feed envelopes",
         "VPD_IDC_PRESET_CHOICE_SOURCETRAY",
         "IDS_SOURCE_TRAY1",
         DISABLE,
         {{"VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_ENVELOPE"}},
         true},
        {"the bypass tray feeds A6",
         "VPD_IDC_PRESET_CHOICE_SOURCETRAY",
         "IDS_SOURCE_MULTI",
         DISABLE,
         {{"VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_A6"}},
         false},
        {"tray 2 needs the feed unit", "VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_TRAY2", DISABLE, {}, true},
        {"tray 2 with the feed unit",
         "VPD_IDC_PRESET_CHOICE_SOURCETRAY",
         "IDS_SOURCE_TRAY2",
         DISABLE,
         {{"VPD_Option1Step", "1"}},
         false},
        {"tray 4 needs three feed units",
         "VPD_IDC_PRESET_CHOICE_SOURCETRAY",
         "IDS_SOURCE_TRAY4",
         DISABLE,
         {{"VPD_Option1Step", "1"}, {"VPD_Option1StepNum", "2"}},
         true},
        {"tray 4 with three feed units",
         "VPD_IDC_PRESET_CHOICE_SOURCETRAY",
         "IDS_SOURCE_TRAY4",
         DISABLE,
         {{"VPD_Option1Step", "1"}, {"VPD_Option1StepNum", "3"}},
         false},
        {"no automatic source for custom sizes",
         "VPD_IDC_PRESET_CHOICE_SOURCETRAY",
         "IDS_SOURCE_AUTO",
         DISABLE,
         {{"VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_FREESIZE_INPUT"}},
         true},
        {"duplex on plain paper", "VPD_IDC_EDIT_CHOICE_DUPLEX", nullptr, DISABLE, {}, false},
        {"no duplex on envelopes",
         "VPD_IDC_EDIT_CHOICE_DUPLEX",
         nullptr,
         DISABLE,
         {{"VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_ENVELOPE"}},
         true},
        {"no duplex on postcards",
         "VPD_IDC_EDIT_CHOICE_DUPLEX",
         nullptr,
         DISABLE,
         {{"VPD_IDC_PRESET_CHOICE_PAPERSIZE", "IDS_PAPERSIZE_POSTCARD2"}},
         true},
        {"no duplex without the unit", "VPD_IDC_EDIT_CHOICE_DUPLEX", nullptr, DISABLE, {{"VPD_OptionDuplex", "0"}}, true},
        {"binding grey while duplex is off", "VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", nullptr, GREY, {}, true},
        {"staple needs the finisher", "VPD_IDC_FINISH_CHOICE_STAPLE", nullptr, DISABLE, {}, true},
        {"staple with the finisher", "VPD_IDC_FINISH_CHOICE_STAPLE", nullptr, DISABLE, {{"VPD_OptionFin500", "1"}}, false},
        {"no staple on transparencies",
         "VPD_IDC_FINISH_CHOICE_STAPLE",
         nullptr,
         DISABLE,
         {{"VPD_OptionFin500", "1"}, {"VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_TRANSPARENCY"}},
         true},
        {"the stapling note without the finisher", "VPD_IDC_FINISH_STATIC_STAPLE_TERM", nullptr, DISABLE, {}, false},
        {"no stapling note with the finisher",
         "VPD_IDC_FINISH_STATIC_STAPLE_TERM",
         nullptr,
         DISABLE,
         {{"VPD_OptionFin500", "1"}},
         true},
        {"the stapling note for transparencies",
         "VPD_IDC_FINISH_STATIC_STAPLE_TERM",
         nullptr,
         DISABLE,
         {{"VPD_OptionFin500", "1"}, {"VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_TRANSPARENCY"}},
         false},
        {"no punching note with the finisher",
         "VPD_IDC_FINISH_STATIC_PUNCH_TERM",
         nullptr,
         DISABLE,
         {{"VPD_OptionFin500", "1"}},
         true},
        {"the staple position label needs the finisher", "VPD_IDC_FINISH_STATIC_STAPLE", nullptr, DISABLE, {}, true},
        {"the punch position label with the finisher",
         "VPD_IDC_FINISH_STATIC_PUNCH",
         nullptr,
         DISABLE,
         {{"VPD_OptionFin500", "1"}},
         false},
        {"folding needs the finisher", "VPD_IDC_FINISH_CHOICE_FOLDING", nullptr, DISABLE, {}, true},
        {"folding with the finisher", "VPD_IDC_FINISH_CHOICE_FOLDING", nullptr, DISABLE, {{"VPD_OptionFin500", "1"}}, false},
        {"the fold at the corner greyed while folding is off",
         "VPD_IDC_FOLDING_CHOICE_FOLD_CORNER",
         nullptr,
         GREY,
         {{"VPD_OptionFin500", "1"}},
         true},
        {"the colour balance greyed for a monochrome job",
         "VPD_IDC_USER_QUALITY_EDIT_COLORBALANCER",
         nullptr,
         GREY,
         {{"VPD_IDC_PRESET_CHOICE_COLOR", "IDS_MONO"}},
         true},
        {"sorting locked while stapling",
         "VPD_IDC_FINISH_CHOICE_SORT",
         nullptr,
         LOCK,
         {{"VPD_IDC_FINISH_CHOICE_STAPLE", "1"}},
         true},
        {"shift needs the finisher", "VPD_RADIOLIST_7", "IDC_SORT_RADIO_SHIFT", DISABLE, {}, true},
        {"1200 dpi on plain paper", "VPD_PrintQuality", "DMRESO_1200DPI", DISABLE, {}, false},
        {"no 1200 dpi on transparencies",
         "VPD_PrintQuality",
         "DMRESO_1200DPI",
         DISABLE,
         {{"VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_TRANSPARENCY"}},
         true},
        {"no 1200 dpi on labels",
         "VPD_PrintQuality",
         "DMRESO_1200DPI",
         DISABLE,
         {{"VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_SEAL"}},
         true},
        {"N-up without booklet", "VPD_IDC_EDIT_CHOICE_NUP", nullptr, DISABLE, {{"VPD_IDC_EDIT_CHOICE_DUPLEX", "1"}}, false},
        {"no N-up with booklet",
         "VPD_IDC_EDIT_CHOICE_NUP",
         nullptr,
         DISABLE,
         {{"VPD_IDC_EDIT_CHOICE_DUPLEX", "1"}, {"VPD_IDC_EDIT_STATIC_DUPLEX", "IDS_EDIT_BOOKLET_FLEFT"}},
         true},
        {"duplex binding is no booklet",
         "VPD_IDC_EDIT_CHOICE_NUP",
         nullptr,
         DISABLE,
         {{"VPD_IDC_EDIT_CHOICE_DUPLEX", "1"}, {"VPD_IDC_EDIT_STATIC_DUPLEX", "IDS_EDIT_DUPLEX_TOP"}},
         false},
        {"kept jobs need the hard disk", "VPD_IDC_PRESET_CHOICE_PRINTTYPE", "IDS_PRINTTYPE_SECURITY", DISABLE, {}, true},
        {"user id grey for normal jobs", "VPD_IDC_PRINTTYPE_EDIT_USERID", nullptr, GREY, {}, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s{S(), {}};
        for (auto& [name, value] : c.settings)
            s.changed[ItemOf(name)] = isdigit((unsigned char)value[0]) ? (UINT32)atoi(value) : Option(value);
        const RuleSet* r = RuleSetOf(c.feature);
        ASSERT_TRUE(r);
        UINT64 ref = 0;
        if (!c.option) {
            ref = c.slot == DISABLE ? r->disableRef : c.slot == GREY ? r->greyRef : r->lockRef;
        } else {
            const DescRuleList* items = FindList(S()->items, DESC_REF_ID(r->itemRef));
            ASSERT_TRUE(items);
            for (auto* e : Entries<OptionConditionEntry>(items))
                if (e->optionValue == Option(c.option) && !ref)
                    ref = c.slot == DISABLE ? e->disableRef : c.slot == GREY ? e->greyRef : e->lockRef;
        }
        EXPECT_EQ(Holds(Judge(ref), s), c.holds);
    }
}

// The first alert that holds and the settings its answer changes.
TEST_F(ModelRulesTest, AlertsExplainTheConflicts)
{
    struct Case {
        const char* what;
        const char* feature;
        std::vector<std::pair<const char*, const char*>> settings;
        const char* message;  // nullptr: no alert holds
        const char* answer;
        const char* changes;  // setting changed by that answer
        const char* to;       // its new value
    } cases[] = {
        {"staple without sorting",
         "VPD_IDC_FINISH_CHOICE_STAPLE",
         {{"VPD_IDC_FINISH_CHOICE_STAPLE", "1"}},
         "VPD_StaplePunchOnMessage",
         "IDOKBUTTON",
         "VPD_IDC_FINISH_CHOICE_SORT",
         "1"},
        {"staple refused",
         "VPD_IDC_FINISH_CHOICE_STAPLE",
         {{"VPD_IDC_FINISH_CHOICE_STAPLE", "1"}},
         "VPD_StaplePunchOnMessage",
         "IDCANCELBUTTON",
         "VPD_IDC_FINISH_CHOICE_STAPLE",
         "0"},
        {"sorted staple",
         "VPD_IDC_FINISH_CHOICE_STAPLE",
         {{"VPD_IDC_FINISH_CHOICE_STAPLE", "1"}, {"VPD_IDC_FINISH_CHOICE_SORT", "1"}},
         nullptr,
         nullptr,
         nullptr,
         nullptr},
        {"duplex envelope",
         "VPD_IDC_EDIT_CHOICE_DUPLEX",
         {{"VPD_IDC_EDIT_CHOICE_DUPLEX", "1"}, {"VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_ENVELOPE"}},
         "VPD_DuplexOnMessage",
         "IDOKBUTTON",
         "VPD_IDC_EDIT_CHOICE_DUPLEX",
         "0"},
        {"1200 dpi labels",
         "VPD_PrintQuality",
         {{"VPD_PrintQuality", "DMRESO_1200DPI"}, {"VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_SEAL"}},
         "VPD_ResoLockOn1200Message",
         "IDOKBUTTON",
         "VPD_PrintQuality",
         "DMRESO_600DPI"},
        {"envelope from tray 1",
         "VPD_IDC_PRESET_CHOICE_MEDIATYPE",
         {{"VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_ENVELOPE"},
          {"VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_TRAY1"}},
         "VPD_MediaTypeManualOnlyMessage",
         "IDOKBUTTON",
         "VPD_IDC_PRESET_CHOICE_SOURCETRAY",
         "IDS_SOURCE_MULTI"},
        {"envelope refused",
         "VPD_IDC_PRESET_CHOICE_MEDIATYPE",
         {{"VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_ENVELOPE"},
          {"VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_TRAY1"}},
         "VPD_MediaTypeManualOnlyMessage",
         "IDCANCELBUTTON",
         "VPD_IDC_PRESET_CHOICE_MEDIATYPE",
         "IDS_MEDIATYPE_AUTO"},
        {"envelope from the bypass tray",
         "VPD_IDC_PRESET_CHOICE_MEDIATYPE",
         {{"VPD_IDC_PRESET_CHOICE_MEDIATYPE", "IDS_MEDIATYPE_ENVELOPE"},
          {"VPD_IDC_PRESET_CHOICE_SOURCETRAY", "IDS_SOURCE_MULTI"}},
         nullptr,
         nullptr,
         nullptr,
         nullptr},
        {"N-up booklet",
         "VPD_IDC_EDIT_CHOICE_NUP",
         {{"VPD_IDC_EDIT_CHOICE_NUP", "1"},
          {"VPD_IDC_EDIT_CHOICE_DUPLEX", "1"},
          {"VPD_IDC_EDIT_STATIC_DUPLEX", "IDS_EDIT_BOOKLET_CTOP"}},
         "VPD_NupOnMessage",
         "IDNOBUTTON",
         "VPD_IDC_EDIT_STATIC_DUPLEX",
         "IDS_EDIT_DUPLEX_LEFT"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s{S(), {}};
        for (auto& [name, value] : c.settings)
            s.changed[ItemOf(name)] = isdigit((unsigned char)value[0]) ? (UINT32)atoi(value) : Option(value);
        const RuleSet* r = RuleSetOf(c.feature);
        ASSERT_TRUE(r);
        const AlertEntry* active = nullptr;
        for (auto* a : Entries<AlertEntry>(FindList(S()->alerts, DESC_REF_ID(r->alertRef))))
            if (!active && Holds(Judge(a->judgeRef), s)) active = a;
        if (!c.message) {
            EXPECT_EQ(active, nullptr);
            continue;
        }
        ASSERT_TRUE(active);
        EXPECT_EQ(active->messageId, Symbol(c.message));
        const AlertAnswerEntry* answer = nullptr;
        for (auto* a : Entries<AlertAnswerEntry>(FindList(S()->alertActions, DESC_REF_ID(active->alertActionRef))))
            if (a->answer == Symbol(c.answer)) answer = a;
        ASSERT_TRUE(answer);
        std::map<UINT16, INT32> set;
        for (auto* g : Entries<ActionGroupEntry>(FindList(S()->transacts, DESC_REF_ID(answer->transactRef))))
            if (!g->judgeRef || Holds(Judge(g->judgeRef), s))
                for (auto* e : Entries<ActionEntry>(FindList(S()->actions, DESC_REF_ID(g->actionRef))))
                    set[e->id] = e->value;
        UINT16 item = ItemOf(c.changes);
        ASSERT_TRUE(set.count(item));
        EXPECT_EQ(set[item], isdigit((unsigned char)c.to[0]) ? atoi(c.to) : (INT32)Option(c.to));
    }
}

// The conversion rule set repairs what a settings record of another version may hold.
TEST_F(ModelRulesTest, ConvertDevmodeRepairsConflicts)
{
    const RuleSet* r = RuleSetOf("VPD_ConvertDevmode");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->symbolId, 29);
    Settings s{S(), {}};
    s.changed[ItemOf("VPD_IDC_FINISH_CHOICE_STAPLE")] = 1;  // stapled, but no finisher
    s.changed[ItemOf("VPD_PrintQuality")] = Option("DMRESO_1200DPI");
    s.changed[ItemOf("VPD_IDC_PRESET_CHOICE_MEDIATYPE")] = Option("IDS_MEDIATYPE_TRANSPARENCY");
    s.changed[ItemOf("VPD_IDC_PRESET_CHOICE_PRINTTYPE")] = Option("IDS_PRINTTYPE_HOLD");  // no hard disk
    std::map<UINT16, INT32> set;
    for (auto* g : Entries<ActionGroupEntry>(FindList(S()->transacts, DESC_REF_ID(r->transactRef))))
        if (Holds(Judge(g->judgeRef), s))
            for (auto* e : Entries<ActionEntry>(FindList(S()->actions, DESC_REF_ID(g->actionRef)))) set[e->id] = e->value;
    std::map<UINT16, INT32> want = {
        {ItemOf("VPD_IDC_FINISH_CHOICE_STAPLE"), 0},
        {ItemOf("VPD_IDC_FINISH_CHOICE_SORT"), 1},
        {ItemOf("VPD_PrintQuality"), Option("DMRESO_600DPI")},
        {ItemOf("VPD_IDC_PRESET_CHOICE_PRINTTYPE"), Option("IDS_PRINTTYPE_NORMAL")},
        {ItemOf("VPD_IDC_PRESET_CHOICE_SOURCETRAY"), Option("IDS_SOURCE_MULTI")},
    };
    EXPECT_EQ(set, want);
}

// Every template item names something the expander can find at print time.
TEST_F(ModelRulesTest, TemplatesNameWhatTheModelHas)
{
    for (int slot = 0; slot < DESC_TPL_COUNT; slot++)
        ASSERT_TRUE(S()->header->templates[slot]) << DescTemplateSlotName(slot);
    std::vector<const TemplateNode*> todo;
    for (auto* t : S()->header->templates) {
        todo.push_back(t->thenFirst);
        todo.push_back(t->elseFirst);
    }
    int groups = 0;
    while (!todo.empty()) {
        const TemplateNode* n = todo.back();
        todo.pop_back();
        for (; n; n = n->next) {
            if (n->kind == DESC_TNODE_COMMAND) {
                EXPECT_TRUE(DescFindJudgeProgram(S(), (INT32)n->command->conditionId)) << n->command->conditionId;
                todo.push_back(n->command->thenFirst);
                todo.push_back(n->command->elseFirst);
            } else if (n->kind == DESC_TNODE_GROUP) {
                groups++;
                const FeatureNode* f = Feature(n->group.featureKey, n->group.subKey);
                ASSERT_TRUE(f) << n->group.featureKey;
                const SymbolRow* sym = CtxFindSymbolByCode(n->group.featureKey);
                ASSERT_TRUE(sym && sym->itemId);
                EXPECT_TRUE(TblFindStaticItemById(sym->itemId)) << sym->name;
                EXPECT_FALSE(f->type & DESC_TYPE_UNKNOWN) << sym->name;
            } else if (n->kind == DESC_TNODE_STRING) {
                EXPECT_TRUE(DescFindCommandString(S(), (INT32)n->string.length)) << n->string.length;
            }
        }
    }
    EXPECT_GE(groups, 20);
}

TEST_F(ModelRulesTest, JobHeaderAndTrailerForTheDefaults)
{
    Settings s{S(), {}};
    const std::string header = Expand(S()->header->templates[DESC_TPL_JOBSTART], s);
    EXPECT_EQ(header, "\x1B%-12345X@PJL \r\n"
                      "@PJL JOB \r\n"
                      "@PJL SET JOBTYPE = PRINT \r\n"
                      "@PJL SET COPIES = 1 \r\n"
                      "@PJL SET COLORSELECT = COLOR \r\n"
                      "@PJL SET RESOLUTION = 600 \r\n"
                      "@PJL SET ORIENTATION = PORTRAIT \r\n"
                      "@PJL SET APLPAGESIZE = A4 \r\n"
                      "@PJL SET TRAY = ALL \r\n"
                      "@PJL SET MEDIATYPE = PLAINORRECYCLED \r\n"
                      "@PJL SET DUPLEX = OFF \r\n"
                      "@PJL SET NUP = OFF \r\n"
                      "@PJL SET COLLATE = OFF \r\n"
                      "@PJL SET STAPLE = OFF \r\n"
                      "@PJL SET PUNCH = OFF \r\n"
                      "@PJL SET OUTBIN = STANDARD \r\n"
                      "@PJL SET TTFONT = SUBSTITUTE \r\n"
                      "<fonts>"
                      "@PJL ENTER LANGUAGE = VPLX \r\n");
    EXPECT_EQ(Expand(S()->header->templates[DESC_TPL_JOBEND], s), "\x1B%-12345X@PJL \r\n@PJL EOJ \r\n\x1B%-12345X");
    EXPECT_EQ(Expand(S()->header->templates[DESC_TPL_PAGESTART], s),
              "@PJL SET ORIENTATION = PORTRAIT \r\n@PJL SET APLPAGESIZE = A4 \r\n@PJL SET TRAY = ALL \r\n"
              "@PJL SET MEDIATYPE = PLAINORRECYCLED \r\n");
    EXPECT_NE(Expand(S()->header->templates[DESC_TPL_PAGEEND], s), "");
    EXPECT_EQ(Expand(S()->header->templates[DESC_TPL_DOCRESET], s), "\x1B%-12345X@PJL \r\n@PJL RESET \r\n\x1B%-12345X");
}

TEST_F(ModelRulesTest, JobHeaderFollowsTheSettings)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> settings;
        std::vector<const char*> lines;  // appear in this order
        std::vector<const char*> absent;
    } cases[] = {
        {"Z-folded at the corner",
         {{"VPD_OptionFin500", "1"},
          {"VPD_IDC_FINISH_CHOICE_FOLDING", "1"},
          {"VPD_RADIOLIST_34", "IDC_FOLDING_RADIO_FAN_Z"},
          {"VPD_IDC_FOLDING_CHOICE_FOLD_CORNER", "1"}},
         {"@PJL SET OUTBIN = ",
          "@PJL SET FOLD = ON \r\n@PJL SET FOLDTYPE = Z \r\n@PJL SET FOLDCORNER = ON \r\n@PJL SET TTFONT"},
         {"FOLDPUNCH"}},
        {"the fold's switches stay out while folding is off", {{"VPD_IDC_FOLDING_CHOICE_FOLD_CORNER", "1"}}, {}, {"FOLD"}},
        {"photo mode, colour matching and a brighter picture",
         {{"VPD_RADIOLIST_3", "IDC_PRINTQUALITY_RADIO_PHOTO"},
          {"VPD_IDC_USER_QUALITY_CHOICE_ICMPROGRAM", "1"},
          {"VPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS", "10"}},
         {"@PJL SET RENDERMODE = PHOTO \r\n", "@PJL SET COLORMATCHING = ON \r\n", "@PJL SET BRIGHTNESS = 10 \r\n"},
         {"CONTRAST", "SATURATION", "COLORBALANCE", "SCREEN", "PRINTERCOLORMATCHING"}},
        {"colour matching by the printer",
         {{"VPD_IDC_USER_QUALITY_CHOICE_PRINTERSIDE", "1"}},
         {"@PJL SET PRINTERCOLORMATCHING = ON \r\n"},
         {"@PJL SET COLORMATCHING"}},
        {"a halftone and a colour balance of their own",
         {{"VPD_IDC_USER_QUALITY_CHOICE_DITHERING", "IDS_DITHERING_PHOTO"},
          {"VPD_IDC_USER_QUALITY_EDIT_COLORBALANCEB", "5"}},
         {"@PJL SET SCREEN = PHOTO \r\n", "@PJL SET COLORBALANCEB = 5 \r\n"},
         {"RENDERMODE", "BRIGHTNESS", "COLORBALANCER"}},
        {"duplex with binding",
         {{"VPD_IDC_EDIT_CHOICE_DUPLEX", "1"}, {"VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE", "IDB_E_DUP_T_P"}},
         {"@PJL SET DUPLEX = ON \r\n", "@PJL SET BINDING = TOP \r\n", "@PJL SET BOOKLET = OFF \r\n"},
         {}},
        {"booklet",
         {{"VPD_IDC_EDIT_CHOICE_DUPLEX", "1"}, {"VPD_IDC_EDIT_STATIC_DUPLEX", "IDS_EDIT_BOOKLET_CRIGHT"}},
         {"@PJL SET DUPLEX = ON \r\n@PJL SET BOOKLET = ON \r\n"},
         {"BINDING"}},
        {"stapled and sorted",
         {{"VPD_IDC_FINISH_CHOICE_STAPLE", "1"},
          {"VPD_IDC_FINISH_CHOICE_SORT", "1"},
          {"VPD_IDC_FINISH_CHOICE_STAPLE_TYPE", "IDB_E_STP_2L_P"}},
         {"@PJL SET COLLATE = SORT \r\n", "@PJL SET SORTTYPE = STANDARD \r\n", "@PJL SET STAPLE = LEFT2 \r\n"},
         {"STAPLE = OFF"}},
        {"four pages per sheet",
         {{"VPD_IDC_EDIT_CHOICE_NUP", "1"}, {"VPD_IDC_EDIT_CHOICE_NUP_TYPE", "IDB_E_LAY_4A_P"}},
         {"@PJL SET NUP = 4IN1P1 \r\n"},
         {"NUP = OFF"}},
        {"toner save",
         {{"VPD_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE", "1"}},
         {"@PJL SET RESOLUTION = 600 \r\n@PJL SET ECONOMODE = ON \r\n@PJL SET ORIENTATION"},
         {}},
        {"secure job",
         {{"VPD_IDC_PRESET_CHOICE_PRINTTYPE", "IDS_PRINTTYPE_SECURITY"}, {"VPD_IDC_PRESET_EDIT_COPIES", "3"}},
         {"@PJL JOB \r\n@PJL SET JOBTYPE = SECURE \r\n", "@PJL SET COPIES = 3 \r\n"},
         {}},
        // Page separation and the job notices have no command of their own ("*VPD_PageSeparation
        // True: """): switching them adds no line to the job header.
        {"page separation", {{"VPD_PageSeparation", "1"}}, {}, {"PAGESEPARATION"}},
        {"the job notices",
         {{"VPD_IDC_UTILITY_CHOICE_NOTIFY_PRINTOUT", "1"}, {"VPD_IDC_UTILITY_CHOICE_NOTIFY_ERROR", "1"}},
         {},
         {"NOTIF", "PAGESEPARATION"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s{S(), {}};
        for (auto& [name, value] : c.settings)
            s.changed[ItemOf(name)] = isdigit((unsigned char)value[0]) ? (UINT32)atoi(value) : Option(value);
        std::string header = Expand(S()->header->templates[DESC_TPL_JOBSTART], s);
        size_t at = 0;
        for (const char* line : c.lines) {
            size_t found = header.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << "\n" << header;
            if (found != std::string::npos) at = found;
        }
        for (const char* text : c.absent) EXPECT_EQ(header.find(text), std::string::npos) << text;
        EXPECT_EQ(header.rfind("@PJL ENTER LANGUAGE = VPLX \r\n"), header.size() - 29);
    }
}
