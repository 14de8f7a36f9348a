// Windows builds only: the compiler's winddi.h includes the Direct3D driver interface, which
// its headers do not have and the driver does not use (see ddrawint.h).
#pragma once
