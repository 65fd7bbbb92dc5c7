# Cross build for arm64 (aarch64) on a Debian x86-64 machine with multiarch:
# Debian's g++-aarch64-linux-gnu, the arm64 -dev packages under
# /usr/lib/aarch64-linux-gnu, and qemu-user to run what is built:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#   cmake --build build-arm64 -j2 && ctest --test-dir build-arm64
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# ctest runs every test program through qemu. Multiarch puts the arm64 loader
# and libraries where the programs look for them, so no -L is needed.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
