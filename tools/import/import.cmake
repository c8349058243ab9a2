# zerbavin-import: head meshes from modelling programs into the toy. Needs
# Assimp (Debian's libassimp-dev) and the asset writers; skipped without them.
find_package(assimp QUIET)
if(CMAKE_CROSSCOMPILING OR NOT TARGET zerbavin_asset_common OR NOT assimp_FOUND
   OR NOT TARGET zerbavin_output_stage)
  message(STATUS "zerbavin-import skipped (needs a native build with Assimp: libassimp-dev)")
  return()
endif()

add_executable(zerbavin-import
  ${CMAKE_CURRENT_LIST_DIR}/import_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_read.cpp
  ${CMAKE_CURRENT_LIST_DIR}/landmarks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/landmark_guess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_build.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texture_write.cpp
)
target_link_libraries(zerbavin-import PRIVATE zerbavin_asset_common zerbavin_output_stage zerbavin_engine
                      zerbavin_platform_${ZERBAVIN_BACKEND} assimp::assimp zerbavin_warnings)
target_include_directories(zerbavin-import PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(zerbavin-import PRIVATE
  ZERBAVIN_SHIPPED_DATA="${PROJECT_SOURCE_DIR}/data")
