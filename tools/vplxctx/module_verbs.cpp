// vplxctx's feature-module verbs.
#include "module_verbs.h"
#include <stdio.h>
#include <string.h>
#include "settings/items/items.h"
#include "features/cover_chapters.h"
#include "features/summary.h"
#include "tool_args.h"
#include "tool_text.h"
#include "settings/resources/res_string_ids.h"

static const char kTool[] = "vplxctx";

const char kModuleVerbUsage[] =
    "       vplxctx --printer NAME --chapters TEXT [--kind 0-3] [--tray N] [--print 0-2]\n"
    "       vplxctx --printer NAME --summary PAGE\n"
    "       vplxctx --printer NAME --query CODE\n"
    "       vplxctx --printer NAME --event CODE\n"
    "  --chapters adds the pages of TEXT (\"1,3-5,10\") to the chapter table of the context with\n"
    "  that kind, tray value and print mode and lists the table; --query sends a query code to\n"
    "  the feature modules and --event broadcasts an event with an empty record, and both name\n"
    "  the module that answered; --summary prints the settings summary of a page (1007, 1020,\n"
    "  4027 or 4032).\n";

static const char* const kModuleNames[] = {
    "presets",
    "stamps",
    "print quality and colour profiles",
    "custom paper size",
    "covers, slip sheets and chapters",
    "installed options",
    "font substitution",
    "settings summary",
    "administrator limits",
    "print type",
};

int ModuleVerbParse(int argc, char** argv, int* i, ModuleVerbArgs* a)
{
    const char* opt = argv[*i];
    struct {
        const char* name;
        long long* value;
        uint64_t max;
    } numbers[] = {{"--kind", &a->kind, 3}, {"--tray", &a->tray, 32767}, {"--print", &a->print, 2}};
    for (auto& n : numbers)
        if (!strcmp(opt, n.name)) {
            uint64_t v;
            const char* text = NULL;
            if (ToolOptionValue(kTool, argc, argv, i, n.name, &text) < 0) return -1;
            if (!ToolDecimalArg(kTool, n.name, text, 0, n.max, &v)) return -1;
            *n.value = (long long)v;
            return 1;
        }
    if (!strcmp(opt, "--chapters") || !strcmp(opt, "--query") || !strcmp(opt, "--event") || !strcmp(opt, "--summary")) {
        if (*i + 1 >= argc) {
            fprintf(stderr, "%s: %s needs a value\n", kTool, opt);
            return -1;
        }
        if (a->verb) {
            fprintf(stderr, "%s: %s and %s cannot be given together\n", kTool, a->verb, opt);
            return -1;
        }
        a->verb = opt;
        const char* value = argv[++*i];
        if (!strcmp(opt, "--chapters")) {
            a->text = value;
            return 1;
        }
        uint64_t v;
        bool summary = !strcmp(opt, "--summary");  // a page id; the codes may be hexadecimal
        if (summary ? !ToolDecimalArg(kTool, opt, value, 0, 65535, &v) : !ToolNumberArg(kTool, opt, value, 0, 65535, &v))
            return -1;
        a->code = (unsigned)v;
        return 1;
    }
    return 0;
}

static const char* WarningText(UINT warning)
{
    switch (warning) {
    case STR_WARN_CHAPTER_CHARS:
    case STR_WARN_CHAPTER_CHARS_ALT: return "the text holds a character other than a digit, \",\" or \"-\"";
    case STR_WARN_CHAPTER_SYNTAX: return "a range is malformed, a piece is empty or a page lies outside 1-30000";
    case STR_WARN_CHAPTER_FULL: return "the entries would exceed the chapter limit";
    case STR_WARN_CHAPTER_TRAYS: return "copy chapters would use more trays than the tray limit";
    case STR_WARN_CHAPTER_PRINT_TRAY: return "a print-2 chapter would share the tray of a print-1 chapter";
    case STR_WARN_CHAPTER_OVERLAP: return "a page or range overlaps an existing range";
    case STR_WARN_CHAPTER_COVER: return "a range starts at page 1 while the front cover is printed";
    default: return "the memory is missing";
    }
}

