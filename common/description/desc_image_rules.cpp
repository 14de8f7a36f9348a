// The rule area and the option area of a loaded description image, checked at their first use.
//
// Loading a cache file checks and relocates every record of its block but those of the rule
// area: the condition programs, the rule sets and their option conditions, actions, action
// groups, alert answers and alerts (the sections from the header's end to the printable areas),
// and whether each template's condition reaches a program's start; and those of the option
// area: the option records of the list kinds with their printable areas, tray paper arrays and
// font-table name arrays. They are most of the check's work and most processes use them only
// later, or only in part, so their check is put off until the first use of any of them. Until
// then both areas hold offsets, not addresses: the references into them from the rest of the
// image (a node's rule set and first option, the header's first rule set, a template's
// condition) are already addresses of a record start in the right section, but what they reach
// may be anything, so nothing of the two areas is followed except through the accessors below
// (DescNodeValue for the options). Each of them first runs DescImageRulesChecked, which checks
// and relocates both areas once (DescCheckImageRules, with the section table's bounds read
// again), then returns the field it was asked for. Everything the two areas lead to lies inside
// them or in the texts, which the load checked, so once their check passed every walk from them
// (a rule set's lists, a program's ops, an option list, a tray's papers) stays inside the block.
// A node finds its image through the offset the load wrote into it (imageOffset): a node of a
// parse state, or of a header made by hand, holds 0 there and is taken as it is.
//
// The state of the rule area is one 32-bit word of the image: the header's reserved field,
// which a cache file must hold as 0 (the load refuses anything else). 0 means "nothing to
// check", the state of every image built in this process and of any header made by hand (test
// and benchmark fixtures); the load of a cache file sets it to PENDING. The first caller moves
// it from PENDING to BUSY with one interlocked compare-exchange, checks, and publishes READY (0)
// or FAILED with an interlocked exchange; a caller that finds BUSY waits (yielding) for the
// end. The reads are acquire reads: a thread that sees READY sees every address the check wrote.
// An image may be shared by any number of threads and contexts; the check only ever writes the
// two areas, which nobody reads before READY, so the other threads' reads of the rest of the
// image never meet a write.
//
// A failed check leaves the two areas half converted: they are never followed again. The
// accessors give no rule area and no options (NULL, FALSE) and ERROR_FILE_CORRUPT as the last
// error; a template's expansion fails (so a print job reports the failure instead of writing
// a template whose condition is unknown), the lookups by name fail, a feature shows no
// options, and the next load of the
// description (DescLoadImageFromFile) takes the image out of the process list, deletes the
// cache file and parses the data file again.
#include "desc_image_kinds.h"

enum {
    RULES_READY = 0,    // checked, or never waiting
    RULES_PENDING = 1,  // loaded from a cache file, not checked yet
    RULES_BUSY = 2,     // a thread is checking
    RULES_FAILED = 3,   // the check failed: nothing of the rule area may be followed
};

static LONG volatile* StateOf(const DescriptionImage* image) { return (LONG volatile*)(UINT_PTR)&image->header.reserved; }

void DescMarkImageRulesPending(BYTE* block)
{
    InterlockedExchange((LONG volatile*)(block + offsetof(DescImageHeader, reserved)), RULES_PENDING);
}

BOOL DescImageRulesChecked(const DescriptionImage* image)
{
    if (!image) return FALSE;
    LONG volatile* state = StateOf(image);
    LONG s = ReadAcquire(state);
    if (s == RULES_READY) return TRUE;
    if (s == RULES_PENDING && InterlockedCompareExchange(state, RULES_BUSY, RULES_PENDING) == RULES_PENDING) {
        BOOL ok = DescCheckImageRules((BYTE*)(UINT_PTR)image);
        InterlockedExchange(state, ok ? RULES_READY : RULES_FAILED);
        s = ok ? RULES_READY : RULES_FAILED;
    } else {
        while ((s = ReadAcquire(state)) == RULES_BUSY) Sleep(0);
    }
    if (s == RULES_READY) return TRUE;
    SetLastError(ERROR_FILE_CORRUPT);
    return FALSE;
}

BOOL DescImageRulesFailed(const DescriptionImage* image) { return image && ReadAcquire(StateOf(image)) == RULES_FAILED; }

RuleSet* DescImageFirstRuleSet(const DescriptionImage* image)
{
    return DescImageRulesChecked(image) ? image->header.firstRuleSet : NULL;
}

RuleSet* DescImageNodeRules(const DescriptionImage* image, const FeatureNode* node)
{
    if (!node || !node->ruleSet) return NULL;
    return DescImageRulesChecked(image) ? node->ruleSet : NULL;
}

BOOL DescImageTemplateCondition(const DescriptionImage* image, const TemplateRecord* tpl, const ConditionProgram** condition)
{
    *condition = NULL;
    if (!tpl || !tpl->condition) return TRUE;
    if (!DescImageRulesChecked(image)) return FALSE;
    *condition = tpl->condition;
    return TRUE;
}

void* DescNodeValue(const FeatureNode* node)
{
    if (!node || !node->valueRecord) return NULL;
    if (!node->imageOffset || DescValueLayoutOf(node->type) != DESC_VALUE_LIST) return node->valueRecord;
    const DescriptionImage* image = (const DescriptionImage*)((const BYTE*)node - node->imageOffset);
    return DescImageRulesChecked(image) ? node->valueRecord : NULL;
}
