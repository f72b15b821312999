# Cross-build for 64-bit Windows (g++-mingw-w64-x86-64): the same sources and exports, run under
# wine64 on machines that execute no 32-bit code (scripts/windows.sh):
#   cmake -S . -B build-windows64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELKORN_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
