// The value of a setting as vplxprops reports it. See item_text.h.
#include "item_text.h"
#include <vector>
#include "settings/devmode/devmode_decode.h"
#include "settings/items/items.h"
#include "settings/tables/table_types.h"
#include "tool_text.h"

std::string PropsItemValueText(DriverContext* ctx, ItemDescriptor* row)
{
    UINT type = ITEM_TYPE(row->sizeType);
    if (type == ITYPE_TEXT || type == ITYPE_WTEXT || type == ITYPE_TEXT7 || type == ITYPE_WTEXT8) {
        std::vector<WCHAR> text(ItemStringCapacity(row) + 1, 0);
        ItemGetString(ctx, row, text.data());
        if (DmIsSecretItem((UINT16)row->id)) return ToolSecretText(std::char_traits<char16_t>::length(text.data()));
        return "\"" + ToolVisible(ToolUtf8(text.data())) + "\"";
    }
    return std::to_string((long long)ItemReadStoredValue(ctx, row));
}
