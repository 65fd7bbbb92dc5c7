# shellcheck shell=bash
# Sourced by the sanitizer and the fuzz runs. LeakSanitizer matches the
# suppressions by function and library name, so it needs a symbolizer to name
# a leak's frames; Debian's llvm-14 ships llvm-symbolizer under the name
# llvm-symbolizer-14, which the sanitizer runtimes do not look for on their
# own. A value the user set is kept.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/bin/llvm-symbolizer-14 ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
fi
