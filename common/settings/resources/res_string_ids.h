// The strings the driver's own code asks the language libraries for, by id. Every caller of the
// string loader, the message boxes and the progress window takes the ids it names from here, and
// so do the driver's tables of string ids; each id has one name. The ids of the strings the
// description names (options, labels, tips, alerts) come with the description and are not here.
// No other file numbers a string.
#pragma once

enum {
    // ---- the settings' own texts ----
    STR_FREE_SIZE_NAME_FIRST = 109,  // "User Size 1", the first custom size slot's name (one id a slot)
    STR_UNIT_MM = 153,               // "mm"
    STR_UNIT_INCH = 154,             // "inch"
    STR_UNNAMED_VALUE = 204,         // "Unnamed": a listed tray, media type or paper without a name
    STR_ON = 370,                    // "On": the on value of an on/off setting
    STR_OFF = 371,                   // "Off"
    STR_COPY_OF_PREFIX = 564,        // "Copy of ": put before a name the user did not give
    STR_CUSTOM_SIZE = 752,           // "Custom Size"
    STR_LABEL_SEPARATOR = 854,       // ": " between a tray label and its tray
    STR_APPLICATION_QUALITY = 922,   // "Application quality": the quality slot of the application
    STR_CUSTOM_PAGE_SIZE = 13379,    // "Custom Page Size"

    // ---- the file dialogs: their filters and titles ----
    STR_FILTER_SETTINGS_FILES = 376,   // "Settings Files (*.vsu)"
    STR_FILTER_BITMAP_FILES = 377,     // "Bitmap Files (*.bmp)"
    STR_FILTER_OVERLAY_FILES = 433,    // "Overlay Files (*.vpo)"
    STR_FILTER_COLOUR_PROFILES = 918,  // "Colour Profiles (*.vxm)"
    STR_FILTER_ALL_FILES = 920,        // "All Files (*.*)"
    STR_TITLE_CHOOSE_COLOUR_PROFILE = 917,
    STR_TITLE_OPEN_SETTINGS_FILE = 5002,
    STR_TITLE_MANAGE_SETTINGS_FILES = 5003,
    STR_TITLE_CHOOSE_STAMP_PICTURE = 5004,
    STR_TITLE_SAVE_OVERLAY_FILE = 5008,
    STR_TITLE_OPEN_OVERLAY_FILE = 5009,
    STR_TITLE_SAVE_SETTINGS_FILE = 5010,

    // ---- captions and titles of the dialogs ----
    STR_CAPTION_USER_SETTINGS = 5001,  // "User Settings"
    STR_TITLE_TEXT_WATERMARK = 5005,
    STR_TITLE_PICTURE_WATERMARK = 5006,
    STR_TITLE_OVERLAY_WATERMARK = 5007,
    STR_OPTIONS_HEADER_FIRST = 6001,  // "Tray": the first column header of the options list (one id a column)

    // ---- the chapter and cover lists ----
    STR_CHAPTER_KIND_COPY = 906,  // "Chapter (copy)"
    STR_CHAPTER_KIND_PAGE_BREAK = 907,
    STR_CHAPTER_KIND_BLANK_PAGE = 908,
    STR_CHAPTER_KIND_PAGE_RANGE = 13535,
    STR_CHAPTER_ONE_SIDED = 909,
    STR_CHAPTER_TWO_SIDED = 910,
    STR_CHAPTER_NOT_PRINTED = 915,
    STR_MARK_SLIP_SHEET_TRAY = 911,  // "(slip sheet tray)"
    STR_MARK_CHAPTER_TRAY1 = 912,
    STR_MARK_CHAPTER_TRAY2 = 913,
    STR_MARK_CHAPTER_TRAY3 = 914,
    STR_MARK_COVER_TRAY = 916,
    STR_MARK_REVERSE_COVER_TRAY = 919,

    // ---- the summary's labels the code tells apart ----
    STR_SUMMARY_INSERTED_MEDIA = 1145,  // "  Paper type: " of an inserted sheet
    STR_SUMMARY_COMPANION = 13420,      // "  Combine: ", shown while the companion is installed
    STR_SUMMARY_REGION = 13440,         // "Fit to A4: "
    STR_SUMMARY_OPTIONS = 13442,        // the installed options' heading
    STR_SUMMARY_REGION_LETTER = 13628,  // "Fit to Letter: "

    // ---- the page-number forms sent to the graphics library at each document start ----
    STR_PAGE_FORM_PAGE_N = 15000,    // format (page): "Page %d"
    STR_PAGE_FORM_DASHED = 15001,    // format (page): "- %d -"
    STR_PAGE_FORM_OF_TOTAL = 15002,  // format (page, pages): "%d / %d"

