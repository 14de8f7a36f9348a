// Kernel services: the API-set headers, global and local memory, strings, and the profile API.
#pragma once
#include "winnt.h"
#include "minwinbase.h"
#include "winerror.h"
#include "errhandlingapi.h"
#include "handleapi.h"
