// What the application library's build contributes to the shared settings library: the empty
// dialog callback of its feature modules and its process-detach clean-up of the caches.
//
// Still to come with the PJL command engine: the 39-row PjlCommandTable with its 20 value lists
// (and with it TblGetFeatureValueTable, TblGetFeatureValueCount and TblGetValueNameListCount),
// the merge of the build without user interface, and the item-availability rule.
#include "pjl_services.h"

INT32 ModDialogNone(DriverContext* ctx, PageRow* page, ControlRow* control, UINT message, WPARAM wParam,
                    LPARAM lParam, void* priv)
{
    return 0;
}

void PjlLibraryDetach(void)
{
    // The compiled description images are freed by the description's own detach.
    CtxCachePurge(TRUE);
}
