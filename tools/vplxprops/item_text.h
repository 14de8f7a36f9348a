// How vplxprops shows a setting's value in its reports of what a page or a sheet changed.
#pragma once
#include <string>
#include "settings/context/context.h"

// The stored value of an item as text: a text item quoted (a secret one as its length only),
// any other item as its signed number (a bit item as its bit).
std::string PropsItemValueText(DriverContext* ctx, ItemDescriptor* row);
