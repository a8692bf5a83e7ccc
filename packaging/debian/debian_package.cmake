# Installing and packaging: the program, and on Linux a desktop entry, its AppStream metadata, the
# guides (packaging/guides.cmake makes them) and the two documents that Debian asks of every
# package: the copyright file, in its machine-readable form made from LICENSE, and the changelog,
# compressed as Debian keeps it.
# The package's modes are its own, not the builder's umask: folders 755, files 644 (install's own
# default), the program 755, and the control files as dpkg asks. Under umask 0027 the folders would
# otherwise be root's alone once installed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_modes.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(UNIX AND NOT APPLE)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/desktop-entry.desktop.in
        ${CMAKE_BINARY_DIR}/${PRODUCT_ID}.desktop @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/${PRODUCT_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${PRODUCT_ID})
    file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE licence_lines)
    list(FILTER licence_lines EXCLUDE REGEX "^(MIT License|Copyright .*)$")
    set(licence_text "")
    foreach(line IN LISTS licence_lines)
        if(line STREQUAL "")
            set(line ".")
        endif()
        string(APPEND licence_text " ${line}\n")
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/copyright
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
        "Upstream-Name: ${PRODUCT_ID}\n\n"
        "Files: *\nCopyright: 2026 the ${PRODUCT_NAME} authors\nLicense: Expat\n\n"
        "License: Expat\n${licence_text}")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
        COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
        DEPENDS ${CMAKE_BINARY_DIR}/changelog VERBATIM)
    add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
    install(FILES ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${doc_dir})
    if(KOMOREBI_HAS_GUIDES)
        install(FILES ${guide_pages} DESTINATION ${doc_dir})
    endif()
    # What software centres list, named after its component id as AppStream asks.
    configure_file(${CMAKE_CURRENT_LIST_DIR}/metainfo.xml.in
        ${CMAKE_BINARY_DIR}/${PRODUCT_APPSTREAM_ID}.metainfo.xml @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/${PRODUCT_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
set(CPACK_PACKAGE_NAME "${PRODUCT_ID}")
set(CPACK_PACKAGE_VENDOR "${PRODUCT_VENDOR}")
set(CPACK_PACKAGE_CONTACT "${PRODUCT_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Accident reports for care facilities, in Japanese")
set(CPACK_PACKAGE_DESCRIPTION
    "${PRODUCT_NAME} (${PRODUCT_NAME_JA}, ${PRODUCT_GENERIC_NAME_JA}) is a desktop application
in which the staff of a care facility write the report on an accident that
befell a resident: a fall, choking, a medication error. One window in
Japanese holds a form of sixteen fields. The report is appended as one row
to a CSV log, or exported as a Word (.docx) report with a line for the
supervisor's sign-off. It keeps no settings and uses no network.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries' own dependencies come from the binary; the ones it cannot show are named below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The platform plugins, the Japanese font and Qt's Japanese texts are needed at run time, though the
# binary links none of them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-noto-cjk, qt6-translations-l10n")
# IBus works through the input context plugin of Qt's own packages; Fcitx 5 needs its own.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5-frontend-qt6")
include(CPack)
