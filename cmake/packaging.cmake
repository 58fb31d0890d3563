# Installs the window, its desktop entry, icons, AppStream metadata, man pages and the runner's bash completion, and
# describes the Debian package that `cpack -G DEB` builds. Included at the end of the top-level CMakeLists.txt, after
# every target is defined.

include(GNUInstallDirs)

set(MELVORA_RES_DIR ${CMAKE_CURRENT_LIST_DIR}/../res)
set(MELVORA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/melvora)
set(CPACK_PACKAGE_CONTACT "멜보라 시뮬 개발팀 <dev@melvora.invalid>")

# melvora-cli is installed by the top-level file already.
if(TARGET melvora)
  install(TARGETS melvora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${MELVORA_RES_DIR}/melvora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${MELVORA_RES_DIR}/melvora.metainfo.xml.in ${CMAKE_CURRENT_BINARY_DIR}/package/melvora.metainfo.xml
  @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/package/melvora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  RENAME invalid.melvora.melvora.metainfo.xml)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${MELVORA_RES_DIR}/icons/melvora-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME melvora.png)
endforeach()
install(FILES ${MELVORA_RES_DIR}/icons/melvora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${MELVORA_RES_DIR}/bash-completion/melvora-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The package's copyright file in Debian's machine-readable form, from LICENSE: the holders from its copyright line,
# and the licence's text below it as an indented block (an empty line is written " .").
file(READ ${PROJECT_SOURCE_DIR}/LICENSE melvora_license)
if(NOT melvora_license MATCHES "\nCopyright \\(c\\) ([^\n]*)\n+(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE has no copyright line followed by the licence's text")
endif()
set(MELVORA_COPYRIGHT_HOLDERS "${CMAKE_MATCH_1}")
string(REPLACE "\n\n" "\n.\n" melvora_license "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " MELVORA_LICENSE_DEP5 " ${melvora_license}")
configure_file(${MELVORA_RES_DIR}/debian/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/package/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/package/copyright DESTINATION ${MELVORA_DOC_DIR})

# Man pages and the changelog go compressed, as Debian wants them; -n leaves the time out so builds are repeatable.
find_program(MELVORA_GZIP gzip REQUIRED)
set(MELVORA_GZIPPED)
function(melvora_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${MELVORA_GZIP} -9nc ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
  set(MELVORA_GZIPPED ${MELVORA_GZIPPED} ${output} PARENT_SCOPE)
endfunction()

set(MELVORA_MAN_PAGES melvora-cli)
if(TARGET melvora)
  list(APPEND MELVORA_MAN_PAGES melvora)
endif()
foreach(page ${MELVORA_MAN_PAGES})
  configure_file(${MELVORA_RES_DIR}/man/${page}.1.in ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1 @ONLY)
  melvora_gzip(${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1 ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
melvora_gzip(${MELVORA_RES_DIR}/debian/changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${MELVORA_DOC_DIR})
add_custom_target(melvora_compressed_docs ALL DEPENDS ${MELVORA_GZIPPED})

# Everything `cmake --install` and cpack take from the build folder, without the tests and benchmarks: what ./run
# builds, so that installing and packaging work after it as after a full build.
add_custom_target(installable)
add_dependencies(installable melvora-cli melvora_compressed_docs)
if(TARGET melvora)
  add_dependencies(installable melvora)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME melvora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The package and cpack's work files stay in the build folder, wherever cpack is started from.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The summary above is the first line of the package's description; this is the long text beneath it, in lines
# that fit 80 columns. Its first line holds Latin letters: lintian compares only those with the summary's, and two
# all-Korean lines would count as the same.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "창(melvora)과 명령줄 실행기(melvora-cli)가 들어 있습니다. 아이템의
스타를 한 번에 한 개씩 목표까지 올리는 강화를 원하는 만큼의 표본으로
되풀이해, 소비 메소의 평균과 표준편차, 찬스 타임·실패·파괴 횟수의
평균을 알려 줍니다.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The window's captions are Korean; without a Korean font they would show as boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-nanum | fonts-noto-cjk")

# The package's Depends come from the libraries the binaries link against; that needs dpkg-shlibdeps (dpkg-dev)
# and file. Without them the package is still built, only with no Depends line.
find_program(MELVORA_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(MELVORA_FILE file)
if(MELVORA_DPKG_SHLIBDEPS AND MELVORA_FILE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(STATUS "dpkg-shlibdeps or file not found: the Debian package will list no dependencies")
endif()

include(CPack)
