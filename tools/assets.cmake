# Generators for the shipped assets in data/: the face and eye models with
# their textures, and the UI font atlas. They build with everything else; the
# `assets` target rewrites data/ in the source tree from them, and the
# assets_reproducible test checks the committed files still match.
find_package(ZLIB)
find_package(Freetype)
if(CMAKE_CROSSCOMPILING OR NOT ZLIB_FOUND OR NOT FREETYPE_FOUND)
  message(STATUS "Asset generators skipped (need a native build with zlib and FreeType)")
  return()
endif()

get_filename_component(ZERBAVIN_ASSET_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(ZERBAVIN_ASSET_DATA_DIR "${ZERBAVIN_ASSET_ROOT}/data")

add_library(zerbavin_asset_common STATIC
  ${CMAKE_CURRENT_LIST_DIR}/common/png_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/common/model_writer.cpp
)
target_include_directories(zerbavin_asset_common PUBLIC ${ZERBAVIN_ASSET_ROOT})
target_link_libraries(zerbavin_asset_common PUBLIC ZLIB::ZLIB PRIVATE zerbavin_warnings)
# The outputs are compared byte for byte: keep the arithmetic free of fused
# multiply-adds that another compiler setting might introduce. Always
# optimised, so the reproducibility test stays quick in debug builds too.
target_compile_options(zerbavin_asset_common PUBLIC -ffp-contract=off -O2)

add_executable(gen_face
  ${CMAKE_CURRENT_LIST_DIR}/gen_face/gen_face.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gen_face/head_shape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gen_face/sphere_hull.cpp
)
add_executable(gen_eye ${CMAKE_CURRENT_LIST_DIR}/gen_eye/gen_eye.cpp)
add_executable(gen_font ${CMAKE_CURRENT_LIST_DIR}/gen_font/gen_font.cpp)
# The desktop icon, painted from the same head surface as the face texture.
add_executable(gen_icon
  ${CMAKE_CURRENT_LIST_DIR}/gen_icon/gen_icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gen_face/head_shape.cpp
)
foreach(generator gen_face gen_eye gen_font gen_icon)
  target_link_libraries(${generator} PRIVATE zerbavin_asset_common zerbavin_warnings)
endforeach()
target_link_libraries(gen_font PRIVATE Freetype::Freetype)

add_custom_target(assets
  COMMAND gen_face ${ZERBAVIN_ASSET_DATA_DIR}
  COMMAND gen_eye ${ZERBAVIN_ASSET_DATA_DIR}
  COMMAND gen_font ${ZERBAVIN_ASSET_DATA_DIR}
  COMMENT "Regenerating models and textures in ${ZERBAVIN_ASSET_DATA_DIR}"
  VERBATIM
)

if(ZERBAVIN_TESTS)
  enable_testing()
  add_test(NAME assets_reproducible
    COMMAND ${CMAKE_COMMAND}
      -DGENERATORS=$<TARGET_FILE:gen_face>|$<TARGET_FILE:gen_eye>|$<TARGET_FILE:gen_font>
      -DOUTPUT_DIR=${CMAKE_CURRENT_BINARY_DIR}/assets_check
      -DCOMMITTED_DIR=${ZERBAVIN_ASSET_DATA_DIR}
      -P ${CMAKE_CURRENT_LIST_DIR}/check_assets.cmake
  )
  set_tests_properties(assets_reproducible PROPERTIES LABELS unit)
endif()
