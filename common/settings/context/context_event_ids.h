// The events the driver sends the feature modules through CtxBroadcastEvent, by number. Every
// sender and every module's event callback takes the numbers from here; the records the events
// carry are declared beside their senders (context_event_records.h for the controls' events and the
// devmode's). No other file numbers an event.
#pragma once

enum {
    EVENT_ATTACH = 1,                  // the module list was built (no record)
    EVENT_DETACH = 2,                  // the module list is about to be freed (no record)
    EVENT_CONTROL_STATE = 3,           // {control, page, handled}: a module may decide a control's state
    EVENT_SETTING_SAVE = 4,            // {mode, setting row, skip}: a setting about to be saved in a pass
    EVENT_SETTING_LOAD = 5,            // {mode, setting row, skip}: a setting about to be loaded in a pass
    EVENT_SETTING_FILE_ITEM = 6,       // {setting row, answer}: a module may leave a setting out of a file
    EVENT_PAGE_PICTURE = 7,            // a page picture was drawn: previews may go over it
    EVENT_TRAY_SEPARATOR = 8,          // BidiTraySeparatorEvent
    EVENT_CHAPTER_TRAY = 9,            // BidiChapterTrayEvent
    EVENT_RESET_CHAPTERS = 10,         // the device trays are read again (no record)
    EVENT_SETTINGS_RELOADED = 11,      // settings were replaced in bulk (no record)
    EVENT_LOAD_DEFERRED = 12,          // INT64 in/out: the items loaded late, the load's result
    EVENT_QUALITY_RELOADED = 13,       // the quality settings were read again (no record)
    EVENT_HIDDEN_GESTURE = 14,         // {page, control}: the hidden gesture on a control
    EVENT_MODEL_LISTS_COPIED = 15,     // {flag}: the model's default lists were copied for the user
    EVENT_MODULE_TEXT = 16,            // {string id, text}: a module may rewrite a resource text
    EVENT_QUERY_NOW = 17,              // {owner, answer}: the device state flags changed
    EVENT_LOAD_PASS_DONE = 18,         // {storage class, mode}: a load pass ended
    EVENT_TRAY_DETAILS = 21,           // BidiAnswerEvent
    EVENT_BIDI_DECODED = 22,           // a device answer was decoded (no record)
    EVENT_SAVE_PASS_DONE = 23,         // {storage class, mode}: a save pass ended
    EVENT_TRANSFER_DONE = 24,          // {flags, file path}: a setting-file section was read or written
    EVENT_BUTTON_CLOSED = 25,          // {page, control, command id}: a page's button closed a dialog
    EVENT_HISTORY_PUSH = 26,           // the devmode was pushed onto the history (no record)
    EVENT_HISTORY_RESTORE = 27,        // the devmode was restored from the history (no record)
    EVENT_DOCUMENT_APPLIED = 28,       // the document page was applied (no record)
    EVENT_UNNAMED_PICTURE = 29,        // a picture control without control id was drawn
    EVENT_LIST_ALL_OPTIONS = 30,       // pointer-sized answer, preset to 0: non-zero lists every option
    EVENT_PROPOSE_VALUE = 32,          // DmValueEventData: a module may replace the value
    EVENT_LIST_ALL_TRAYS = 33,         // int answer, preset to 0: non-zero lists every tray
    EVENT_RESTORE_MATCHING = 34,       // the page: the remembered colour-matching modes come back
    EVENT_CLEAR_MATCHING = 35,         // the page: the remembered colour-matching modes are forgotten
    EVENT_QUALITY_CHANGED = 36,        // the quality settings or their profiles changed (no record)
    EVENT_DOCUMENT_ADJUST = 37,        // a document's settings were refreshed for printing (no record)
    EVENT_NUM_SHOW = 38,               // CtlValueEvent: refresh of a numeric edit, value out shown instead
    EVENT_NUM_TYPED = 39,              // CtlValueEvent: a numeric edit changed, the value as typed
    EVENT_NUM_COMPARE = 40,            // CtlValueEvent: a numeric edit loses the focus, value out to compare
    EVENT_NUM_STORE = 41,              // CtlValueEvent: a numeric edit loses the focus, the value to store
    EVENT_VALUE_RESTORED = 42,         // an alert put a setting's value back (no record)
    EVENT_SPIN_DISPLAY_POSITION = 43,  // CtlValueEvent: a display-unit spin moved
    EVENT_CUSTOM_SIZE_IN = 44,         // DmDevmodeEventData: a devmode with a user size arrived
    EVENT_CUSTOM_SIZE_OUT = 45,        // DmDevmodeEventData: the modules may give the devmode's user size
    EVENT_SPIN_RANGE = 46,             // CtlSpinRangeEvent: a module may give a spin's range
    EVENT_NODE_ACTIONS_RAN = 47,       // DlgNodeActionsEvent: the actions of a node of a page ran
    EVENT_INSTALL_DONE = 48,           // the install work ended (no record)
    EVENT_MODEL_DB_QUERY = 49,         // InstModelDbQuery: a module sets answer 1 to ask for the entry
    EVENT_NUM_INCH_MATCH = 51,         // CtlValueEvent: refresh in inches, flag out
    EVENT_MERGED = 52,                 // UINT64: the merge flags
    EVENT_DERIVED_REFRESHED = 53,      // the derived settings were computed again (no record)
    EVENT_PAPER_SIZE_CLASS = 54,       // INT64 size class (1 = small)
    EVENT_NUMERIC_STEP = 55,           // CtlValueEvent: an arrow key stepped a numeric edit
    EVENT_PICTURE_ADJUST = 56,         // per option: the first adjustment to draw a picture with
    EVENT_DRIVER_VERSION = 57,         // JobCredVersionEvent: a module may rewrite the driver-version text
    EVENT_SLIDER_REVERSED = 58,        // CtlValueEvent: value out non-zero when a slider runs right to left
    EVENT_PRESET_LOCKS = 59,           // the administrator's locks are written into the preset files
    EVENT_QUALITY_LOCKS = 60,          // the administrator's locks are written into the quality files
    EVENT_SAVE_STAMP_LOCKS = 61,       // the default settings were locked: the watermarks' locked copies
    EVENT_DELETE_STAMP_LOCKS = 62,     // the default settings are not locked: the copies are deleted
    EVENT_BUNDLE_PRESET_LOCKS = 63,    // the address of a bundle file's path: its preset locks stripped
    EVENT_BUNDLE_QUALITY_LOCKS = 64,   // the same for its quality locks
    EVENT_FORCE_QUERY = 65,            // the device is asked again at once
    EVENT_REFRESH_CONTROL = 66,        // {page, control}: a control is about to be refreshed
    EVENT_CONTROL_CHANGED = 67,        // {control}: a control's change took effect
};
