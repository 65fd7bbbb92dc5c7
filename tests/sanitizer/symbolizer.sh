# shellcheck shell=bash
# Sourced by the sanitizer and the fuzz runs. The clang of the fuzz targets
# is clang++-N with N from QUENDAR_CLANG_VERSION (tools/setup.sh test sets it
# to the clang it chose from the archive), else the newest clang++-N here
# that has its llvm-symbolizer-N; the fuzz preset reads the same variable.
# LeakSanitizer matches the suppressions by function and library name, so it
# needs a symbolizer to name a leak's frames; Debian's llvm-N ships it as
# llvm-symbolizer-N, a name the sanitizer runtimes do not look for on their
# own. A value the user set is kept.
if [ -z "${QUENDAR_CLANG_VERSION:-}" ]; then
  for quendar_clang in $(compgen -G '/usr/bin/clang++-[0-9]*' | sed 's/.*-//' | sort -rn); do
    if [ -x "/usr/bin/llvm-symbolizer-$quendar_clang" ]; then
      QUENDAR_CLANG_VERSION=$quendar_clang
      break
    fi
  done
  unset quendar_clang
fi
export QUENDAR_CLANG_VERSION=${QUENDAR_CLANG_VERSION:-}
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x "/usr/bin/llvm-symbolizer-$QUENDAR_CLANG_VERSION" ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-$QUENDAR_CLANG_VERSION
fi
