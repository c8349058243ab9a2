// C entry points of the photo mapping, for the page's WebAssembly build:
// plain pointers and sizes, no C++ types across the boundary.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// `landmarks`: 136 floats, x then y of the 68 points in photo pixels.
// `face_dat` is the text of the shipped data/models/face.dat (`face_dat_size`
// bytes, no terminating NUL needed).
// The three outputs must hold as many bytes as their shipped inputs
// (width * height * 4). `iris_rgb` (3 bytes) may be null. Returns 1 on
// success; 0 with a message of at most `why_size` bytes (NUL-terminated) in
// `why`, which may be null.
int zerbavin_face_map(const uint8_t* photo, int photo_width, int photo_height, const float* landmarks,
                      const uint8_t* face, int face_width, int face_height, const uint8_t* head,
                      int head_width, int head_height, const uint8_t* eye, int eye_width,
                      int eye_height, const char* face_dat, int face_dat_size, uint8_t* face_out,
                      uint8_t* head_out, uint8_t* eye_out, uint8_t* iris_rgb, char* why, int why_size);

// The pose check alone (face too small, turned too far): 1 if the face can
// be mapped, else 0 and the reason in `why`.
int zerbavin_face_check(const float* landmarks, char* why, int why_size);

// 68 landmarks (136 floats into `landmarks`) from five hand-given points:
// `five` holds x, y of the photo-left eye centre, photo-right eye centre,
// nose tip, photo-left mouth corner and photo-right mouth corner.
int zerbavin_face_from_five(const float* five, float* landmarks, char* why, int why_size);

#ifdef __cplusplus
}
#endif
