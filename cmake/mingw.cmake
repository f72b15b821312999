# The settings shared by the Windows cross-builds with Debian's mingw-w64; cmake/mingw-i686.cmake
# (the shipped 32-bit DLL) and cmake/mingw-x86_64.cmake set the processor and the prefix and
# include this file.
# The posix thread-model compilers provide std::mutex and std::thread (GoogleTest needs them).
# SSE2 floating point makes every float and double operation round as on x86-64, where x87's
# 80-bit registers would round differently (and results then differ from Linux in the last
# printed digit). The C and C++ runtimes of the compiler are linked in, so Velkorn.dll and the
# programs import only system DLLs.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${VELKORN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELKORN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VELKORN_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${VELKORN_MINGW_PREFIX}-objdump)
set(CMAKE_STRIP ${VELKORN_MINGW_PREFIX}-strip)

set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")

set(CMAKE_FIND_ROOT_PATH /usr/${VELKORN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