    // ---- the print type page ----
    STR_FEED_LETTER_ON_A4 = 10100,  // "Print Letter documents on A4"
    STR_FEED_A4_ON_LETTER = 10101,  // "Print A4 documents on Letter"

    // ---- messages: the printer's configuration ----
    STR_MSG_READING_CONFIGURATION = 7001,  // the progress window while the printer is asked
    STR_MSG_CONFIGURATION_UNREAD = 7002,   // the printer could not be asked

    // ---- messages: presets (favourites) and settings files ----
    STR_MSG_FILE_OF_FIXED_PRESET = 374,     // the file belongs to a favourite that cannot be changed
    STR_MSG_FILE_OF_LISTED_PRESET = 375,    // the file is a favourite of the list, not deleted
    STR_MSG_PRESET_REFRESH_NOTICE = 7004,   // before the favourites are checked against the options
    STR_MSG_PRESET_REFRESH_DROP = 10017,    // favourites that no longer suit are removed
    STR_MSG_SETTINGS_FILE_FOREIGN = 10023,  // format (file): saved for another model, version or language
    STR_MSG_PRESET_NOT_WRITABLE = 10024,    // this favourite cannot be overwritten
    STR_MSG_FILE_NO_EXTENSION = 10025,      // format (file): OK saves it with the extension
    STR_MSG_FILE_EXISTS_REPLACE = 10026,    // format (file): exists already, replace it?
    STR_MSG_FILE_NOT_TO_DELETE = 10027,     // format (file): does not exist, not deleted
    STR_MSG_FILE_DELETE = 10028,            // format (file): delete it?
    STR_MSG_PRESET_NAME_EMPTY = 10031,      // enter a name for the favourite
    STR_MSG_PRESET_NAME_TAKEN = 10032,      // a favourite of this name exists: overwrite it?
    STR_MSG_FILE_UNUSABLE = 10043,          // the file cannot be used: choose one of the right kind
    STR_MSG_PRESET_LIST_FULL = 10049,
    STR_MSG_PRESET_NAME_USED = 10052,      // another favourite has this name
    STR_MSG_FILE_WRONG_EXTENSION = 10060,  // format (file): OK adds the extension
    STR_MSG_NOT_COLOUR_PROFILE = 10077,
    STR_MSG_QUALITY_LIST_FULL = 10079,
    STR_MSG_SETTINGS_FILE_LOCKED = 12041,  // format (file): differs from the administrator's locks

    // ---- messages: watermarks, the document, the locks ----
    STR_MSG_WATERMARK_DELETE = 10029,
    STR_MSG_DOCUMENT_PAPER_TOO_LARGE = 10040,
    STR_MSG_WATERMARK_FIXED = 10041,  // the watermarks supplied with the driver stay
    STR_MSG_WATERMARK_DELETE_OVERLAY = 10063,
    STR_MSG_LOCKED_RESOLUTION = 12034,

    // ---- warnings: credentials and file names ----
    STR_WARN_PASSWORD_DIFFERS = 10034,
    STR_WARN_FILE_NAME_EXISTS = 10050,
    STR_WARN_FILE_NAME_CHARS = 10051,  // a file name holds a character it cannot
    STR_WARN_PRINT_AREA = 10056,
    STR_WARN_AUTH_PASSWORD_DIFFERS = 12013,
    STR_WARN_NETWORK_KEY_DIFFERS = 12014,

    // ---- warnings of the chapter operations ----
    STR_WARN_CHAPTER_DELETE = 10064,      // question before deleting one entry
    STR_WARN_CHAPTER_FULL = 10065,        // more entries than the chapter limit
    STR_WARN_CHAPTER_TRAYS = 10066,       // kind-0 entries on more trays than the tray limit
    STR_WARN_CHAPTER_PRINT_TRAY = 10068,  // a print-2 entry on the tray of a print-1 entry
    STR_WARN_CHAPTER_SYNTAX = 10073,      // malformed range, empty piece, page outside 1-30000
    STR_WARN_CHAPTER_MAIN_TRAY = 10074,   // chapters on while an entry uses the main paper source
    STR_WARN_CHAPTER_CLEAR = 12001,       // question before deleting every entry
    STR_WARN_CHAPTER_OVERLAP = 12045,     // a new page or range overlaps a range, or covers a page
    STR_WARN_CHAPTER_COVER = 12046,       // a range from page 1 while the front cover is printed
    STR_WARN_CHAPTER_CHARS_ALT = 12047,   // a character other than a digit, "," or "-" (feature bit 9)
    STR_WARN_CHAPTER_CHARS = 12049,       // a character other than a digit, "," or "-"
};
