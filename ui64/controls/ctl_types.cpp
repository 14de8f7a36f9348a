// The control-type table: one row per type in table order. A handler shared by several types
// appears in each of their rows; an empty slot is a point where the type does nothing.
#include "controls/ctl_types.h"
#include "controls/ctl_type_ids.h"
#include "controls/ctl_buttons.h"
#include "controls/ctl_pictures.h"
#include "controls/ctl_scroll.h"
#include "controls/ctl_dispatch.h"
#include "controls/ctl_text.h"
#include "controls/ctl_edits.h"
#include "controls/ctl_lists.h"

namespace {

// Columns: type, activate, init, refresh, command, message, window procedure.
const ControlTypeRow kControlTypes[CTL_TYPE_COUNT] = {
    {CTL_TYPE_STATIC_TEXT, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},
    {CTL_TYPE_PICTURE, CtlActivateCycleOption, NULL, CtlRefreshPicture, NULL, NULL, CtlCommonWndProc},
    {CTL_TYPE_ICON, CtlActivateCycleOption, NULL, CtlRefreshIcon, NULL, NULL, CtlCommonWndProc},
    {CTL_TYPE_GROUP_BOX, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},
    {CTL_TYPE_STATIC_TEXT_5, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},
    {CTL_TYPE_STATIC_TEXT_6, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},
    {CTL_TYPE_BUTTON, NULL, CtlInitButton, CtlRefreshStaticText, CtlButtonCommand, CtlButtonMessage, CtlButtonWndProc},
    {CTL_TYPE_LABEL_BUTTON, NULL, CtlInitLabelButton, CtlRefreshStaticText, CtlButtonCommand, CtlButtonMessage,
     CtlButtonWndProc},
    {CTL_TYPE_CHECK_BOX, CtlActivateCheck, NULL, CtlRefreshCheck, CtlCheckCommand, NULL, CtlCommonWndProc},
    {CTL_TYPE_RADIO, CtlActivateRadio, NULL, CtlRefreshRadio, CtlRadioCommand, NULL, CtlCommonWndProc},
    {CTL_TYPE_LIST_BOX, NULL, CtlInitList, CtlRefreshList, CtlListCommand, NULL, CtlCommonWndProc},
    {CTL_TYPE_COMBO, NULL, CtlInitCombo, CtlRefreshCombo, CtlComboCommand, NULL, CtlCommonWndProc},
    {CTL_TYPE_STATIC_TEXT_44, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},
    {CTL_TYPE_STATIC_TEXT_45, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},
    {CTL_TYPE_STATIC_TEXT_46, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},
    {CTL_TYPE_PICTURE_LIST, NULL, CtlInitPictureList, NULL, CtlListCommand, CtlDrawPictureListItem, CtlCommonWndProc},
    {CTL_TYPE_DRAWN_COMBO, NULL, CtlInitCombo, CtlRefreshWrittenCombo, CtlComboCommand, CtlDrawComboItem, CtlCommonWndProc},
    {CTL_TYPE_CHECK_LIST, NULL, CtlInitPictureList, NULL, CtlListCommand, CtlCheckListMessage, CtlCommonWndProc},
    {CTL_TYPE_PRESET_LIST, NULL, CtlInitPresetList, NULL, CtlPresetListCommand, CtlDrawPresetListItem, CtlCommonWndProc},
    {CTL_TYPE_EDIT, NULL, CtlInitTextEdit, CtlRefreshTextEdit, CtlTextEditCommand, NULL, CtlCommonWndProc},
    {CTL_TYPE_EDIT_62, NULL, CtlInitTextEdit, CtlRefreshTextEdit, CtlTextEditCommand, NULL, CtlCommonWndProc},
    {CTL_TYPE_NUM_EDIT, NULL, CtlInitNumEdit, CtlRefreshNumEdit, CtlNumEditCommand, CtlNumEditMessage, CtlCommonWndProc},
    {CTL_TYPE_SPIN, NULL, CtlInitSpin, CtlRefreshSpin, NULL, CtlSpinMessage, CtlCommonWndProc},
    {CTL_TYPE_STATIC_TEXT_64, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},
    {CTL_TYPE_STATIC_TEXT_65, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},
    {CTL_TYPE_SPIN_81, NULL, CtlInitSpin, CtlRefreshSpin, NULL, CtlSpinMessage, CtlCommonWndProc},
    {CTL_TYPE_SCROLL_BAR, NULL, CtlInitScrollBar, CtlRefreshScrollBar, NULL, CtlScrollBarMessage, CtlCommonWndProc},
    {CTL_TYPE_STATIC_TEXT_83, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},
    {CTL_TYPE_SLIDER, NULL, CtlInitScrollBar, CtlRefreshSlider, NULL, CtlScrollBarMessage, CtlCommonWndProc},
    {CTL_TYPE_TRACKBAR, NULL, CtlInitTrackbar, CtlRefreshTrackbar, NULL, CtlTrackbarMessage, CtlCommonWndProc},
    {CTL_TYPE_STATIC_TEXT_101, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},
    {CTL_TYPE_STATIC_TEXT_102, NULL, NULL, CtlRefreshStaticText, NULL, NULL, CtlCommonWndProc},
    {CTL_TYPE_TAB, NULL, CtlInitTab, NULL, NULL, CtlTabMessage, CtlCommonWndProc},
    {CTL_TYPE_TREE, NULL, CtlInitSettingsTree, NULL, NULL, CtlTreeMessage, CtlCommonWndProc},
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
