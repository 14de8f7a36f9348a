# The Windows build (the windows preset, cmake/mingw-w64-x86_64.cmake): the driver's libraries,
# the outside-module stand-ins and the resource libraries as Windows x64 DLLs from the same
# sources as the Linux build. Here "vplxplatform" is not the stand-in of platform/ but the real
# system: the Windows import libraries and the compiler's Win32 headers, with common/win for
# what those headers lack (every source starts with common/win/vplxddk.h, as the precompiled
# header below).
add_library(vplxplatform INTERFACE)
target_include_directories(vplxplatform INTERFACE ${PROJECT_SOURCE_DIR}/common/win)
# The Win32 headers are most of a translation unit's compile time: each library compiles them
# once, as its precompiled header (which every source of it then starts with).
target_precompile_headers(vplxplatform INTERFACE ${PROJECT_SOURCE_DIR}/common/win/vplxddk.h)
target_compile_definitions(vplxplatform INTERFACE UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
# Not spoolss: its import library also has a DllMain, which would stand in for the C runtime's
# default entry of every library without one of its own (the library could not be loaded).
target_link_libraries(vplxplatform INTERFACE winspool compstui comctl32 comdlg32 gdi32 user32 advapi32
  shell32 ole32 userenv version mscms uxtheme crypt32 shlwapi kernel32)
# The DLLs carry their C and C++ runtimes inside, so that they load on a machine without the
# compiler's DLLs; no import is decorated and none comes from the compiler.
add_link_options(-static -static-libgcc -static-libstdc++)
# The release DLLs carry no symbol tables (the debug build keeps them).
add_link_options($<$<CONFIG:Release>:-s>)

# The runtime's per-thread exception state in a slot that is given back when a library is
# unloaded (common/win/win_eh_globals.cpp), linked into every library and program with code once
# all of them are defined; a resource-only library (linked without the runtime) has none.
add_library(vplxwinrt OBJECT ${PROJECT_SOURCE_DIR}/common/win/win_eh_globals.cpp)
set_target_properties(vplxwinrt PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
function(vplx_windows_runtime_into_targets dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${_targets})
    get_target_property(_type ${t} TYPE)
    get_target_property(_opts ${t} LINK_OPTIONS)
    if((_type STREQUAL "SHARED_LIBRARY" OR _type STREQUAL "EXECUTABLE") AND NOT "-nostdlib" IN_LIST _opts)
      target_link_libraries(${t} PRIVATE vplxwinrt)
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${_subdirs})
    vplx_windows_runtime_into_targets(${d})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vplx_windows_runtime_into_targets ${PROJECT_SOURCE_DIR})

# XXH3 of the description cache's checksum: the header of Debian's libxxhash-dev, inlined (the
# library itself is built for Linux only).
set(VPLX_XXHASH_INCLUDE ${CMAKE_BINARY_DIR}/xxhash-include)
file(MAKE_DIRECTORY ${VPLX_XXHASH_INCLUDE})
foreach(h xxhash.h xxh3.h)
  if(EXISTS /usr/include/${h})
    file(COPY_FILE /usr/include/${h} ${VPLX_XXHASH_INCLUDE}/${h} ONLY_IF_DIFFERENT)
  endif()
endforeach()
if(NOT EXISTS ${VPLX_XXHASH_INCLUDE}/xxhash.h)
  message(FATAL_ERROR "the Windows build needs xxhash.h of Debian's libxxhash-dev (scripts/setup.sh installs it)")
endif()

# The build's host tool resbundle, compiled for this machine when the build is configured.
find_program(VPLX_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(VPLX_HOST_RESBUNDLE ${CMAKE_BINARY_DIR}/host/resbundle)
set(_rb_src ${PROJECT_SOURCE_DIR}/tools/resbundle/resbundle.cpp ${PROJECT_SOURCE_DIR}/tools/resbundle/style_names.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_rb_src} ${PROJECT_SOURCE_DIR}/tools/resbundle/style_names.h)
set(_rb_stale TRUE)
if(EXISTS ${VPLX_HOST_RESBUNDLE})
  set(_rb_stale FALSE)
  foreach(s ${_rb_src} ${PROJECT_SOURCE_DIR}/tools/resbundle/style_names.h)
    if(${s} IS_NEWER_THAN ${VPLX_HOST_RESBUNDLE})
      set(_rb_stale TRUE)
    endif()
  endforeach()
endif()
if(_rb_stale)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host)
  execute_process(COMMAND ${VPLX_HOST_CXX} -std=c++20 -O1 -o ${VPLX_HOST_RESBUNDLE} ${_rb_src}
    RESULT_VARIABLE _rb_rc ERROR_VARIABLE _rb_err)
  if(NOT _rb_rc EQUAL 0)
    message(FATAL_ERROR "the host resbundle did not build: ${_rb_err}")
  endif()
endif()
set(VPLX_RESBUNDLE ${VPLX_HOST_RESBUNDLE})


# vplx_windows_resource_object(<out variable> <name> <resource sources...>): the resources of
# the sources (tools/resbundle) as a Windows resource file, turned by windres into an object
# for a DLL's resource section; sets the variable to the object.
find_program(VPLX_WINDRES NAMES ${VPLX_MINGW_PREFIX}-windres REQUIRED)
function(vplx_windows_resource_object var name)
  string(MAKE_C_IDENTIFIER ${name} _id)
  set(_res ${CMAKE_CURRENT_BINARY_DIR}/${_id}.res)
  set(_obj ${CMAKE_CURRENT_BINARY_DIR}/${_id}_res.obj)
  file(GLOB _pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/modules/pictures/*.pic
    ${PROJECT_SOURCE_DIR}/statusdata/res/pictures/*.pic)
  add_custom_command(OUTPUT ${_obj}
    COMMAND ${VPLX_RESBUNDLE} --res ${_res} ${ARGN}
    COMMAND ${VPLX_WINDRES} -J res -O coff -i ${_res} -o ${_obj}
    DEPENDS ${VPLX_RESBUNDLE} ${ARGN} ${_pictures}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    COMMENT "Windows resources of ${name}")
  set(${var} ${_obj} PARENT_SCOPE)
endfunction()
