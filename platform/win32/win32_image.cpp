// Image decoding through the GDI+ flat API: 32-bit blue, green, red, alpha, bottom row first.
#include <cstring>
#include <vector>

#include "platform/win32/win32_gdiplus.h"

namespace {

// The path as GDI+ wants it: UTF-16, widened with the thread's ANSI code page.
std::vector<WCHAR> Widen(const char* path) {
    const int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::vector<WCHAR> wide(static_cast<size_t>(length));
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), length);
    return wide;
}

// Owns a decoded GDI+ image for the length of one decode.
class GdiplusImage {
public:
    explicit GdiplusImage(const WCHAR* path) {
        if (GdipCreateBitmapFromFile(path, &image_) != kGdiplusOk) {
            image_ = nullptr;
        }
    }
    ~GdiplusImage() {
        if (image_ != nullptr) {
            GdipDisposeImage(image_);
        }
    }
    GdiplusImage(const GdiplusImage&) = delete;
    GdiplusImage& operator=(const GdiplusImage&) = delete;
    GpImage* get() const { return image_; }

private:
    GpImage* image_ = nullptr;
};

}  // namespace

void Image_Startup(uintptr_t& token, const PlatformImageStartupInput& input) {
    Win32();  // the backend's state must outlive the caller, which is built after it
    GdiplusStartupInputRecord record{};
    record.GdiplusVersion = input.version;
    record.DebugEventCallback = input.debug_callback;
    record.SuppressBackgroundThread = input.suppress_background_thread ? TRUE : FALSE;
    record.SuppressExternalCodecs = input.suppress_external_codecs ? TRUE : FALSE;
    ULONG_PTR started = 0;
    GdiplusStartup(&started, &record, nullptr);
    token = started;
}

void Image_Shutdown(uintptr_t token) {
    if (token != 0) {
        GdiplusShutdown(token);
    }
}

void Image_Decode(const char* path, PlatformImage& image) {
    image = PlatformImage{};
    if (path == nullptr) {
        return;
    }
    const std::vector<WCHAR> wide = Widen(path);
    if (wide.empty()) {
        return;
    }
    GdiplusImage bitmap(wide.data());
    if (bitmap.get() == nullptr) {
        return;
    }
    UINT height = 0;
    UINT width = 0;
    GdipGetImageHeight(bitmap.get(), &height);
    GdipGetImageWidth(bitmap.get(), &width);
    if (width < 1 || height < 1) {
        return;
    }
    // Flipped first, so that the locked rows start with the image's bottom row.
    GdipImageRotateFlip(bitmap.get(), kRotateNoneFlipY);
    const GdiplusRect whole{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
    GdiplusBitmapData locked{};
    if (GdipBitmapLockBits(bitmap.get(), &whole, kImageLockModeRead, kPixelFormat32bppArgb,
                           &locked) != kGdiplusOk) {
        return;
    }
    const size_t row_bytes = static_cast<size_t>(width) * 4;
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.pixels.resize(row_bytes * height);
    const auto* source = static_cast<const uint8_t*>(locked.Scan0);
    for (UINT row = 0; row < height; ++row) {
        std::memcpy(&image.pixels[row * row_bytes],
                    source + static_cast<ptrdiff_t>(row) * locked.Stride, row_bytes);
    }
    GdipBitmapUnlockBits(bitmap.get(), &locked);
}
