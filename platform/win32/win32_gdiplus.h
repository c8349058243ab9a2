// The few GDI+ flat-API entry points the image decoder uses, declared here
// rather than through <gdiplus.h>, whose C++ wrappers this backend does not need.
#pragma once

#include "platform/win32/win32_state.h"

extern "C" {

struct GpImage;  // GDI+'s opaque image; a bitmap is one
using GpStatus = int;

struct GdiplusStartupInputRecord {
    UINT32 GdiplusVersion;
    void* DebugEventCallback;
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;
};

struct GdiplusRect {
    INT X;
    INT Y;
    INT Width;
    INT Height;
};

struct GdiplusBitmapData {
    UINT Width;
    UINT Height;
    INT Stride;
    INT PixelFormat;
    void* Scan0;
    UINT_PTR Reserved;
};

GpStatus WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInputRecord* input,
                               void* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);
GpStatus WINAPI GdipCreateBitmapFromFile(const WCHAR* file_name, GpImage** bitmap);
GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus WINAPI GdipImageRotateFlip(GpImage* image, int rotate_flip_type);
GpStatus WINAPI GdipBitmapLockBits(GpImage* bitmap, const GdiplusRect* rect, UINT flags,
                                   INT pixel_format, GdiplusBitmapData* locked);
GpStatus WINAPI GdipBitmapUnlockBits(GpImage* bitmap, GdiplusBitmapData* locked);
GpStatus WINAPI GdipDisposeImage(GpImage* image);

}  // extern "C"

inline constexpr GpStatus kGdiplusOk = 0;
inline constexpr int kRotateNoneFlipY = 6;
inline constexpr UINT kImageLockModeRead = 1;
inline constexpr INT kPixelFormat32bppArgb = 0x0026200A;
