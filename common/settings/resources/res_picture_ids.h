// The pictures of the bitmap library that the code draws by id (the picture lists and the
// pictures drawn in list cells). Every file that names one of these pictures takes its number from here.
#pragma once

enum {
    PIC_TRAY_PORTRAIT_FEED = 6193,  // a tray's paper fed portrait
    PIC_TRAY_OTHER_FEED = 6194,     // a tray's paper fed the other way
    PIC_CHECK_OFF = 7001,           // an unticked check mark (an option not installed)
    PIC_CHECK_OFF_GREYED = 7002,    // the same, greyed
    PIC_CHECK_ON = 7003,            // a ticked check mark (an option installed)
    PIC_CHECK_ON_GREYED = 7004,     // the same, greyed
};
