# The release build on Linux as distributions build their packages: checked buffer functions where the compiler
# knows the sizes, and the dynamic relocations resolved at start-up and then made read-only. Debug, sanitizer and
# fuzzing builds are left as they are (_FORTIFY_SOURCE needs optimisation, and the sanitizers check more).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options($<$<CONFIG:Release>:-D_FORTIFY_SOURCE=2>)
  add_link_options($<$<CONFIG:Release>:LINKER:-z,relro> $<$<CONFIG:Release>:LINKER:-z,now>)
endif()
