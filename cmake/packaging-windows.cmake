# Installs the Windows executables and describes the packages `cpack` builds on Windows: a ZIP to unpack anywhere
# and an NSIS installer with a Start-menu entry and an uninstaller. Nothing of the Linux desktop (desktop entry,
# hicolor icons) belongs here: the icon is inside the executables.
# Included at the end of the top-level CMakeLists.txt, after every target is defined.

include(GNUInstallDirs)

# melvora-cli is installed by the top-level file already.
if(TARGET melvora)
  install(TARGETS melvora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(MELVORA_WINDOWS_ICON ${CMAKE_CURRENT_LIST_DIR}/../res/windows/melvora.ico)

set(CPACK_PACKAGE_NAME melvora)
set(CPACK_PACKAGE_VENDOR "멜보라 시뮬 개발팀")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME melvora-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "멜보라 시뮬")
# The uninstaller's entry among the installed apps: ...\CurrentVersion\Uninstall\melvora, shown as the display name.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY melvora)
set(CPACK_STRIP_FILES ON)
# cpack writes into the build folder, whatever folder it is started from.
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)

set(CPACK_GENERATOR ZIP)
find_program(MELVORA_MAKENSIS makensis)
if(MELVORA_MAKENSIS)
  list(APPEND CPACK_GENERATOR NSIS)
else()
  message(STATUS "makensis not found (apt-get install nsis): cpack builds the ZIP only")
endif()

set(CPACK_NSIS_PACKAGE_NAME "멜보라 시뮬")
set(CPACK_NSIS_DISPLAY_NAME "멜보라 시뮬 ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${MELVORA_WINDOWS_ICON})
set(CPACK_NSIS_MUI_UNIICON ${MELVORA_WINDOWS_ICON})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# The script CPack writes is UTF-8 and full of Korean: read it so. The installer is a 64-bit Unicode program like
# the one it installs (it shows the Korean names, and runs where 32-bit programs cannot, such as a 64-bit-only wine).
set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS "-INPUTCHARSET UTF8")
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
if(TARGET melvora)
  # Start menu: the window, under the program's Korean name (the uninstaller's entry is added beside it).
  set(CPACK_PACKAGE_EXECUTABLES "melvora;멜보라 시뮬")
  set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\melvora.exe")
else()
  set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\melvora-cli.exe")
endif()

include(CPack)