static int Summary(DriverContext* ctx, const ModuleVerbArgs& a)
{
    const PgSummaryList* list = NULL;
    for (const PgSummaryList* l = PgSummaryLists(); l->entries && !list; l++)
        if (l->pageId == a.code) list = l;
    if (!list) {
        fprintf(stderr, "%s: page %u has no settings summary (1007, 1020, 4027 and 4032 have one)\n", kTool, a.code);
        return TOOL_EXIT_USAGE;
    }
    std::u16string text(PG_SUMMARY_CHARS, u'\0');
    INT32 n = PgSummaryBuildText(ctx, list, text.data(), PG_SUMMARY_CHARS);
    text.resize(n > 0 ? (size_t)n : 0);
    printf("%s\n", ToolUtf8(text.c_str()).c_str());
    return TOOL_EXIT_OK;
}

static int Chapters(DriverContext* ctx, const ModuleVerbArgs& a)
{
    if (a.kind >= 0) ItemSetStoredValueById(ctx, ITEM_wdmChapterKind, (LONG_PTR)a.kind, NULL);
    if (a.tray >= 0) ItemSetStoredValueById(ctx, ITEM_wdmChapterTray, (LONG_PTR)a.tray, NULL);
    if (a.print >= 0) ItemSetStoredValueById(ctx, ITEM_wdmChapterPrint, (LONG_PTR)a.print, NULL);
    std::u16string text = ToolWide(a.text.c_str());
    UINT warning = 0;
    int rc = TOOL_EXIT_OK;
    if (PgCoverAddPageText(ctx, text.c_str(), &warning)) {
        fprintf(stderr, "%s: the chapters were not added: %s (message %u)\n", kTool, WarningText(warning), warning);
        rc = TOOL_EXIT_FAILED;
    }
    printf("chapters %d of %d, trays %d of %d\n", (int)PgCoverChapterCount(ctx), (int)PgCoverChapterMax(ctx),
           (int)ItemGetStoredValueById(ctx, ITEM_wdmChapterTrayNum, NULL), (int)PgCoverChapterTrayMax(ctx));
    for (INT32 i = 0;; i++) {
        ChapterRecord* r = PgCoverChapterRecord(ctx, i);
        if (!r) break;
        WCHAR range[PG_CHAPTER_RANGE_CHARS + 1] = {0};
        memcpy(range, r->range, sizeof r->range);
        printf("%3d page %5d kind %u tray %5d print %u%s%s\n", (int)i + 1, (int)r->page, (unsigned)r->kind, (int)r->tray,
               (unsigned)r->print, range[0] ? " range " : "", ToolUtf8(range).c_str());
    }
    return rc;
}

// Calls the query or event callbacks of the context's module list in table order, as the
// broadcast does, and reports the row that answered.
static int Broadcast(DriverContext* ctx, const ModuleVerbArgs& a)
{
    FeatureModuleList* list = ctx->work ? ctx->work->featureModules : NULL;
    if (!list) {
        fprintf(stderr, "%s: the context has no feature modules\n", kTool);
        return TOOL_EXIT_FAILED;
    }
    bool query = !strcmp(a.verb, "--query");
    UINT64 record[8] = {0};
    int answered = -1;
    for (INT16 i = 0; i < list->count && answered < 0; i++) {
        FeatureModuleRow* r = &list->rows[i];
        INT32 got = query ? (r->query ? r->query(ctx, (UINT16)a.code, r->privateData, (LONG_PTR)i * (LONG_PTR)sizeof *r) : 0)
                          : (r->event ? r->event(ctx, a.code, record, r->privateData) : 0);
        if (got) answered = i;
    }
    printf("%s %u: ", query ? "query" : "event", a.code);
    if (answered < 0) printf("no module answered\n");
    else printf("answered by row %d (%s)\n", answered, answered < 10 ? kModuleNames[answered] : "?");
    if (!query)
        printf("record %llu %llu %llu\n", (unsigned long long)record[0], (unsigned long long)record[1],
               (unsigned long long)record[2]);
    return TOOL_EXIT_OK;
}

int ModuleVerbRun(DriverContext* ctx, const ModuleVerbArgs& a)
{
    if (!a.verb) return TOOL_EXIT_OK;
    if (!strcmp(a.verb, "--chapters")) return Chapters(ctx, a);
    if (!strcmp(a.verb, "--summary")) return Summary(ctx, a);
    return Broadcast(ctx, a);
}
