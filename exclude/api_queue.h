// The queue opened again for one capability or devmode call. The call works on a fresh handle of
// the queue (ApiOpenPrinter puts it into the context's two printer fields); when the call is
// done that handle is closed and the context's fields get back the handles they held before,
// so that the context never keeps a closed handle.
#pragma once
#include "api_model.h"

struct ApiQueueScope {
    DriverContext* ctx;
    HANDLE printer = NULL, savedPrinter, savedSecond;
    BOOL open;
    explicit ApiQueueScope(DriverContext* c)
        : ctx(c), savedPrinter(c ? c->printer : NULL), savedSecond(c ? c->secondPrinter : NULL),
          open(c && ApiOpenPrinter(c, &printer))
    {}
    ~ApiQueueScope()
    {
        if (!open) return;
        ApiClosePrinter(printer);
        ctx->printer = savedPrinter;
        ctx->secondPrinter = savedSecond;
    }
    ApiQueueScope(const ApiQueueScope&) = delete;
    ApiQueueScope& operator=(const ApiQueueScope&) = delete;
};
