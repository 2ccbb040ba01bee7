# The Windows release: `cpack` in the windows build folder (build/windows) writes
# karvex-VERSION-win64.zip into that folder, holding one folder of that name with karvex.exe,
# README.md and LICENSE. karvex.exe is linked statically: it needs nothing beside it.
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
