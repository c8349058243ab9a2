# zerbavin-photo: a frontal photo becomes the toy's face. The landmarks come
# from dlib (Debian's libdlib-dev; its model file from libdlib-data, needed
# only at run time); skipped without dlib. The mapping itself (face_map*,
# face_layout, face_model, triangulate, photo_geometry, eye_tint) depends on
# nothing and is built into the page as well.
add_library(zerbavin_face_map STATIC
  ${CMAKE_CURRENT_LIST_DIR}/face_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/face_map_c.cpp
  ${CMAKE_CURRENT_LIST_DIR}/face_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/face_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/triangulate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/photo_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eye_tint.cpp
)
target_include_directories(zerbavin_face_map PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zerbavin_face_map PRIVATE zerbavin_warnings)
# Texture arithmetic in debug builds too: the tool's speed is measured.
target_compile_options(zerbavin_face_map PRIVATE -O2)

if(NOT CMAKE_CROSSCOMPILING)
  find_package(dlib QUIET)
  find_path(ZERBAVIN_STB_IMAGE_DIR stb_image.h PATH_SUFFIXES stb)
endif()
if(CMAKE_CROSSCOMPILING OR NOT dlib_FOUND OR NOT ZERBAVIN_STB_IMAGE_DIR OR NOT TARGET zerbavin_asset_common
   OR NOT TARGET zerbavin_output_stage)
  message(STATUS "zerbavin-photo skipped (needs a native build with dlib and stb: libdlib-dev, libstb-dev)")
  return()
endif()

add_executable(zerbavin-photo
  ${CMAKE_CURRENT_LIST_DIR}/photo_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/photo_read.cpp
  ${CMAKE_CURRENT_LIST_DIR}/points_read.cpp
  ${CMAKE_CURRENT_LIST_DIR}/face_detect.cpp
)
target_include_directories(zerbavin-photo SYSTEM PRIVATE ${ZERBAVIN_STB_IMAGE_DIR})
target_link_libraries(zerbavin-photo PRIVATE zerbavin_face_map zerbavin_asset_common zerbavin_output_stage
                      dlib::dlib zerbavin_warnings)
target_compile_options(zerbavin-photo PRIVATE -O2)
target_compile_definitions(zerbavin-photo PRIVATE ZERBAVIN_SHIPPED_DATA="${PROJECT_SOURCE_DIR}/data")
