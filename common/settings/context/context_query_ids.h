// The query codes the feature modules answer (CtxQueryFeatureModules): the change kinds of the
// description's action lists passed on to the modules, and the codes the settings library, the
// pages and the modules send. Every sender and answering module takes the number from here.
#pragma once

enum {
    QUERY_ADJUST_MODE_NONE = 100,    // the adjustment mode choice gets no selection
    QUERY_ADJUST_BIND_TEXT = 101,    // bind the adjustment controls to the text column (+1 line art, +2 images)
    QUERY_ADJUST_SHOW_TEXT = 104,    // bind to the text column, then clear the mode and bind the intent (+1, +2 as above)
    QUERY_ADJUST_BIND_ALL = 107,     // bind the adjustment controls to the all-objects column
    QUERY_ADJUST_SHOW_ALL = 108,     // bind to the all-objects column, then clear the mode and bind the intent
    QUERY_ADJUST_SHOW_OBJECT = 109,  // show the column of the chosen object
    QUERY_ADJUST_BIND_INTENT = 110,  // clear the mode and bind the rendering-intent control
    QUERY_PROFILE_ADD = 111,         // add a colour profile
    QUERY_PROFILE_DELETE_SELECTED = 112,   // delete the selected colour profile
    QUERY_PROFILE_SAVE_SELECTED = 113,     // save the selected colour profile's entry
    QUERY_PROFILE_LOAD_FIRST = 114,        // 114-117: load the entry a matching setting holds
    QUERY_PROFILE_SAVE_FIRST = 118,        // 118-121: save into the entry a matching setting holds
    QUERY_PROFILE_SAVE_ALL_MODULES = 122,  // save the selected profile through every module
    QUERY_PROFILE_ADD_ALL_MODULES = 123,   // add a profile through every module
    QUERY_SIZE_BIND_PAPER = 200,           // bind the custom-size input controls to the paper size
    QUERY_SIZE_BIND_PRINT = 201,           // bind the custom-size input controls to the print size
    QUERY_SIZE_LENGTH_FIRST = 202,         // put the longer side of each custom size first
    QUERY_SIZE_PAPER_TRAY = 203,           // the default tray of the paper size
    QUERY_SIZE_OUTPUT_TRAY = 204,          // the default tray of the output paper size
    QUERY_SIZE_STORE_SLOT = 205,           // update the current custom-size slot
    QUERY_PARTIAL_DEVICE_QUERY = 250,      // a partial device query and a job-credential refresh
    QUERY_CHAPTER_ADD = 300,               // add chapters
    QUERY_CHAPTER_DELETE = 301,            // delete the selected chapter
    QUERY_CHAPTER_CLEAR = 302,             // clear the chapters
    QUERY_COVER_SYNC_FIRST = 303,          // 303-307: one inserted-sheet media type to the others
    QUERY_COVER_SYNC_LAST = 307,           // the last of the media-type syncs
    QUERY_DENSITY_NONE = 308,              // the density choice gets no selection
    QUERY_QUALITY_APPLY_SET = 310,         // apply the chosen quality set
    QUERY_QUALITY_SET_NAME = 311,          // reload the active quality set's name
    QUERY_INIT_LOCK_INFO = 312,            // the administrator-limit module copies the locked values
    QUERY_STAMP_LOCK_FIRST = 318,          // 318-322: load a locked watermark
    QUERY_STAMP_LOCK_LAST = 322,           // the last locked watermark
    QUERY_PRINTER_DEFAULTS = 323,          // the administrator's printer defaults
    QUERY_LAST_COMMAND_ALERT = 324,        // the alert of the last command
    QUERY_QUALITY_SAVE_SET = 325,          // save the quality set
    QUERY_DOCUMENT_APPLY = 326,   // a sheet of document settings applies; the administrator limits keep the print type
    QUERY_STORE_WATERMARK = 327,  // store the watermark
    QUERY_SHEET_CYCLE = 901,      // the separation-sheet cycle
    QUERY_SETTING_FIRST = 10000,  // BF_vdmMachineID: 10000-11976, one code a setting (the locked default)
    QUERY_SETTING_LAST = 11976,   // BF_wdmMedia16NameCharSet, the last of the setting codes
};
