// The driver's own paper codes, above the Windows codes (DMPAPER_*, 1-255) in the devmode's
// paper size and the output paper size. The model describes these papers by their code only;
// the three without a paper name keep their number in their name.
#pragma once

enum {
    PAPER_OWN_267 = 267,
    PAPER_OWN_268 = 268,
    PAPER_OWN_269 = 269,
    PAPER_OWN_270 = 270,
    PAPER_OWN_271 = 271,
    // The custom sizes: the stored free sizes, the print custom size and its stored slot (the
    // custom page size itself is the Windows DMPAPER_USER).
    PAPER_FREE_SIZE_FIRST = 384,
    PAPER_FREE_SIZE_LAST = 393,
    PAPER_PRINT_CUSTOM = 448,
    PAPER_STORED_PRINT_CUSTOM = 449,
    PAPER_A3_WIDE = 512,
    PAPER_OWN_513 = 513,
    PAPER_OWN_514 = 514,
    PAPER_OWN_517 = 517,
    // Not a paper: ends the first group of the automatic paper groups' list.
    PAPER_AUTO_GROUP_SEPARATOR = 1027,
};
