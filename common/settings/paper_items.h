// Paper geometry of the settings: the custom-size paper codes, and the paper and printable-area
// items of the source and destination papers that follow them.
#pragma once
#include "context.h"

// Paper code of item 46 vdmOutPaperSize: the output paper is the input paper.
#define PAPER_SAME_AS_INPUT 1024

VPLX_BEGIN_DECLS
// 1 when the paper id is non-zero and one of the papers of the custom-size slot table (the
// free sizes 384-393, 256 and 448), else 0.
BOOL ItemIsPaperInCustomTable(LONG_PTR paperId, DriverContext* ctx);
// 1 for the custom-size paper codes 384-393, 448 and 256.
BOOL ItemIsCustomPaperCode(LONG_PTR paperId);
// 1 for the output paper code that stands for the input paper (1024).
BOOL ItemIsSameAsInputPaper(LONG_PTR paperCode);
VPLX_END_DECLS
