# Cross build for 64-bit Windows on a Debian x86-64 machine: Debian's mingw-w64
# compilers (the -posix variant, whose libstdc++ has std::thread and
# std::mutex), and Wine to run what is built. Coin for Windows comes from
# tools/build-coin-windows.sh, which prints its install prefix:
#   coin=$(bash tools/build-coin-windows.sh)
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
#         -DCMAKE_FIND_ROOT_PATH="$coin"
#   cmake --build build-win -j2 && ctest --test-dir build-win
# Every find_* looks only below the roots named here and on the command line,
# so a Linux library or CMake package from /usr is never picked up by mistake.
# Hence Coin's prefix goes on CMAKE_FIND_ROOT_PATH: on CMAKE_PREFIX_PATH alone
# it would be searched below /usr/x86_64-w64-mingw32.
# A program run under Wine needs libCoin-80c.dll ($coin/bin) and the mingw
# runtime DLLs (libstdc++-6.dll, libgcc_s_seh-1.dll in
# /usr/lib/gcc/x86_64-w64-mingw32/<gcc version>-posix, libwinpthread-1.dll in
# /usr/x86_64-w64-mingw32/lib) beside it or on WINEPATH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Appended, so that roots given with -DCMAKE_FIND_ROOT_PATH (Coin's prefix)
# stay searched too.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs every test program through Wine. Debian's wine 8 keeps the 64-bit
# loader as /usr/lib/wine/wine64, off the PATH; its `wine` wrapper would pick
# the 32-bit loader when wine32 is installed. Later Wines run 64-bit programs
# with plain `wine`.
find_program(WINE_EXECUTABLE NAMES wine64 wine PATHS /usr/lib/wine
             NO_CMAKE_FIND_ROOT_PATH DOC "Wine loader that runs 64-bit Windows programs")
if(WINE_EXECUTABLE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${WINE_EXECUTABLE}")
endif()
