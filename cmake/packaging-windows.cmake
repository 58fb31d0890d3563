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

# Beside bin\ in the ZIP and the install folder: the licence and a short read-me, as Notepad opens them (Windows
# line ends, and a byte-order mark so that older versions read the Hangul as UTF-8 too). The installer's licence
# page shows the same file.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE MELVORA_LICENSE_TEXT)
set(MELVORA_WINDOWS_LICENSE ${CMAKE_BINARY_DIR}/package/LICENSE.txt)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../res/windows/LICENSE.txt.in ${MELVORA_WINDOWS_LICENSE} @ONLY
  NEWLINE_STYLE CRLF)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../res/windows/README.txt.in ${CMAKE_BINARY_DIR}/package/README.txt @ONLY
  NEWLINE_STYLE CRLF)
install(FILES ${MELVORA_WINDOWS_LICENSE} ${CMAKE_BINARY_DIR}/package/README.txt DESTINATION .)

# Everything cpack takes from the build folder, without the tests and benchmarks.
add_custom_target(installable)
add_dependencies(installable melvora-cli)
if(TARGET melvora)
  add_dependencies(installable melvora)
endif()

set(CPACK_PACKAGE_NAME melvora)
set(CPACK_PACKAGE_VENDOR "멜보라 시뮬 개발팀")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME melvora-${PROJECT_VERSION}-win64)
# The folder under Program Files has a Latin name, as most programs' have: a shortcut also stores its target in the
# system's ANSI code page, and a reader of that copy (wine does, in an English session) would find "??? ??". What
# a user reads, the Start-menu folder and shortcut and the installed apps' entry, is Korean.
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Melvora")
# The uninstaller's entry among the installed apps: ...\CurrentVersion\Uninstall\melvora, shown as the display name.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY melvora)
set(CPACK_STRIP_FILES ON)
# cpack writes the packages and its work files (_CPack_Packages) into the build folder, whatever folder it is
# started from.
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_RESOURCE_FILE_LICENSE ${MELVORA_WINDOWS_LICENSE})
# The values below reach the installer's script as written here (backslashes, $ and quotes included).
set(CPACK_VERBATIM_VARIABLES ON)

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
# the one it installs: it makes the Korean folder and shortcut names through the wide API, so they hold whatever
# the system's ANSI code page (an English Windows has no Hangul in it), and it runs where 32-bit programs cannot,
# such as a 64-bit-only wine.
set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS "-INPUTCHARSET UTF8")
# The installer's own version record, as the executables have theirs (res/windows/melvora.rc.in); its language is
# neutral because the installer speaks English. The files inside keep no dates (they get the time they are
# installed), so the installer depends on nothing but the files' contents.
set(MELVORA_NSIS_VERSION
  ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${PROJECT_VERSION_TWEAK})
# The pages' font: NSIS's own is the system's dialog font, which has no Hangul on a Western Windows, so the product
# name on the welcome, licence and finish pages would be boxes. Malgun Gothic comes with every Windows since 7;
# languages whose pages name a font of their own (Korean, Japanese, Chinese) keep it.
string(JOIN "\n" CPACK_NSIS_DEFINES
  "Unicode true"
  "Target amd64-unicode"
  "SetFont \"Malgun Gothic\" 9"
  "SetDateSave off"
  "!include FileFunc.nsh"
  "VIProductVersion ${MELVORA_NSIS_VERSION}"
  "VIFileVersion ${MELVORA_NSIS_VERSION}"
  "VIAddVersionKey /LANG=0 ProductName \"멜보라 시뮬\""
  "VIAddVersionKey /LANG=0 ProductVersion \"${PROJECT_VERSION}\""
  "VIAddVersionKey /LANG=0 FileDescription \"멜보라 시뮬 ${PROJECT_VERSION} Setup\""
  "VIAddVersionKey /LANG=0 FileVersion \"${PROJECT_VERSION}\""
  "VIAddVersionKey /LANG=0 CompanyName \"${CPACK_PACKAGE_VENDOR}\""
  "VIAddVersionKey /LANG=0 LegalCopyright \"${MELVORA_COPYRIGHT}\""
  "VIAddVersionKey /LANG=0 OriginalFilename \"${CPACK_PACKAGE_FILE_NAME}.exe\"")
# The uninstall entry also tells where the program is and how much room it takes (in KiB), as Windows' list of
# installed apps shows them; the uninstaller removes the whole entry.
set(melvora_uninstall_key
  "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}")
# CPack names the uninstaller's Start-menu shortcut "Uninstall"; it is renamed into the program's language.
set(melvora_uninstall_shortcut "멜보라 시뮬 제거.lnk")
string(JOIN "\n" CPACK_NSIS_EXTRA_INSTALL_COMMANDS
  "  WriteRegStr SHCTX \"${melvora_uninstall_key}\" \"InstallLocation\" \"$INSTDIR\""
  "  \${GetSize} \"$INSTDIR\" \"/S=0K\" $0 $1 $2"
  "  IntFmt $0 \"0x%08X\" $0"
  "  WriteRegDWORD SHCTX \"${melvora_uninstall_key}\" \"EstimatedSize\" \"$0\""
  "  IfFileExists \"$SMPROGRAMS\\$STARTMENU_FOLDER\\Uninstall.lnk\" 0 +3"
  "    Delete \"$SMPROGRAMS\\$STARTMENU_FOLDER\\${melvora_uninstall_shortcut}\""
  "    Rename \"$SMPROGRAMS\\$STARTMENU_FOLDER\\Uninstall.lnk\" \"$SMPROGRAMS\\$STARTMENU_FOLDER\\${melvora_uninstall_shortcut}\"")
# Run by the uninstaller after it has deleted the program's own key under Software\<vendor>: the shortcut, and the
# vendor's key, which CPack leaves behind empty.
string(JOIN "\n" CPACK_NSIS_DELETE_ICONS_EXTRA
  "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\${melvora_uninstall_shortcut}\""
  "  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")
if(TARGET melvora)
  # Start menu: the window, under the program's Korean name (the uninstaller's entry is added beside it).
  set(CPACK_PACKAGE_EXECUTABLES "melvora;멜보라 시뮬")
  set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\melvora.exe")
else()
  set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\melvora-cli.exe")
endif()

include(CPack)
