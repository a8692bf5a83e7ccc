# The product's names as CMake variables of the same names, from packaging/names.env, which the
# packaging scripts source as it is. A line that is not KEY="value" fails the configure: the shell
# could read it otherwise than this does.
set(product_names_file ${CMAKE_SOURCE_DIR}/packaging/names.env)
# A name changed there is a configure again, as a changed CMakeLists.txt is.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${product_names_file})
file(STRINGS ${product_names_file} product_name_lines ENCODING UTF-8)
foreach(line IN LISTS product_name_lines)
    if(line MATCHES "^[ \t]*(#.*)?$")
        continue()
    endif()
    if(NOT line MATCHES "^([A-Z][A-Z0-9_]*)=\"([^\"'$`\\\\]*)\"$")
        message(FATAL_ERROR "${product_names_file}: not KEY=\"value\": ${line}")
    endif()
    set(${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
