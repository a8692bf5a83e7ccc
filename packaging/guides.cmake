# The guides for staff and IT as HTML pages, made by pandoc, with the pictures of the staff's guide
# taken from this build's program on a screen of its own (or, given KOMOREBI_GUIDE_PICTURES, from a
# folder that holds them, as a second build of the same commit does). Made for the Debian package
# (make_deb builds the target first), not by every build: the pictures take a minute each time the
# program changes. The package check makes sure the guides are in the package. The Windows
# packages make their own, in packaging/windows/package.sh.
if(NOT (UNIX AND NOT APPLE))
    return()
endif()
set(KOMOREBI_GUIDE_PICTURES "" CACHE PATH "a folder with the staff guide's pictures")
find_program(PANDOC_EXECUTABLE pandoc)
find_program(XVFB_EXECUTABLE Xvfb)
find_program(OPENBOX_EXECUTABLE openbox)
find_program(XDOTOOL_EXECUTABLE xdotool)
if(PANDOC_EXECUTABLE AND (KOMOREBI_GUIDE_PICTURES OR
                          (XVFB_EXECUTABLE AND OPENBOX_EXECUTABLE AND XDOTOOL_EXECUTABLE)))
    file(GLOB guide_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/guides/*)
    set(guide_pages ${CMAKE_BINARY_DIR}/guides/${PRODUCT_GUIDE_PAGE}
        ${CMAKE_BINARY_DIR}/guides/${PRODUCT_IT_GUIDE_PAGE})
    if(KOMOREBI_GUIDE_PICTURES)
        set(guide_pictures ${KOMOREBI_GUIDE_PICTURES})
        set(picture_stamp)
    else()
        set(guide_pictures ${CMAKE_BINARY_DIR}/guide-pictures)
        set(picture_stamp ${CMAKE_BINARY_DIR}/guide-pictures.stamp)
        add_custom_command(OUTPUT ${picture_stamp}
            COMMAND ${CMAKE_SOURCE_DIR}/scripts/guide_pictures.sh $<TARGET_FILE:komorebi-memo>
                ${guide_pictures}
            COMMAND ${CMAKE_COMMAND} -E touch ${picture_stamp}
            DEPENDS komorebi-memo ${CMAKE_SOURCE_DIR}/scripts/guide_pictures.sh
                ${product_names_file}
            VERBATIM)
    endif()
    add_custom_command(OUTPUT ${guide_pages}
        COMMAND ${CMAKE_SOURCE_DIR}/scripts/make_guides.sh ${CMAKE_BINARY_DIR}/guides
            ${guide_pictures}
        DEPENDS ${guide_sources} ${picture_stamp} ${CMAKE_SOURCE_DIR}/scripts/make_guides.sh
            ${product_names_file}
        VERBATIM)
    add_custom_target(guides DEPENDS ${guide_pages})
    set(KOMOREBI_HAS_GUIDES ON CACHE INTERNAL "the guides target exists")
else()
    set(KOMOREBI_HAS_GUIDES OFF CACHE INTERNAL "the guides target exists")
    message(STATUS "pandoc or a screen for the guide's pictures not found: "
                   "the guides are left out of the package")
endif()
