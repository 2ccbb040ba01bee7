# Read by cpack for each package it makes, with CPACK_GENERATOR naming that package's kind. The
# source package installs no project: that is how it is told from the others.
if(NOT CPACK_INSTALL_CMAKE_PROJECTS)
    # The source tarball: the files of the checkout's last commit, unpacked from git archive
    # into a folder of the build, so that neither build folders nor files git does not track
    # get into it.
    set(tree "${CPACK_KARVEX_BINARY_DIR}/source-tree")
    file(REMOVE_RECURSE "${tree}")
    file(MAKE_DIRECTORY "${tree}")
    find_program(KARVEX_GIT git)
    if(NOT KARVEX_GIT)
        message(FATAL_ERROR "The source tarball is made with git, which is not installed")
    endif()
    execute_process(COMMAND "${KARVEX_GIT}" -C "${CPACK_KARVEX_SOURCE_DIR}" archive
        --format=tar -o "${tree}.tar" HEAD RESULT_VARIABLE status)
    if(status)
        message(FATAL_ERROR "git archive failed: the source tarball is made of a git checkout")
    endif()
    file(ARCHIVE_EXTRACT INPUT "${tree}.tar" DESTINATION "${tree}")
    file(REMOVE "${tree}.tar")
    set(CPACK_INSTALLED_DIRECTORIES "${tree};/")
elseif(CPACK_GENERATOR STREQUAL "TGZ")
    list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_KARVEX_BINARY_DIR};karvex;archive;/")
endif()
