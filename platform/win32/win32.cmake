# The Win32 backend: user32/gdi32 windows, WGL, GDI+ image decoding, winmm clocks
# and joysticks, shlwapi path checks. Included from platform/CMakeLists.txt.
add_library(zerbavin_platform_win32 STATIC
  win32/win32_state.cpp
  win32/win32_window.cpp
  win32/win32_events.cpp
  win32/win32_input.cpp
  win32/win32_system.cpp
  win32/win32_image.cpp
)
target_include_directories(zerbavin_platform_win32 PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zerbavin_platform_win32
  PUBLIC OpenGL::GL gdiplus winmm shlwapi gdi32 user32
  PRIVATE zerbavin_warnings)
set(ZERBAVIN_BACKEND_MAIN ${CMAKE_CURRENT_SOURCE_DIR}/win32/win32_main.cpp PARENT_SCOPE)
