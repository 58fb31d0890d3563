# Cross-builds the Windows executables with Debian's mingw-w64 (the posix-threads flavour, so std::thread works)
# and runs the Windows tests under wine:
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MELVORA_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER ${MELVORA_MINGW_PREFIX}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER ${MELVORA_MINGW_PREFIX}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER ${MELVORA_MINGW_PREFIX}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${MELVORA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No DLLs beside the executables: the compiler's run-time libraries and winpthread are linked in. No link time in
# the executables' headers either, so two builds of one commit give the same files (the strip cpack runs writes
# SOURCE_DATE_EPOCH there when it is set, its own time otherwise).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")

# ctest and GoogleTest's test discovery run the Windows programs through wine, in a prefix of the build's own
# (made on first use by tools/wine-run). Debian puts `wine` on the PATH; the 64-bit loader alone lives in
# /usr/lib/wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run ${CMAKE_BINARY_DIR}/wineprefix)
