// Rule test support (see rules_fixture.h).
#include "rules_fixture.h"
#include <string>
#include <vector>

static const struct {
    const char* name;
    UINT16 id;
} kPages[] = {{"VPD_IDD_PRESET", 101}, {"VPD_IDD_BASIC", 102}, {"VPD_IDD_EDIT", 103}, {"VPD_IDD_FINISH", 104}};

static BOOL FixFindPage(LPCSTR name, UINT16* id)
{
    for (auto& p : kPages)
        if (!strcmp(p.name, name)) {
            *id = p.id;
            return TRUE;
        }
    return FALSE;
}

// The controls of a page are the control symbols named after it: VPD_IDD_FINISH holds the
// VPD_IDC_FINISH_... controls. A control's dialog id is its symbol id + 20000.
static BOOL FixFindControl(LPCSTR pageName, LPCSTR name, UINT16* id)
{
    const SymbolRow* s = DescGetNameLookup()->findSymbolByName(name);
    if (!s || strncmp(name, "VPD_IDC_", 8)) return FALSE;
    if (pageName) {
        if (strncmp(pageName, "VPD_IDD_", 8)) return FALSE;
        std::string prefix = std::string("VPD_IDC_") + (pageName + 8) + "_";
        if (strncmp(name, prefix.c_str(), prefix.size())) return FALSE;
    }
    *id = (UINT16)(s->symbolId + 20000);
    return TRUE;
}

static BOOL FixFindMessage(LPCSTR name, UINT16* id)
{
    const SymbolRow* s = DescGetNameLookup()->findSymbolByName(name);
    if (!s || s->symbolId < 351 || s->symbolId > 412) return FALSE;
    *id = s->symbolId;
    return TRUE;
}

const DescRuleLookup kFixtureRuleLookup = {FixFindPage, FixFindControl, FixFindMessage, nullptr};

void RulesTest::SetUp()
{
    DescTest::SetUp();
    DescSetNameLookup(nullptr);
    DescSetRuleLookup(&kFixtureRuleLookup);
    DescClearRuleNames();
}

void RulesTest::TearDown()
{
    DescClearRuleNames();
    DescSetRuleLookup(nullptr);
    DescTest::TearDown();
}

std::string Postfix(const ConditionOp* program)
{
    char* text = DescFormatProgramPostfix(program);
    std::string out = text ? text : "(none)";
    DescFreeBlock(text);
    return out;
}

std::string Infix(const ConditionOp* program)
{
    char* text = DescFormatProgramInfix(program);
    std::string out = text ? text : "(invalid)";
    DescFreeBlock(text);
    return out;
}

Compiled CompileExpression(DescParseState* state, const std::string& expression)
{
    std::vector<char> text(expression.begin(), expression.end());
    text.push_back(0);
    DescTokenBuffer token = {(UINT32)expression.size(), (UINT32)expression.size(), text.data(), 0};
    ConditionOp* program = DescCompileCondition(state, &token);
    Compiled c = {program != nullptr, program && DescValidateProgram(program) == 1, program ? Postfix(program) : ""};
    DescFreeBlock(program);
    return c;
}

bool RunBalanced(const ConditionOp* program, UINT32 (*itemValue)(UINT16, void*), void* user, UINT32* result)
{
    std::vector<UINT32> stack;
    for (const ConditionOp* op = program;; op++) {
        if (op->kind == DESC_OP_ITEM) {
            stack.push_back(itemValue ? itemValue(op->argument, user) : 0);
        } else if (op->kind == DESC_OP_CONST) {
            stack.push_back(op->argument);
        } else if (op->kind == DESC_OP_APPLY) {
            if (op->argument == DESC_OPR_END) {
                if (stack.empty()) return false;
                if (result) *result = stack.back();
                return true;
            }
            if (op->argument < 1 || op->argument > 9) continue;  // the evaluator skips it
            if (op->argument == DESC_OPR_NOT) {
                if (stack.empty()) return false;
                stack.back() = stack.back() == 0;
                continue;
            }
            if (stack.size() < 2) return false;
            UINT32 r = stack.back();
            stack.pop_back();
            UINT32 l = stack.back();
            UINT32 v = 0;
            switch (op->argument) {
            case DESC_OPR_EQ: v = l == r; break;
            case DESC_OPR_NE: v = l != r; break;
            case DESC_OPR_AND: v = l && r; break;
            case DESC_OPR_OR: v = l || r; break;
            case DESC_OPR_GT: v = l > r; break;
            case DESC_OPR_LT: v = l < r; break;
            case DESC_OPR_GE: v = l >= r; break;
            case DESC_OPR_LE: v = l <= r; break;
            }
            stack.back() = v;
        }
    }
}
