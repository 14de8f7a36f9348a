// Header templates and command strings of the model description. The graphics library
// expands the templates into the PJL text at job start, page start and page end:
//
//   *CommandString 1: "<1B>%-12345X@PJL <0D0A>"
//   *CommandGroup: JobStart {
//     Type : StringType 1
//     Type : GroupType VPD_IDC_PRESET_EDIT_COPIES
//     Command : DuplexOn { Type : GroupType VPD_IDC_EDIT_CHOICE_DUPLEX_TYPE } Else { Type : StringType 5 }
//     Type : FontType
//   }
//
// A template is a condition (a Judge, 0 = none) with a then-branch and an else-branch; each
// branch is a list of nodes: the commands of a feature's setting (GroupType), a command string
// (StringType), a conditional sub-template (Command, with ElseIf/Else parts) or the device-font
// line (FontType).
#pragma once
#include "desc_rules.h"

enum {
    DESC_TPL_WORD_JOBSTART = 1,
    DESC_TPL_WORD_JOBEND = 2,
    DESC_TPL_WORD_PAGESTART = 3,
    DESC_TPL_WORD_PAGEEND = 4,
    DESC_TPL_WORD_DOCRESET = 5,
};

enum {
    DESC_TNODE_GROUP = 1,    // the commands of a feature's current setting
    DESC_TNODE_STRING = 2,   // a command string
    DESC_TNODE_COMMAND = 3,  // a conditional sub-template
    DESC_TNODE_FONT = 4,     // the device-font line
};

// Node sizes by kind (the image keeps them).
#define DESC_TNODE_GROUP_SIZE 24
#define DESC_TNODE_STRING_SIZE 32
#define DESC_TNODE_COMMAND_SIZE 24
#define DESC_TNODE_FONT_SIZE 16

// Deepest nesting of Command items (an ElseIf counts as one level); deeper ones add no node.
#define DESC_TEMPLATE_MAX_DEPTH 32

typedef struct _TemplateNode TemplateNode;

struct _TemplateRecord {
    // During the parse the id of a Judge (0 = none); in the image its program (NULL = none).
    union {
        UINT64 conditionId;
        const ConditionOp* condition;
    };
    TemplateNode* thenFirst;
    TemplateNode* elseFirst;
};

// Only the fields of the node's kind are allocated (sizes above).
struct _TemplateNode {
    TemplateNode* next;
    UINT64 kind;
    union {
        struct {
            UINT16 featureKey;  // symbol id of the feature
            INT16 subKey;       // variant number, 0 = the base feature
            UINT32 reserved;
        } group;
        struct {
            // During the parse length holds the CommandString number and text is NULL; the
            // image holds the text and its length with the NUL.
            UINT64 length;
            char* text;
        } string;
        TemplateRecord* command;
    };
};

struct _CommandStringNode {
    struct _CommandStringNode* next;
    INT32 number;
    INT32 length;  // bytes of the text with its NUL
    char* text;    // decoded; may hold NUL bytes of its own
};

static_assert(sizeof(TemplateRecord) == 24 && offsetof(TemplateRecord, thenFirst) == 8 &&
                  offsetof(TemplateRecord, elseFirst) == 16,
              "TemplateRecord");
static_assert(offsetof(TemplateNode, kind) == 8 && offsetof(TemplateNode, group.featureKey) == 16 &&
                  offsetof(TemplateNode, group.subKey) == 18 && offsetof(TemplateNode, string.length) == 16 &&
                  offsetof(TemplateNode, string.text) == 24 && offsetof(TemplateNode, command) == 16 &&
                  sizeof(TemplateNode) == DESC_TNODE_STRING_SIZE,
              "TemplateNode");
static_assert(sizeof(CommandStringNode) == 24 && offsetof(CommandStringNode, length) == 12 &&
                  offsetof(CommandStringNode, text) == 16,
              "CommandStringNode");

VPLX_BEGIN_DECLS
int DescParseCommandString(DescParseState* state, DescLineTokens* tokens);
int DescParseCommandGroup(DescParseState* state, DescLineTokens* tokens);

const char* DescTemplateSlotName(int slot);

// The first CommandString with that number, or NULL.
const CommandStringNode* DescFindCommandString(const DescParseState* state, INT32 number);

// Frees the five header templates and the command strings of a parse state.
void DescFreeTemplateRecords(DescParseState* state);
VPLX_END_DECLS
