# Cross-building for 64-bit Windows on Debian with MinGW-w64 g++ (posix
# threads, as Qt for Windows in the cache was built), against that Qt, with
# Debian's own Qt 6.4.2 as the host Qt for moc, rcc and the QML tools.
# scripts/setup-windows provides the Qt; ZUVO_QT_MINGW_PREFIX names another.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix)
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix)

if(NOT ZUVO_QT_MINGW_PREFIX)
    if(DEFINED ENV{ZUVO_QT_MINGW_PREFIX})
        set(ZUVO_QT_MINGW_PREFIX $ENV{ZUVO_QT_MINGW_PREFIX})
    elseif(DEFINED ENV{ZUVO_CACHE_DIR})
        set(ZUVO_QT_MINGW_PREFIX $ENV{ZUVO_CACHE_DIR}/qt6-mingw)
    else()
        set(ZUVO_QT_MINGW_PREFIX $ENV{HOME}/.cache/zuvo/qt6-mingw)
    endif()
endif()
# Checks of the compiler see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZUVO_QT_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ZUVO_QT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's host Qt keeps its CMake packages in the multiarch folder.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
