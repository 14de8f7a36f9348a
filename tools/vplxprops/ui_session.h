// The driver library attached to this process and a driver context of one printer, as the
// page verbs of vplxprops use them; released in reverse order when the session ends.
#pragma once
#include <windows.h>
#include <string>
#include "settings/context/context.h"

struct UiSession {
    HANDLE printer = NULL;
    DriverContext* ctx = nullptr;  // a context of kind CTX_KIND_UI with its work area
    bool attached = false;         // the library's process attach has run
    UiSession() = default;
    UiSession(const UiSession&) = delete;
    UiSession& operator=(const UiSession&) = delete;
    // Destroys the context, closes the printer and detaches the library, each only when done.
    ~UiSession();
    // Opens the printer by name, attaches the library and makes the context. Empty on success;
    // otherwise the reason in words (the printer cannot be opened, or no context with a work
    // area could be made), with what was done kept for the destructor.
    std::string Open(const char* name);
};
