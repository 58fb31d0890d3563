# melvora_windows_resources(target): gives a Windows executable the program's icon (IDR_MAINFRAME, 128), the version
# record and the manifest (common controls 6, per-monitor DPI awareness, UTF-8 code page, the invoker's rights),
# compiled by windres (or rc) from res/windows/melvora.rc.in. Does nothing on other systems.
set(MELVORA_WINDOWS_RES_DIR ${CMAKE_CURRENT_LIST_DIR}/../res/windows)

function(melvora_windows_resources target)
  if(NOT WIN32)
    return()
  endif()
  set(MELVORA_RC_NAME ${target})
  set(MELVORA_RC_FILE ${target}${CMAKE_EXECUTABLE_SUFFIX})
  set(MELVORA_RC_ICON ${MELVORA_WINDOWS_RES_DIR}/melvora.ico)
  set(MELVORA_RC_MANIFEST ${MELVORA_WINDOWS_RES_DIR}/melvora.manifest)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${MELVORA_WINDOWS_RES_DIR}/melvora.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # The icon and manifest are read by the resource compiler, not included: rebuild when they change.
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${MELVORA_RC_ICON} ${MELVORA_RC_MANIFEST})
  if(CMAKE_RC_COMPILER MATCHES "windres")
    # The file's own #pragma code_page(65001) makes windres read its Korean as UTF-8; saying so on the command line
    # too keeps it so should the pragma ever be dropped from the template.
    set_property(SOURCE ${rc} APPEND PROPERTY COMPILE_OPTIONS -c 65001)
  endif()
endfunction()
