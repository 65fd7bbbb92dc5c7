# Writes OUT, a header with kSimulationFingerprint: the SHA-256 of EXTRA
# (Coin's version) and of each file of SOURCES (a ;-list, or |-list as given
# on the command line) by its path below ROOT and its content. The warm-up
# cache keys its entries by it (startup/WarmUpCache.h). OUT is rewritten only
# when the fingerprint changed, so nothing rebuilds needlessly.
string(REPLACE "|" ";" files "${SOURCES}")
list(SORT files)
set(text "${EXTRA}\n")
foreach(file IN LISTS files)
  file(RELATIVE_PATH name "${ROOT}" "${file}")
  file(SHA256 "${file}" sum)
  string(APPEND text "${name} ${sum}\n")
endforeach()
string(SHA256 fingerprint "${text}")
set(content "#pragma once\n// Made by cmake/Fingerprint.cmake: the SHA-256 of the sources that decide a\n// warm-up, and of Coin's version.\n\nconstexpr char kSimulationFingerprint[] = \"${fingerprint}\";\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${content}")
