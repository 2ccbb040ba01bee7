# Packages: `cpack -G DEB` and `cpack -G TGZ` in a configured build folder write a Debian
# package and a tar.gz of the installed files into that folder.

# Debian wants manual pages compressed, and the same bytes from build to build (-n: no name,
# no time stamp in the header).
find_program(KARVEX_GZIP gzip)
if(KARVEX_GZIP)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/karvex.1.gz
        COMMAND ${KARVEX_GZIP} -9nc ${PROJECT_BINARY_DIR}/karvex.1 > ${PROJECT_BINARY_DIR}/karvex.1.gz
        DEPENDS ${PROJECT_BINARY_DIR}/karvex.1
        COMMENT "Compressing the manual page")
    add_custom_target(karvex_man_page ALL DEPENDS ${PROJECT_BINARY_DIR}/karvex.1.gz)
    install(FILES ${PROJECT_BINARY_DIR}/karvex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT package EXCLUDE_FROM_ALL)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/cmake/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT package EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME karvex)
set(CPACK_PACKAGE_VENDOR "The KARVEX authors")
set(CPACK_PACKAGE_CONTACT "The KARVEX authors <karvex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "For each CD of a CD-ROM set, KARVEX asks where its DIR files lie and which\n\
drive letter the CD-ROM has, reads the first three lines of every DIR file,\n\
and writes the PCBoard list files DLPATH.LST, DIR.LST and DIR.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 1)

# The package holds the program and the compressed manual page and copyright file of the
# component "package", not the uncompressed page that `cmake --install` puts in place.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};package;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
