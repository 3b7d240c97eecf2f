# Cross-builds the Windows x64 program on Linux with Debian's MinGW-w64 (posix threads, which
# Qt 6 needs for std::thread and std::mutex). Qt for Windows comes from CMAKE_PREFIX_PATH; moc,
# rcc and uic from the Linux Qt of the same version (QT_HOST_PATH, default /usr).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The host Qt's packages live outside the sysroot.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr CACHE PATH "Linux Qt for the host tools")
endif()
if(NOT QT_HOST_PATH_CMAKE_DIR)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
endif()
# Tests run under Wine when the build defines no other launcher.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(SW38591_WINE NAMES wine64 wine)
    if(SW38591_WINE)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${SW38591_WINE})
    endif()
endif()
