# Windows programs of a cross build (the tests above all) run under Wine, in a
# Wine prefix of their own inside the build directory.
find_program(ZERBAVIN_WINE wine)
if(ZERBAVIN_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(ZERBAVIN_WINE_RUN ${PROJECT_SOURCE_DIR}/cmake/wine-run.sh)
  set(ZERBAVIN_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZERBAVIN_WINE_RUN} ${ZERBAVIN_WINEPREFIX})
endif()
