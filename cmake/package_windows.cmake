# The Windows release: `cpack` in the windows build folder (build/windows) writes
# karvex-VERSION-win64.zip into that folder, holding one folder of that name with karvex.exe,
# the manual page as HTML (karvex.html, made with mandoc), the README for Windows users
# (README.txt), the license (LICENSE.txt) and the pictures of the summary (dir.png, dirg.png),
# the text files with CR LF line ends as Windows editors expect them. karvex.exe is linked statically: it needs nothing beside it.
set(KARVEX_VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/docs/README-windows.txt ${PROJECT_BINARY_DIR}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt
    @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/docs/dir.png ${PROJECT_SOURCE_DIR}/docs/dirg.png
    DESTINATION .)

find_program(KARVEX_MANDOC mandoc)
if(KARVEX_MANDOC)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/karvex.html
        COMMAND ${KARVEX_MANDOC} -Thtml ${PROJECT_BINARY_DIR}/karvex.1 > ${PROJECT_BINARY_DIR}/karvex.html
        DEPENDS ${PROJECT_BINARY_DIR}/karvex.1
        COMMENT "Writing the manual page as HTML")
    add_custom_target(karvex_html_manual ALL DEPENDS ${PROJECT_BINARY_DIR}/karvex.html)
    install(FILES ${PROJECT_BINARY_DIR}/karvex.html DESTINATION .)
else()
    # karvex.exe builds without it, but no archive is made that lacks the manual --help names.
    message(WARNING "mandoc not found (Debian: apt-get install mandoc): the Windows release "
                    "archive cannot be made, since it must hold the manual karvex.html")
    install(CODE "message(FATAL_ERROR \"mandoc not found (Debian: apt-get install mandoc): the \"
                 \"Windows release archive must hold the manual karvex.html that --help names\")")
endif()

set(CPACK_PACKAGE_NAME karvex)
set(CPACK_PACKAGE_VENDOR "The KARVEX authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_SYSTEM_NAME win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 1)
include(CPack)
