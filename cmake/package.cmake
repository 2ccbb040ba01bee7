# Packages: `cpack -G DEB` and `cpack -G TGZ` in a configured build folder write a Debian
# package and a tar.gz of the installed files into that folder; `cpack --config
# CPackSourceConfig.cmake` (the target package_source) writes the source tarball of the
# checkout's committed files.

# Who the Debian package names as its maintainer: packagers set their own name and address.
set(KARVEX_PACKAGE_MAINTAINER "KARVEX maintainers <karvex-maintainers@users.noreply.invalid>"
    CACHE STRING "The Maintainer field of the Debian package and its changelog: NAME <ADDRESS>")
# The Debian revision of the package. A package made by the project itself has a revision
# below 1 (0karvex1, as third parties name theirs), so that a package of the same version from
# Debian itself (revision 1 and up) takes its place.
set(KARVEX_PACKAGE_REVISION 0karvex1 CACHE STRING "The Debian revision of the package")

# Debian wants manual pages and changelogs compressed, and the same bytes from build to build
# (-n: no name, no time stamp in the header).
find_program(KARVEX_GZIP gzip)
# The Debian changelog of the package: one entry for this version, dated by SOURCE_DATE_EPOCH
# when it is set (reproducible builds), else by the time of the configure.
string(TIMESTAMP KARVEX_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${PROJECT_BINARY_DIR}/changelog.Debian
    "karvex (${PROJECT_VERSION}-${KARVEX_PACKAGE_REVISION}) unstable; urgency=medium\n"
    "\n"
    "  * Package of the upstream release ${PROJECT_VERSION}, made with CPack. The changes of\n"
    "    the release are in changelog.gz.\n"
    "\n"
    " -- ${KARVEX_PACKAGE_MAINTAINER}  ${KARVEX_PACKAGE_DATE}\n")
if(KARVEX_GZIP)
    set(KARVEX_PACKAGE_DOCS "")
    foreach(pair "karvex.1;${PROJECT_BINARY_DIR}/karvex.1"
                 "changelog;${PROJECT_SOURCE_DIR}/CHANGELOG.md"
                 "changelog.Debian;${PROJECT_BINARY_DIR}/changelog.Debian")
        list(GET pair 0 name)
        list(GET pair 1 source)
        add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/package/${name}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/package
            COMMAND ${KARVEX_GZIP} -9nc ${source} > ${PROJECT_BINARY_DIR}/package/${name}.gz
            DEPENDS ${source}
            COMMENT "Compressing ${name}")
        list(APPEND KARVEX_PACKAGE_DOCS ${PROJECT_BINARY_DIR}/package/${name}.gz)
    endforeach()
    add_custom_target(karvex_package_docs ALL DEPENDS ${KARVEX_PACKAGE_DOCS})
    install(FILES ${PROJECT_BINARY_DIR}/package/karvex.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT package EXCLUDE_FROM_ALL)
    install(FILES ${PROJECT_BINARY_DIR}/package/changelog.gz
        ${PROJECT_BINARY_DIR}/package/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT package EXCLUDE_FROM_ALL)
endif()
# The copyright file goes with every install, the packages' too.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The pictures of the summary as a caller sees it, plain and in colour, that the manual names.
install(FILES ${PROJECT_SOURCE_DIR}/docs/dir.png ${PROJECT_SOURCE_DIR}/docs/dirg.png
    DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The tar.gz carries README and LICENSE at its top, beside bin/ and share/.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .
    COMPONENT archive EXCLUDE_FROM_ALL)
# The packaged program carries no .comment section (the compilers' version strings): it is
# taken out once the program is installed and stripped.
if(CMAKE_OBJCOPY)
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/karvex\"
        RESULT_VARIABLE status)
        if(status)
            message(FATAL_ERROR \"objcopy could not take .comment out of karvex\")
        endif()" COMPONENT package EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME karvex)
set(CPACK_PACKAGE_VENDOR "The KARVEX authors")
set(CPACK_PACKAGE_CONTACT "${KARVEX_PACKAGE_MAINTAINER}")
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
# The tar.gz is named for the system and the processor it runs on.
string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" CPACK_SYSTEM_NAME)

# The packages hold the program, the copyright file and the compressed manual page and
# changelogs of the component "package", not the uncompressed page that `cmake --install`
# puts in place; the tar.gz holds README and LICENSE too (cmake/package_config.cmake).
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};package;/")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_config.cmake)
set(CPACK_KARVEX_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_KARVEX_BINARY_DIR ${PROJECT_BINARY_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The version with its revision in one: CPack would take a revision that starts with 0 for none.
set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}-${KARVEX_PACKAGE_REVISION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KARVEX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The source tarball: the files of the checkout's last commit, as git archive gives them (see
# cmake/package_config.cmake), never the build folders beside them.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "karvex-${PROJECT_VERSION}")

include(CPack)
