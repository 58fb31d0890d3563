# Installs the Windows executables and describes the packages that `cpack` builds on Windows.
# Included at the end of the top-level CMakeLists.txt, after every target is defined.

include(GNUInstallDirs)

# melvora-cli is installed by the top-level file already.
if(TARGET melvora)
  install(TARGETS melvora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME melvora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)

include(CPack)
