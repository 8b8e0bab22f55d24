# ---- The shared library qrn32 ------------------------------------------------------------
# The text store in its reporting build plus the library entry. Everything is hidden but what
# the headers mark QRNEXPORT; the platform layer is compiled in and hidden as well.
#
# The sources are linked in this order on purpose: the loader runs the static initialisers of
# the platform layer and the store first and the load hook in dllmain last, so the attach
# finds the platform's tables already built (the other way round, their initialisers would
# run over what the attach had put there).
get_target_property(QRN_PLATFORM_SOURCES qrnplatform SOURCES)
if(WIN32)
    set(QRN_PLATFORM_INCLUDE ${PROJECT_SOURCE_DIR}/platform/win32)
else()
    set(QRN_PLATFORM_INCLUDE ${PROJECT_SOURCE_DIR}/platform)
endif()
add_library(qrn32 SHARED ${QRN_PLATFORM_SOURCES} ${QRN_STORE_SOURCES} cpp/dllmain.cpp)
target_compile_definitions(qrn32 PRIVATE QRN_REPORTING)
target_include_directories(qrn32 PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/H>
    $<BUILD_INTERFACE:${QRN_PLATFORM_INCLUDE}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qrn32>)
target_include_directories(qrn32 PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(qrn32 PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
if(WIN32)
    # qrn32.dll, its import library libqrn32.dll.a; the module-definition file names exactly
    # the exports of the Linux library (Windows would export every symbol otherwise).
    target_sources(qrn32 PRIVATE ${PROJECT_SOURCE_DIR}/cmake/windows/qrn32.def)
    set_target_properties(qrn32 PROPERTIES PREFIX "")
    target_link_options(qrn32 PRIVATE -Wl,--no-undefined)
else()
    set_target_properties(qrn32 PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR})
    # Objects that would be unique across the process keep the library loaded after dlclose;
    # without them a detach really unloads it and the next load attaches afresh.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(qrn32 PRIVATE -fno-gnu-unique)
    endif()
    # Template code of the standard library that the store instantiates has default
    # visibility in its headers; the version script keeps it (and anything else unlisted)
    # out of the dynamic symbol table. --exclude-libs keeps anything from static libraries
    # hidden.
    target_link_options(qrn32 PRIVATE
        -Wl,--exclude-libs,ALL
        -Wl,--no-undefined
        -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/qrn32.map)
    set_property(TARGET qrn32 APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/qrn32.map)
endif()

# ---- Installing it: headers, library, CMake package and pkg-config file -------------------
include(CMakePackageConfigHelpers)

# Clients see the reporting build's declarations (EExceptError), which is what the library
# carries: the installed b_except.h defines the switch itself.
set(QRN32_INCLUDE_STAGE ${CMAKE_BINARY_DIR}/qrn32-include)
file(READ ${PROJECT_SOURCE_DIR}/H/b_except.h QRN32_B_EXCEPT)
file(WRITE ${QRN32_INCLUDE_STAGE}/b_except.h.tmp
    "// Installed with the shared library qrn32, which carries the reporting build.\n"
    "#ifndef QRN_REPORTING\n#define QRN_REPORTING\n#endif\n\n${QRN32_B_EXCEPT}")
configure_file(${QRN32_INCLUDE_STAGE}/b_except.h.tmp ${QRN32_INCLUDE_STAGE}/b_except.h COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/H/b_except.h)

install(FILES
    H/QRNDLL.h H/qrnimp.h H/qrntext.h H/navigat.h H/quirnlist.h
    ${QRN32_INCLUDE_STAGE}/b_except.h
    ${QRN_PLATFORM_INCLUDE}/wintypes.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qrn32
    COMPONENT qrn32)
# The library lists the texts beside itself, so it goes into the programs' directory; clients
# find it there through the CMake package and the pkg-config file, which set the rpath.
install(TARGETS qrn32 EXPORT qrn32Targets
    LIBRARY DESTINATION ${QRN_INSTALL_DIR} COMPONENT qrn32
    RUNTIME DESTINATION ${QRN_INSTALL_DIR} COMPONENT qrn32
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT qrn32)
install(EXPORT qrn32Targets
    NAMESPACE qrn32::
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qrn32
    COMPONENT qrn32)
configure_package_config_file(cmake/qrn32Config.cmake.in
    ${CMAKE_BINARY_DIR}/qrn32Config.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qrn32)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/qrn32ConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/qrn32Config.cmake ${CMAKE_BINARY_DIR}/qrn32ConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qrn32
    COMPONENT qrn32)
file(RELATIVE_PATH QRN32_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(cmake/qrn32.pc.in ${CMAKE_BINARY_DIR}/qrn32.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/qrn32.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT qrn32)

# ---- Example client: loads the library at run time and needs only its headers ------------
add_executable(qrnclient examples/qrnclient.cpp)
target_include_directories(qrnclient PRIVATE ${PROJECT_SOURCE_DIR}/H ${QRN_PLATFORM_INCLUDE})
target_link_libraries(qrnclient PRIVATE ${CMAKE_DL_LIBS})
# The client links nothing of the library, while the vptr check of UBSan would need the type
# information of the library's classes at link time.
if(QRN_SANITIZE)
    target_compile_options(qrnclient PRIVATE -fno-sanitize=vptr)
endif()
