# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64).
# The posix thread model gives std::thread and std::mutex; -static (set by the project) links its
# runtime into each program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAVELIN_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${TAVELIN_MINGW_PREFIX}-gcc-posix ${TAVELIN_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TAVELIN_MINGW_PREFIX}-g++-posix ${TAVELIN_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TAVELIN_MINGW_PREFIX}-windres)

set(TAVELIN_MINGW_SYSROOT /usr/${TAVELIN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH ${TAVELIN_MINGW_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the target's .pc files only (and those under CMAKE_PREFIX_PATH), never the host's.
set(ENV{PKG_CONFIG_LIBDIR} "${TAVELIN_MINGW_SYSROOT}/lib/pkgconfig:${TAVELIN_MINGW_SYSROOT}/share/pkgconfig")
