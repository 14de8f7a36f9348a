// The static template context every driver context is cloned from (template_context.cpp): the
// context that code without a printer passes, built once per process from the static rows.
#pragma once
#include "context_record.h"

VPLX_BEGIN_DECLS
DriverContext* TblGetTemplateContext(void);
// The context itself, or the template for NULL.
DriverContext* CtxOrTemplate(DriverContext* ctx);
BOOL CtxIsTemplate(const DriverContext* ctx);
// Fills a run-time descriptor from a static row (creation and the template do the same).
void CtxFillDescriptor(ItemDescriptor* d, ItemAuxRecord* aux, const StaticItemRow* r);
VPLX_END_DECLS
