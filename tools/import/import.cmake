# zerbavin-import: head meshes from modelling programs into the toy. Needs
# Assimp (Debian's libassimp-dev) and the asset writers; skipped without them.
find_package(assimp QUIET)
# Large textures are decoded a row at a time with libpng and libjpeg; dense meshes
# are thinned with meshoptimizer.
find_package(PNG QUIET)
find_package(JPEG QUIET)
find_package(meshoptimizer QUIET)
# The OBJ's own vertex lines and the halves of a dense mesh are worked on a
# second thread.
find_package(Threads REQUIRED)
if(CMAKE_CROSSCOMPILING OR NOT TARGET zerbavin_asset_common OR NOT assimp_FOUND
   OR NOT TARGET zerbavin_output_stage OR NOT PNG_FOUND OR NOT JPEG_FOUND OR NOT meshoptimizer_FOUND)
  message(STATUS "zerbavin-import skipped (needs a native build with Assimp, libpng, libjpeg and "
                 "meshoptimizer: libassimp-dev libpng-dev libjpeg-dev libmeshoptimizer-dev)")
  return()
endif()

add_executable(zerbavin-import
  ${CMAKE_CURRENT_LIST_DIR}/import_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_read.cpp
  ${CMAKE_CURRENT_LIST_DIR}/obj_vertices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/point_weld.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eye_sides.cpp
  ${CMAKE_CURRENT_LIST_DIR}/landmarks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/landmark_guess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/head_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/handle_patch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skin_bake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_simplify.cpp
  ${CMAKE_CURRENT_LIST_DIR}/placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_build.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texture_write.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_read.cpp
)
target_link_libraries(zerbavin-import PRIVATE zerbavin_asset_common zerbavin_output_stage zerbavin_engine
                      zerbavin_platform_${ZERBAVIN_BACKEND} assimp::assimp PNG::PNG JPEG::JPEG
                      meshoptimizer::meshoptimizer Threads::Threads zerbavin_warnings)
target_include_directories(zerbavin-import PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(zerbavin-import PRIVATE
  ZERBAVIN_SHIPPED_DATA="${PROJECT_SOURCE_DIR}/data")
