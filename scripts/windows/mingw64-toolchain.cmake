# Cross-compiling for 64-bit Windows with MinGW-w64 (POSIX threads) from Debian.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KOMOREBI_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KOMOREBI_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOMOREBI_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KOMOREBI_MINGW_TRIPLE}-windres)
# The sysroot and, through CMAKE_PREFIX_PATH, the prefix that holds our own builds of Qt and libzip.
# KOMOREBI_WIN_PREFIX comes from the environment so that CMake's own test projects see it too.
set(CMAKE_FIND_ROOT_PATH /usr/${KOMOREBI_MINGW_TRIPLE})
if(DEFINED ENV{KOMOREBI_WIN_PREFIX})
    list(APPEND CMAKE_FIND_ROOT_PATH $ENV{KOMOREBI_WIN_PREFIX})
    list(APPEND CMAKE_PREFIX_PATH $ENV{KOMOREBI_WIN_PREFIX})
    # The prefix's libraries named from the build folder, so that where the cache lies changes no
    # byte of what is linked (see the script).
    set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/link_in_build.sh $ENV{KOMOREBI_WIN_PREFIX})
    set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/link_in_build.sh $ENV{KOMOREBI_WIN_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
