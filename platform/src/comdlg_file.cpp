#include "user_internal.h"
void ComdlgReset(void) {}
