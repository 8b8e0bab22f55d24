# The Windows build (cross-compiled with mingw-w64, see mingw.cmake): what differs from the
# Linux build for every target.

# <windows.h> defines min and max as macros unless told not to. The libraries of the sysroot
# are static archives; mingw-w64 has the reentrant time functions when asked, and timegm
# under another name.
add_compile_definitions(NOMINMAX XML_STATIC UTF8PROC_STATIC _POSIX_THREAD_SAFE_FUNCTIONS
                        timegm=_mkgmtime)
include_directories(SYSTEM ${QRN_WINDOWS_SYSROOT}/include)
# Compiled for size: quirn32.exe, linked statically, carries all it needs and stays within
# 2 MB. Every function and object in a section of its own, so that a program linked with
# --gc-sections (quirn32.exe) leaves out what it never calls (where the unwind tables do not
# keep it all, as they do on x86_64).
add_compile_options(-Os -ffunction-sections -fdata-sections)

# x86_64: every program and the DLL carry their runtime, they need nothing beside them.
# i686: its exceptions unwind by tables that each module registers with the GCC runtime; with
# a runtime linked into every module, an exception thrown in the DLL and caught in a client
# ends in terminate. So the GCC runtime is the shared libgcc_s_dw2-1.dll there, copied beside
# the programs with what it needs.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    add_link_options(-static)
    set(QRN_WINDOWS_RUNTIME_DLLS)
else()
    add_link_options(-static-libstdc++ -shared-libgcc)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_dw2-1.dll
        OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
    find_file(QRN_WINPTHREAD_DLL libwinpthread-1.dll PATHS /usr/${QRN_MINGW_TRIPLET}/lib
              NO_DEFAULT_PATH REQUIRED)
    set(QRN_WINDOWS_RUNTIME_DLLS ${libgcc} ${QRN_WINPTHREAD_DLL})
    file(COPY ${QRN_WINDOWS_RUNTIME_DLLS} DESTINATION ${QRN_OUT_DIR})
    file(COPY ${QRN_WINDOWS_RUNTIME_DLLS} DESTINATION ${CMAKE_BINARY_DIR}/tests)
endif()

# The Wine prefix is made here, once, before anything runs in it (wineprefix.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/wineprefix.cmake)
if(CMAKE_CROSSCOMPILING_EMULATOR)
    qrn_make_wine_prefix(${QRN_WINEPREFIX})
endif()
