// The data of the installed options: the check list's rule rows and the tray key table.
#include "options_tables.h"
#include "settings/tables/item_ids.h"

static const OptSettingValue g_Off1Step[] = {{ITEM_vdm1StepOptionNum, 0}, {0, 0}};
static const OptSettingValue g_OffMemory[] = {{ITEM_vdmPrinterMemory, 605}, {0, 0}};

static const OptRuleRow OptionRuleTable[] = {
    {143, ITEM_vdmSourceOptionType1Step, 1, ITEM_vdm1StepOptionNum, 1, NULL, NULL, NULL, g_Off1Step, 1, 1},
    {144, ITEM_vdmSourceOptionType1Step, 1, ITEM_vdm1StepOptionNum, 2, NULL, NULL, NULL, g_Off1Step, 1, 1},
    {145, ITEM_vdmOutputOptionTypeHDD, 1, 0, 0, NULL, NULL, NULL, NULL, 0, 1},
    {609, ITEM_vdmPrinterMemory, 609, 0, 0, NULL, NULL, NULL, g_OffMemory, 0, 1},
    {613, ITEM_vdmPrinterMemory, 613, 0, 0, NULL, NULL, NULL, g_OffMemory, 0, 1},
    {617, ITEM_vdmPrinterMemory, 617, 0, 0, NULL, NULL, NULL, g_OffMemory, 0, 1},
    {0, 0, 0, 0, 0, NULL, NULL, NULL, NULL, 0, 0},
};

static const OptTrayKeyRow OptTrayKeyTable[] = {
    {0, 2},       {1, 3},      {2, 5},      {3, 6},      {25, 7},     {25, 169},   {27, 4},     {27, 618},   {28, 8},
    {25, 800},    {25, 801},   {29, 823},   {4, 439},    {5, 839},    {6, 837},    {3, 865},    {4, 866},    {16, 13260},
    {17, 13261},  {18, 13262}, {19, 13263}, {14, 13738}, {15, 13663}, {14, 13254}, {15, 13255}, {13, 13364}, {286, 13551},
    {299, 13552}, {1, 13624},  {2, 13625},  {3, 13626},  {4, 13627},  {0, 0},
};

const OptRuleRow* TblGetOptionRuleTable(UINT32) { return OptionRuleTable; }
const OptTrayKeyRow* OptGetTrayKeyTable(void) { return OptTrayKeyTable; }
