// Image decoding with SDL2_image: 32-bit blue, green, red, alpha, bottom row first.
#include <SDL_image.h>

#include <cstring>

#include "platform/sdl/sdl_state.h"

// IMG_Init returns the mask of format loaders it started, which may be 0; adding 1 keeps the token
// nonzero even then, so Image_Shutdown calls IMG_Quit for any token this set and skips only a zero
// one.
void Image_Startup(uintptr_t& token, const PlatformImageStartupInput&) {
    Sdl();  // the backend's state must outlive the caller, which is built after it
    const int loaded = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_TIF | IMG_INIT_WEBP);
    token = static_cast<uintptr_t>(loaded) + 1;
}

void Image_Shutdown(uintptr_t token) {
    if (token != 0) {
        IMG_Quit();
    }
}

void Image_Decode(const char* path, PlatformImage& image) {
    // Every early return below leaves this empty image, with zero size and no pixels.
    image = PlatformImage{};
    if (path == nullptr) {
        return;
    }
    SDL_Surface* loaded = IMG_Load(path);
    if (loaded == nullptr) {
        return;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_BGRA32, 0);
    // The loaded surface is freed before the check because it is not needed past the conversion,
    // whether or not that succeeded.
    SDL_FreeSurface(loaded);
    if (converted == nullptr) {
        return;
    }
    if (converted->w > 0 && converted->h > 0 && SDL_LockSurface(converted) == 0) {
        const size_t row_bytes = static_cast<size_t>(converted->w) * 4;
        image.width = converted->w;
        image.height = converted->h;
        image.pixels.resize(row_bytes * static_cast<size_t>(converted->h));
        const auto* source = static_cast<const uint8_t*>(converted->pixels);
        for (int row = 0; row < converted->h; ++row) {
            // Rows are stored bottom first: with a height of 3, source row 0 lands in row 2.
            // Source rows step by the surface pitch, which may exceed the width times 4, while
            // destination rows are packed.
            const int flipped = converted->h - 1 - row;
            std::memcpy(&image.pixels[static_cast<size_t>(flipped) * row_bytes],
                        source + static_cast<size_t>(row) * static_cast<size_t>(converted->pitch),
                        row_bytes);
        }
        SDL_UnlockSurface(converted);
    }
    SDL_FreeSurface(converted);
}
