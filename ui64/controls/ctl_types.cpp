// The control-type table: one row per type in table order. A handler shared by several types
// appears in each of their rows; an empty slot is a point where the type does nothing.
#include "controls/ctl_types.h"
#include "controls/ctl_dispatch.h"
#include "controls/ctl_text.h"
#include "controls/ctl_buttons.h"
#include "controls/ctl_pictures.h"
#include "controls/ctl_scroll.h"
#include "controls/ctl_edits.h"
#include "controls/ctl_lists.h"

namespace {

// Columns: type, activate, init, refresh, command, message, window procedure.
const ControlTypeRow kControlTypes[CTL_TYPE_COUNT] = {
    {1, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},  // static text
    {2, CtlActivateCycleOption, NULL, CtlRefreshPicture, NULL, NULL, CtlCommonWndProc},  // picture
    {3, CtlActivateCycleOption, NULL, CtlRefreshIcon, NULL, NULL, CtlCommonWndProc},  // icon
    {4, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},  // group box
    {5, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},  // static text variant
    {6, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},  // static text variant
    {21, NULL, CtlInitButton, CtlRefreshStaticText, CtlButtonCommand, CtlButtonMessage, CtlButtonWndProc},  // owner-drawn push button
    {24, NULL, CtlInitLabelButton, CtlRefreshStaticText, CtlButtonCommand, CtlButtonMessage, CtlButtonWndProc},  // push button with a two-part label
    {22, CtlActivateCheck, NULL, CtlRefreshCheck, CtlCheckCommand, NULL, CtlCommonWndProc},  // check box
    {41, CtlActivateRadio, NULL, CtlRefreshRadio, CtlRadioCommand, NULL, CtlCommonWndProc},  // radio button
    {42, NULL, CtlInitList, CtlRefreshList, CtlListCommand, NULL, CtlCommonWndProc},  // list box
    {43, NULL, CtlInitCombo, CtlRefreshCombo, CtlComboCommand, NULL, CtlCommonWndProc},  // drop-down combo box
    {44, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},  // static text variant
    {45, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},  // static text variant
    {46, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},  // static text variant
    {47, NULL, CtlInitPictureList, NULL, CtlListCommand, CtlDrawPictureListItem, CtlCommonWndProc},  // owner-drawn picture list
    {48, NULL, CtlInitCombo, CtlRefreshWrittenCombo, CtlComboCommand, CtlDrawComboItem, CtlCommonWndProc},  // owner-drawn combo box
    {49, NULL, CtlInitPictureList, NULL, CtlListCommand, CtlCheckListMessage, CtlCommonWndProc},  // owner-drawn check list
    {50, NULL, CtlInitPresetList, NULL, CtlPresetListCommand, CtlDrawPresetListItem, CtlCommonWndProc},  // preset list
    {61, NULL, CtlInitTextEdit, CtlRefreshTextEdit, CtlTextEditCommand, NULL, CtlCommonWndProc},  // edit box
    {62, NULL, CtlInitTextEdit, CtlRefreshTextEdit, CtlTextEditCommand, NULL, CtlCommonWndProc},  // edit box variant
    {63, NULL, CtlInitNumEdit, CtlRefreshNumEdit, CtlNumEditCommand, CtlNumEditMessage, CtlCommonWndProc},  // numeric edit box
    {23, NULL, CtlInitSpin, CtlRefreshSpin, NULL, CtlSpinMessage, CtlCommonWndProc},  // spin (vertical scroll bar)
    {64, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},  // static text variant
    {65, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},  // static text variant
    {81, NULL, CtlInitSpin, CtlRefreshSpin, NULL, CtlSpinMessage, CtlCommonWndProc},  // spin (vertical scroll bar)
    {82, NULL, CtlInitScrollBar, CtlRefreshScrollBar, NULL, CtlScrollBarMessage, CtlCommonWndProc},  // horizontal scroll bar
    {83, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},  // static text variant
    {84, NULL, CtlInitScrollBar, CtlRefreshSlider, NULL, CtlScrollBarMessage, CtlCommonWndProc},  // slider with minus and plus buttons
    {85, NULL, CtlInitTrackbar, CtlRefreshTrackbar, NULL, CtlTrackbarMessage, CtlCommonWndProc},  // trackbar
    {101, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},  // static text variant
    {102, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},  // static text variant
    {104, NULL, CtlInitTab, NULL, NULL, CtlTabMessage, CtlCommonWndProc},  // tab control
    {105, NULL, CtlInitSettingsTree, NULL, NULL, CtlTreeMessage, CtlCommonWndProc},  // tree view
};

}  // namespace

const ControlTypeRow* CtlFindType(UINT16 controlType)
{
    for (const ControlTypeRow& row : kControlTypes)
        if (row.controlType == controlType) return &row;
    return NULL;
}

const ControlTypeRow* CtlTypeRows(INT32* count)
{
    if (count) *count = CTL_TYPE_COUNT;
    return kControlTypes;
}
