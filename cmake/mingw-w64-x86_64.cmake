# Cross build of the driver's libraries as Windows x64 DLLs with Debian's mingw-w64 (the win32
# thread model of g++-mingw-w64-x86-64-win32, binutils-mingw-w64-x86-64). Not the posix model:
# its statically linked thread library takes a thread-local slot in every library that
# initialises a function's static object and never gives it back, so that a process that loads
# and frees a library a thousand times runs out of slots.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VPLX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VPLX_MINGW_PREFIX}-gcc-win32)
set(CMAKE_CXX_COMPILER ${VPLX_MINGW_PREFIX}-g++-win32)
set(CMAKE_RC_COMPILER ${VPLX_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${VPLX_MINGW_PREFIX}-objdump)
set(CMAKE_FIND_ROOT_PATH /usr/${VPLX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
