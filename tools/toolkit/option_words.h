// The words of the settings as the tools list them (vplxprint --list, vplxctl devmode): each
// setting a user can set, its label and the text of each of its choices in the language
// library's words, the unit a number is stored in.
// The tables behind them are in option_words_tables.cpp.
#pragma once
#include "settings/context/context.h"
#include <string>
#include <utility>
#include <vector>

// Whether a user sets the devmode item: a public field an application's print dialog offers
// (with a description node, or the duplex and collate fields), or a private item behind a
// control of the property pages; not a capability or support flag of the model, nor an item
// the driver computes.
bool OptionWordsUserSets(DriverContext* ctx, const ItemDescriptor* d);
// The setting's label in the language library's words (its heading and its own label where
// the library splits them, "Binding margin - Across"); for a setting no summary shows, the words
// the pages show beside its control ("Output tray", "Staple - Position"); the key name when the
// library has neither.
std::string OptionWordsLabel(DriverContext* ctx, const ItemDescriptor* d);
// The text of one choice of a list setting (its description option code): a favourite or
// quality set by its name, a resolution in dpi, a picture by the text the page gives it, any
// other option by its string. Empty when the library has no text for it, or when the choice
// names a list entry that does not exist.
std::string OptionWordsChoice(DriverContext* ctx, const ItemDescriptor* d, UINT16 option);
// Whether the choice names an entry of the user's favourites or quality sets that is not there.
bool OptionWordsNamesNoEntry(DriverContext* ctx, const ItemDescriptor* d, UINT16 option);
// "On" or "Off" as the library words them.
std::string OptionWordsOnOff(DriverContext* ctx, bool on);
// The words of a public field without a description node that takes a few Windows values
// (dmDuplex, dmCollate): the values in order and their texts, the duplex field's by the binding
// it gives in the orientation (a dmOrientation value); false for any other item.
bool OptionWordsPublicChoices(DriverContext* ctx, const ItemDescriptor* d, short orientation,
                              std::vector<std::pair<LONG_PTR, std::string>>* out);
// The words of a stored value of a list setting or a public field: its choice's text (as
// OptionWordsChoice gives it) or the public field's; empty when there are none.
std::string OptionWordsOfStoredValue(DriverContext* ctx, const ItemDescriptor* d, LONG_PTR stored, short orientation);
// The unit a number setting is stored in ("1/1200 inch", "%", "pt"); NULL for a plain count.
const char* OptionWordsUnit(const ItemDescriptor* d);
