# The Word report: composition, the main document part, the package and its blank template.
target_sources(report_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/docx_report.h ${CMAKE_CURRENT_LIST_DIR}/docx_report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/docx_writer.h
    ${CMAKE_CURRENT_LIST_DIR}/docx_blocks.h ${CMAKE_CURRENT_LIST_DIR}/docx_blocks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/docx_body.h ${CMAKE_CURRENT_LIST_DIR}/docx_body.cpp
    ${CMAKE_CURRENT_LIST_DIR}/docx_package.h ${CMAKE_CURRENT_LIST_DIR}/docx_package.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_replace.h)
# Saving it whole: QSaveFile on POSIX systems; on Windows a rename of our own, which can wait out a
# program holding the file for a moment.
if(WIN32)
    target_sources(report_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/file_replace_windows.cpp
        ${CMAKE_CURRENT_LIST_DIR}/windows_files.h ${CMAKE_CURRENT_LIST_DIR}/windows_files.cpp)
else()
    target_sources(report_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/file_replace_posix.cpp)
endif()

# With a target, Qt puts the resource's initialiser into an object library that every executable
# linking report_core takes in, so the template is registered without Q_INIT_RESOURCE.
set(docx_template_dir ${CMAKE_CURRENT_LIST_DIR}/docx_template)
qt_add_resources(report_core "docx_template"
    PREFIX "/docx_template"
    BASE ${docx_template_dir}
    FILES
        ${docx_template_dir}/content_types.xml
        ${docx_template_dir}/package_rels.xml
        ${docx_template_dir}/core.xml
        ${docx_template_dir}/app.xml
        ${docx_template_dir}/document_rels.xml
        ${docx_template_dir}/styles.xml
        ${docx_template_dir}/settings.xml
        ${docx_template_dir}/web_settings.xml
        ${docx_template_dir}/font_table.xml)
