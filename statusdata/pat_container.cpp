// Typed containers: the nodes in which queries, answers and status inputs travel between the
// status monitor and this library. A node is a 48-byte head and its data in one block of the
// global heap; children are kept in sibling order with a pointer to the last one.
#include "pat_internal.h"

BOOL PatFail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

BOOL PatSucceed(void)
{
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

PatNode* PatNodeCreate(DWORD id, const void* data, DWORD length)
{
    if (length > 0x7FFFFFFF - sizeof(PatNode)) return NULL;
    PatNode* n = (PatNode*)GlobalAlloc(GPTR, sizeof(PatNode) + length);
    if (!n) return NULL;
    n->id = id;
    n->length = length;
    if (data && length) memcpy(PAT_NODE_DATA(n), data, length);
    return n;
}

BOOL PatNodeAppend(PatNode* parent, PatNode* child)
{
    if (!parent || !child || child->parent || child->nextSibling) return FALSE;
    child->parent = parent;
    if (parent->lastChild) parent->lastChild->nextSibling = child;
    else parent->firstChild = child;
    parent->lastChild = child;
    return TRUE;
}

PatNode* PatNodeFindChild(const PatNode* parent, DWORD id)
{
    if (!parent) return NULL;
    DWORD steps = 0;
    for (PatNode* c = parent->firstChild; c && steps < PAT_MAX_SIBLINGS; c = c->nextSibling, steps++)
        if (c->id == id) return c;
    return NULL;
}

const BYTE* PatNodeFixedData(const PatNode* node, DWORD length)
{
    return node && node->length == length ? PAT_NODE_DATA(node) : NULL;
}

DWORD PatNodeText(const PatNode* node, const char** text)
{
    *text = node ? (const char*)PAT_NODE_DATA(node) : "";
    if (!node) return 0;
    const void* nul = memchr(*text, 0, node->length);
    return nul ? (DWORD)((const char*)nul - *text) : node->length;
}

void PatNodeFreeTree(PatNode* node)
{
    if (!node) return;
    PatNode* c = node->firstChild;
    while (c) {
        PatNode* next = c->nextSibling;
        PatNodeFreeTree(c);
        c = next;
    }
    GlobalFree(node);
}
