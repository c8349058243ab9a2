// Image decoding with stb_image: 32-bit blue, green, red, alpha, bottom row first.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#include <stb_image.h>

#include <cstddef>

#include "platform/web/web_state.h"

void Image_Startup(uintptr_t& token, const PlatformImageStartupInput&) {
    Web();  // the backend's state must outlive the caller, which is built after it
    // stb_image needs no start-up; the token only has to be non-zero.
    token = 1;
}

void Image_Shutdown(uintptr_t) {
    // Nothing was started (see Image_Startup).
}

void Image_Decode(const char* path, PlatformImage& image) {
    image = PlatformImage{};
    if (path == nullptr) {
        return;
    }
    Web_Yield_If_Busy();
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* rgba = stbi_load(path, &width, &height, &channels, 4);
    if (rgba == nullptr) {
        return;
    }
    if (width > 0 && height > 0) {
        const size_t row_bytes = static_cast<size_t>(width) * 4;
        image.width = width;
        image.height = height;
        image.pixels.resize(row_bytes * static_cast<size_t>(height));
        for (int row = 0; row < height; ++row) {
            const stbi_uc* source = rgba + static_cast<size_t>(row) * row_bytes;
            uint8_t* target = &image.pixels[static_cast<size_t>(height - 1 - row) * row_bytes];
            for (size_t x = 0; x < row_bytes; x += 4) {
                target[x + 0] = source[x + 2];
                target[x + 1] = source[x + 1];
                target[x + 2] = source[x + 0];
                target[x + 3] = source[x + 3];
            }
        }
    }
    stbi_image_free(rgba);
    Web_Yield_If_Busy();
}
