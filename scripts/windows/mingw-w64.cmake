# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (POSIX threads, for std::thread).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VEXBASE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VEXBASE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEXBASE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VEXBASE_MINGW_TRIPLET}-windres)
# Libraries and headers come from the mingw sysroot and the dependency prefix, programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VEXBASE_MINGW_TRIPLET} ${VEXBASE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
