// The driver's own paper codes, above the Windows codes (DMPAPER_*, 1-255) in the devmode's
// paper size and the output paper size. The model describes these papers by their code only;
// the three without a paper name keep their number in their name.
#pragma once

enum {
    PAPER_A3_WIDE = 512,
    PAPER_OWN_513 = 513,
    PAPER_OWN_514 = 514,
    PAPER_OWN_517 = 517,
};
