# A Windows build runs from its build tree as from an installed folder: every
# program and test in bin/, beside the DLLs they load (Coin's, and the
# runtime of a GNU compiler: libstdc++, libgcc, winpthread). In a cross
# build whose emulator is Wine, everything runs in Wine prefixes of the build
# tree's own, made once here, quiet (no Wine debug channels, no offer to
# install Mono or Gecko), with their server kept up between the programs
# (cmake/wine-run.sh). Included by the top-level CMakeLists.txt after
# find_package(Coin).

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

set(quendar_runtime_dlls)
get_target_property(coin_configs Coin::Coin IMPORTED_CONFIGURATIONS)
foreach(config IN LISTS coin_configs)
  get_target_property(coin_dll Coin::Coin IMPORTED_LOCATION_${config})
  if(coin_dll)
    list(APPEND quendar_runtime_dlls ${coin_dll})
    break()
  endif()
endforeach()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  foreach(name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                    OUTPUT_VARIABLE dll OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${dll}" AND EXISTS "${dll}")
      list(APPEND quendar_runtime_dlls ${dll})
    endif()
  endforeach()
endif()
foreach(dll IN LISTS quendar_runtime_dlls)
  get_filename_component(name ${dll} NAME)
  # A copy of the file itself (the compiler's DLLs may be symbolic links),
  # made again when it changes.
  configure_file(${dll} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name} COPYONLY)
endforeach()

if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR MATCHES "wine")
  # Two prefixes: one for the programs without a display (the unit tests,
  # quendar-sim), one for those on the window tests' displays. Wine's
  # desktop process starts with the first program that needs it and stays
  # with the server; one started without a display would refuse every
  # window of a later program on the same server.
  set(QUENDAR_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH
      "Wine prefix the headless tests of the Windows build run in")
  set(QUENDAR_WINEPREFIX_DISPLAY ${CMAKE_BINARY_DIR}/wineprefix-display CACHE PATH
      "Wine prefix the window tests of the Windows build run in")
  set(wine ${CMAKE_CROSSCOMPILING_EMULATOR})
  get_filename_component(wine_dir ${wine} DIRECTORY)
  find_program(WINESERVER_EXECUTABLE NAMES wineserver64 wineserver PATHS ${wine_dir}
               NO_CMAKE_FIND_ROOT_PATH DOC "Wine's server, kept up while the tests run")
  set(wine_launch ${wine})
  if(WINESERVER_EXECUTABLE)
    set(wine_launch /bin/sh ${PROJECT_SOURCE_DIR}/cmake/wine-run.sh ${WINESERVER_EXECUTABLE} ${wine})
  endif()
  set(wine_quiet WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env WINEPREFIX=${QUENDAR_WINEPREFIX} ${wine_quiet} ${wine_launch})
  # For tests/window/CMakeLists.txt, which hands it to the window tests' drivers.
  set(QUENDAR_WINDOW_RUNNER /usr/bin/env WINEPREFIX=${QUENDAR_WINEPREFIX_DISPLAY} ${wine_quiet} ${wine_launch})
  foreach(prefix ${QUENDAR_WINEPREFIX} ${QUENDAR_WINEPREFIX_DISPLAY})
    if(NOT EXISTS ${prefix}/system.reg)
      # Wine makes a prefix on its first run, which takes long enough to
      # trip the test discovery's time limit; made here, without a display,
      # and without winemenubuilder, which would write Wine's menu entries
      # and file associations into the developer's home folder.
      message(STATUS "Making the Wine prefix ${prefix}")
      execute_process(COMMAND /usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX=${prefix} WINEDEBUG=-all
                              "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d"
                              ${wine} wineboot --init
                      RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET TIMEOUT 600)
      if(NOT status EQUAL 0)
        message(WARNING "wineboot --init ended with ${status}: the tests may not run under Wine")
      endif()
    endif()
  endforeach()
endif()
