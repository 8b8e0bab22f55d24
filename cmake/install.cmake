# ---- Installing: programs, texts, desktop entry, icons, manuals, completion ---------------
# QRN_INSTALL_DIR holds quirn32, qrn, libqrn32 and the texts side by side (each finds the
# texts beside its own file, links resolved); bin/ holds relative links to the programs.
set(QRN_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING
    "SPDX licence expression of the program, for the AppStream metadata")
set(QRN_HOMEPAGE "https://quirn.example.org/" CACHE STRING "Home page of the project")
set(QRN_SCREENSHOT_URL "${QRN_HOMEPAGE}screenshots" CACHE STRING
    "Where the screenshots of docs/ are published, for the AppStream metadata")
set(QRN_MAINTAINER "The Quirn developers <quirn@example.org>" CACHE STRING
    "Maintainer named in the Debian package")

set(QRN_DIST ${PROJECT_SOURCE_DIR}/dist)
set(QRN_STAGE ${CMAKE_BINARY_DIR}/dist)

install(TARGETS qrn RUNTIME DESTINATION ${QRN_INSTALL_DIR} COMPONENT quirn)
install(FILES ${QRN_PACKED_TEXTS} DESTINATION ${QRN_INSTALL_DIR} COMPONENT quirn)

# The links are made here once and installed as links.
set(QRN_PROGRAMS qrn)
if(QRN_APP)
    list(APPEND QRN_PROGRAMS quirn32)
endif()
file(RELATIVE_PATH QRN_BIN_TO_DIR /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${QRN_INSTALL_DIR})
file(MAKE_DIRECTORY ${QRN_STAGE}/bin)
foreach(program ${QRN_PROGRAMS})
    file(CREATE_LINK ${QRN_BIN_TO_DIR}/${program} ${QRN_STAGE}/bin/${program} SYMBOLIC)
    install(FILES ${QRN_STAGE}/bin/${program} DESTINATION ${CMAKE_INSTALL_BINDIR}
            COMPONENT quirn)
endforeach()

# Manual pages, compressed as Debian ships them.
foreach(page qrn.1 quirn32.1)
    add_custom_command(OUTPUT ${QRN_STAGE}/man/${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${QRN_STAGE}/man
        COMMAND gzip -9n -c ${QRN_DIST}/man/${page} > ${QRN_STAGE}/man/${page}.gz
        DEPENDS ${QRN_DIST}/man/${page}
        VERBATIM)
    list(APPEND QRN_MAN_PAGES ${QRN_STAGE}/man/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${QRN_MAN_PAGES})
install(FILES ${QRN_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT quirn)

install(FILES ${QRN_DIST}/completion/qrn.bash RENAME qrn
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT quirn)
install(FILES ${QRN_DIST}/completion/_qrn
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT quirn)
install(FILES ${QRN_DIST}/completion/qrn.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT quirn)

if(QRN_APP)
    install(TARGETS quirn32 RUNTIME DESTINATION ${QRN_INSTALL_DIR} COMPONENT quirn)

    configure_file(${QRN_DIST}/quirn.desktop.in ${QRN_STAGE}/${QRN_APP_ID}.desktop @ONLY)
    configure_file(${QRN_DIST}/quirn.metainfo.xml.in ${QRN_STAGE}/${QRN_APP_ID}.metainfo.xml
                   @ONLY)
    install(FILES ${QRN_STAGE}/${QRN_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT quirn)
    install(FILES ${QRN_STAGE}/${QRN_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT quirn)

    # The icon files are drawn by the reader's own icon code.
    set(QRN_ICON_SIZES 16 32 48 64 128 256)
    set(QRN_ICONS ${QRN_STAGE}/icons/hicolor/scalable/apps/${QRN_APP_ID}.svg)
    foreach(size ${QRN_ICON_SIZES})
        list(APPEND QRN_ICONS ${QRN_STAGE}/icons/hicolor/${size}x${size}/apps/${QRN_APP_ID}.png)
    endforeach()
    add_custom_command(OUTPUT ${QRN_ICONS}
        COMMAND quirn32_icons ${QRN_STAGE}/icons ${QRN_APP_ID}
        DEPENDS quirn32_icons
        COMMENT "Drawing the icon files"
        VERBATIM)
    add_custom_target(icons ALL DEPENDS ${QRN_ICONS})
    foreach(icon ${QRN_ICONS})
        file(RELATIVE_PATH theme_path ${QRN_STAGE}/icons ${icon})
        get_filename_component(theme_dir ${theme_path} DIRECTORY)
        install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/${theme_dir}
                COMPONENT quirn)
    endforeach()
endif()

# ---- The Debian package: cpack -G DEB ------------------------------------------------------
set(CPACK_PACKAGE_NAME quirn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QRN_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fast, lean reader for scripture translations")
set(CPACK_PACKAGE_DESCRIPTION
    "Quirn shows scripture translations verse by verse in a small desktop window\n"
    "(quirn32). The command-line companion qrn lists, reads, searches, checks and\n"
    "packs the texts, and the library libqrn32 offers the text store to other\n"
    "programs (headers, CMake package and pkg-config file included).\n"
    "Three public-domain translations come with it: the King James Version, the\n"
    "World English Bible and the Reina-Valera 1909.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL ${QRN_HOMEPAGE})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# The libraries come from the binaries; the Qt platform plug-ins are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's own translations make the file dialogs and the buttons of a German window German.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-dejavu-core, qt6-translations-l10n, fonts-sil-ezra, fonts-wqy-microhei, fonts-freefont-ttf")
set(CPACK_GENERATOR DEB)
include(CPack)
