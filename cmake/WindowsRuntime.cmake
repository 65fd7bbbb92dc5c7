# A Windows build runs from its build tree as from an installed folder: every
# program and test in bin/, beside the DLLs they load (Coin's, and the
# runtime of a GNU compiler: libstdc++, libgcc, winpthread). In a cross
# build whose emulator is Wine, everything runs in a Wine prefix of the build
# tree's own, made once here, quiet (no Wine debug channels, no offer to
# install Mono or Gecko), with its server kept up between the programs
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
  set(QUENDAR_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH
      "Wine prefix the tests of the Windows build run in")
  get_filename_component(wine_dir ${CMAKE_CROSSCOMPILING_EMULATOR} DIRECTORY)
  find_program(WINESERVER_EXECUTABLE NAMES wineserver64 wineserver PATHS ${wine_dir}
               NO_CMAKE_FIND_ROOT_PATH DOC "Wine's server, kept up while the tests run")
  set(wine_environment /usr/bin/env WINEPREFIX=${QUENDAR_WINEPREFIX} WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml=)
  if(WINESERVER_EXECUTABLE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${wine_environment} /bin/sh ${PROJECT_SOURCE_DIR}/cmake/wine-run.sh
        ${WINESERVER_EXECUTABLE} ${CMAKE_CROSSCOMPILING_EMULATOR})
  else()
    set(CMAKE_CROSSCOMPILING_EMULATOR ${wine_environment} ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
  if(NOT EXISTS ${QUENDAR_WINEPREFIX}/system.reg)
    # Wine makes a prefix on its first run, which takes long enough to
    # trip the test discovery's time limit; made here, without a display.
    message(STATUS "Making the Wine prefix ${QUENDAR_WINEPREFIX}")
    execute_process(COMMAND /usr/bin/env -u DISPLAY -u WAYLAND_DISPLAY ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET TIMEOUT 600)
    if(NOT status EQUAL 0)
      message(WARNING "wineboot --init ended with ${status}: the tests may not run under Wine")
    endif()
  endif()
endif()
