# Cross-compiling for Windows with Debian's mingw-w64, the -posix compilers (the -win32 ones
# lack std::thread and std::mutex). Included by toolchain-x86_64.cmake and
# toolchain-i686.cmake, which set QRN_MINGW_ARCH.
#
#   QRN_WINDOWS_SYSROOT  the libraries built by cmake/windows/sysroot.sh for this architecture
#   QRN_WINEPREFIX       the Wine prefix the programs and tests run in (made once, see
#                        cmake/windows/windows.cmake); default: wineprefix in the build tree
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${QRN_MINGW_ARCH})
set(QRN_MINGW_TRIPLET ${QRN_MINGW_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${QRN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QRN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QRN_MINGW_TRIPLET}-windres)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QRN_WINDOWS_SYSROOT QRN_WINEPREFIX
     QRN_NO_EMULATOR)
set(CMAKE_FIND_ROOT_PATH /usr/${QRN_MINGW_TRIPLET} ${QRN_WINDOWS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under Wine: tests through ctest, the packer at build time. Always
# with a prefix of our own and never with WINEPATH (which would find other DLLs first).
if(NOT QRN_NO_EMULATOR)
    if(NOT QRN_WINEPREFIX)
        set(QRN_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    endif()
    if(QRN_MINGW_ARCH STREQUAL "x86_64")
        set(QRN_WINE /usr/lib/wine/wine64)
    else()
        set(QRN_WINE /usr/lib/wine/wine)  # runs 32-bit programs: needs wine32 (i386)
    endif()
    set(CMAKE_CROSSCOMPILING_EMULATOR env -u WINEPATH WINEPREFIX=${QRN_WINEPREFIX}
        WINEDEBUG=-all ${QRN_WINE})
endif()
