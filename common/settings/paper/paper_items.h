// Paper geometry of the settings: the custom-size paper codes, and the paper and printable-area
// items of the source and destination papers that follow them.
#pragma once
#include "settings/context/context.h"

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

// ---- custom paper indexes --------------------------------------------------------------------
// The slot (0-9) of dmPaperSize / vdmOutPaperSize when it is one of the ten free sizes
// 384-393, else -1.
INT32 ItemGetInputCustomPaperIndex(DriverContext* ctx);
INT32 ItemGetOutputCustomPaperIndex(DriverContext* ctx);

// ---- resolution items ------------------------------------------------------------------------
LONG_PTR ItemGetPrintQuality(DriverContext* ctx);    // item 14 dmPrintQuality
LONG_PTR ItemGetDstResolutionW(DriverContext* ctx);  // item 38 vdmDstResolutionW
LONG_PTR ItemGetDstResolutionH(DriverContext* ctx);  // item 39 vdmDstResolutionH
BOOL ItemSetPrintQuality(DriverContext* ctx, LONG_PTR dpi);
BOOL ItemSetDstResolutionW(DriverContext* ctx, LONG_PTR dpi);
// The model's own resolution cap: none (0).
INT32 ItemGetModelResolutionCap(DriverContext* ctx);
// Items 17, 38 and 39 := item 14.
void ItemSyncResolutionFromQuality(DEVMODEW* devmode, DriverContext* ctx);
// Items 39, 14 and 17 := item 38.
void ItemSyncResolutionFromDstResolution(DEVMODEW* devmode, DriverContext* ctx);

// ---- source and destination paper items --------------------------------------------------------
// Items 40-45 (source paper length, width, printable length and width, x and y offset in dots
// at item 14) from the devmode's dmPaperLength and dmPaperWidth and the printable margins of
// the user size 256.
void ItemSetSourcePaperFromDevmodeSize(DEVMODEW* devmode, DriverContext* ctx);
// Items 40-45 and 85 for paper p (a stored value of item paperItem) at item 38, a custom paper
// from its slot (exchanged for a landscape devmode when swap is set) and the devmode's paper
// length, width and field bits with it. The devmode's new dmFields, or the paper check's answer
// (0 for an invalid paper, 1 for one without printable area) when nothing was computed.
INT32 ItemComputeSourcePaperItems(LONG_PTR p, UINT16 paperItem, DriverContext* ctx, DEVMODEW* devmode, BOOL swap);
INT32 ItemComputeSourcePaperItemsSwap(LONG_PTR p, UINT16 paperItem, DriverContext* ctx, DEVMODEW* devmode);
INT32 ItemComputeSourcePaperItemsNoSwap(LONG_PTR p, UINT16 paperItem, DriverContext* ctx, DEVMODEW* devmode);
// Items 47-52 (and 596/597 from the description's output paper size) for output paper q, 1024
// standing for dmPaperSize; lengths at item 39, widths at item 38 for a custom paper. 1 when the
// items were set, 0 when the paper is not valid or has no printable area.
INT32 ItemComputeDestPaperItemsSwap(LONG_PTR q, UINT16 paperItem, DriverContext* ctx, DEVMODEW* devmode);
INT32 ItemComputeDestPaperItemsNoSwap(LONG_PTR q, UINT16 paperItem, DriverContext* ctx, DEVMODEW* devmode);
// The tray of custom paper p (256, 384-393, 448): mode 0 returns it, mode 1 sets dmDefaultSource
// to it and returns 1; 0 for any other paper or mode.
INT32 DmPaperDefaultTray(DriverContext* ctx, LONG_PTR p, INT32 mode);

// ---- paper changes -----------------------------------------------------------------------------
// What a change brings along: kind 1 (input paper) the source and destination items and the
// fitting scale, kind 3 / 4 the free size of dmPaperSize / vdmOutPaperSize from the user's list.
void ItemUpdateAfterPaperChange(DriverContext* ctx, UINT16 kind);
// What a rule action's change kind (the low 16 bits of a wdmBuiltInFunc entry) brings about:
// kinds 1, 3 and 4 the follow-up of a paper change (ItemUpdateAfterPaperChange), kind 2 the
// change flag 0x10000000, any other kind a query of the feature modules with it.
void DlgPropagateValueChange(DriverContext* ctx, UINT16 changeKind);
VPLX_END_DECLS
