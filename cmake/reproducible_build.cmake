# The same commit builds the same bytes wherever it is built: no path of this machine goes into a
# binary (__FILE__, debug information), the build folder's last as it lies inside the clone; no
# link time in a PE header. For every target, Qt's generated ones too.
if(NOT MSVC)
    add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
        -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
endif()
if(WIN32 AND NOT MSVC)
    add_link_options(-Wl,--no-insert-timestamp)
endif()
# moc's files include each header by its path under an include folder, not by one relative to where
# the build folder lies, which the debug information would keep.
set(CMAKE_AUTOMOC_PATH_PREFIX ON)
# A build folder whose moc files were made before is not told by the change: made again once.
if(NOT KOMOREBI_MOC_PATH_PREFIX)
    file(GLOB old_autogen LIST_DIRECTORIES true ${CMAKE_BINARY_DIR}/src/*_autogen)
    if(old_autogen)
        file(REMOVE_RECURSE ${old_autogen})
    endif()
    set(KOMOREBI_MOC_PATH_PREFIX ON CACHE INTERNAL "")
endif()
# rcc stamps SOURCE_DATE_EPOCH into what it makes, and nothing tells the build when it changes: made
# again under another one.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "${KOMOREBI_RCC_EPOCH}")
    file(GLOB_RECURSE stale_resources ${CMAKE_BINARY_DIR}/src/*/qrc_*.cpp)
    list(FILTER stale_resources EXCLUDE REGEX "_init\\.cpp$")
    if(stale_resources)
        file(REMOVE ${stale_resources})
    endif()
    set(KOMOREBI_RCC_EPOCH "$ENV{SOURCE_DATE_EPOCH}" CACHE INTERNAL "")
endif()
