// Row-by-row decoding with libpng and libjpeg, and an area-averaging shrink
// fed one source row at a time.
#include "tools/import/image_read.h"

// clang-format off
#include <cstdio>   // before jpeglib.h, which needs FILE
#include <csetjmp>
#include <jpeglib.h>
#include <png.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/platform.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Averages each output pixel over the block of source pixels it covers.
// Source rows come in from the top; only one output row of sums is kept.
class RowShrinker {
public:
    RowShrinker(int width, int height, int side_max) : width_(width), height_(height) {
        const int longest = std::max(width, height);
        const double scale = longest > side_max ? static_cast<double>(side_max) / longest : 1.0;
        out_width_ = std::clamp(static_cast<int>(std::lround(width * scale)), 1, side_max);
        out_height_ = std::clamp(static_cast<int>(std::lround(height * scale)), 1, side_max);
        image_ = RgbaImage(out_width_, out_height_);
        column_.resize(static_cast<size_t>(width));
        columns_in_.assign(static_cast<size_t>(out_width_), 0);
        for (int x = 0; x < width; ++x) {
            column_[x] = static_cast<int>(int64_t{x} * out_width_ / width);
            ++columns_in_[column_[x]];
        }
        sums_.assign(static_cast<size_t>(out_width_) * 4, 0);
    }

    int Out_Width() const { return out_width_; }
    int Out_Height() const { return out_height_; }

    // One source row, `width` RGBA pixels.
    void Add_Row(const uint8_t* rgba) {
        const int out_row = static_cast<int>(int64_t{row_} * out_height_ / height_);
        if (out_row != sum_row_) {
            Flush();
            sum_row_ = out_row;
        }
        for (int x = 0; x < width_; ++x) {
            uint64_t* sum = &sums_[static_cast<size_t>(column_[x]) * 4];
            for (int c = 0; c < 4; ++c) sum[c] += rgba[4 * x + c];
        }
        ++rows_in_;
        ++row_;
        if (row_ == height_) {
            Flush();
        }
    }

    RgbaImage& Image() { return image_; }

private:
    void Flush() {
        if (rows_in_ == 0) {
            return;
        }
        for (int x = 0; x < out_width_; ++x) {
            const uint64_t count = static_cast<uint64_t>(columns_in_[x]) * rows_in_;
            uint8_t* out = image_.at(x, sum_row_);
            for (int c = 0; c < 4; ++c) {
                out[c] = static_cast<uint8_t>((sums_[4 * x + c] + count / 2) / count);
            }
        }
        std::fill(sums_.begin(), sums_.end(), 0);
        rows_in_ = 0;
    }

    int width_, height_, out_width_ = 1, out_height_ = 1;
    RgbaImage image_{0, 0};
    std::vector<int> column_;      // output column of each source column
    std::vector<int> columns_in_;  // source columns in each output column
    std::vector<uint64_t> sums_;
    int row_ = 0, sum_row_ = 0, rows_in_ = 0;
};

// What a decoder's run builds; it lives in the caller of the function that
// calls setjmp, so a long jump back leaves it intact.
struct DecodeRun {
    std::vector<uint8_t> row, rgb;
    std::unique_ptr<RowShrinker> shrinker;
    int width = 0, height = 0;
};

enum class Read { Done, Failed, Interlaced };

// libpng and libjpeg report errors by a long jump back to the function that
// set it; only their own frames lie in between, and every C++ object the
// decoding touches is in the DecodeRun.
void Png_Error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Png_Warning(png_structp, png_const_charp) {}

Read Png_Steps(png_structp png, png_infop info, std::FILE* file, int side_max, DecodeRun& run) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return Read::Failed;
    }
    png_init_io(png, file);
    png_set_user_limits(png, 1u << 20, 1u << 20);
    png_read_info(png, info);
    run.width = static_cast<int>(png_get_image_width(png, info));
    run.height = static_cast<int>(png_get_image_height(png, info));
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        return Read::Interlaced;  // its passes need the whole image at once
    }
    png_set_expand(png);  // palette and low-depth grey to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    run.row.resize(static_cast<size_t>(run.width) * 4);
    run.shrinker = std::make_unique<RowShrinker>(run.width, run.height, side_max);
    for (int y = 0; y < run.height; ++y) {
        png_read_row(png, run.row.data(), nullptr);
        run.shrinker->Add_Row(run.row.data());
    }
    return Read::Done;
}

Read Png_Read(std::FILE* file, int side_max, DecodeRun& run) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Png_Error, Png_Warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const Read result = info != nullptr ? Png_Steps(png, info, file, side_max, run) : Read::Failed;
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return result;
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void Jpeg_Error(j_common_ptr jpeg) { std::longjmp(reinterpret_cast<JpegError*>(jpeg->err)->jump, 1); }
void Jpeg_Message(j_common_ptr) {}

bool Jpeg_Steps(jpeg_decompress_struct& jpeg, JpegError& error, std::FILE* file, int side_max,
                DecodeRun& run) {
    if (setjmp(error.jump) != 0) {
        return false;
    }
    jpeg_stdio_src(&jpeg, file);
    jpeg_read_header(&jpeg, TRUE);
    run.width = static_cast<int>(jpeg.image_width);
    run.height = static_cast<int>(jpeg.image_height);
    jpeg.out_color_space = JCS_RGB;
    // The decoder's own scaling by 1/2, 1/4 or 1/8 while the result still
    // covers the fitted size; the shrinker does the rest.
    const int longest = std::max(run.width, run.height);
    unsigned denominator = 1;
    while (denominator < 8 && longest / static_cast<int>(2 * denominator) >= side_max) {
        denominator *= 2;
    }
    jpeg.scale_num = 1;
    jpeg.scale_denom = denominator;
    jpeg_start_decompress(&jpeg);
    const auto out_width = static_cast<size_t>(jpeg.output_width);
    run.rgb.resize(out_width * 3);
    run.row.resize(out_width * 4);
    run.shrinker = std::make_unique<RowShrinker>(static_cast<int>(out_width),
                                                 static_cast<int>(jpeg.output_height), side_max);
    while (jpeg.output_scanline < jpeg.output_height) {
        JSAMPROW rows[1] = {run.rgb.data()};
        jpeg_read_scanlines(&jpeg, rows, 1);
        for (size_t x = 0; x < out_width; ++x) {
            std::memcpy(&run.row[4 * x], &run.rgb[3 * x], 3);
            run.row[4 * x + 3] = 0xFF;
        }
        run.shrinker->Add_Row(run.row.data());
    }
    jpeg_finish_decompress(&jpeg);
    return true;
}

bool Jpeg_Read(std::FILE* file, int side_max, DecodeRun& run) {
    jpeg_decompress_struct jpeg{};
    JpegError error{};
    jpeg.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = Jpeg_Error;
    error.manager.output_message = Jpeg_Message;
    jpeg_create_decompress(&jpeg);
    const bool done = Jpeg_Steps(jpeg, error, file, side_max, run);
    jpeg_destroy_decompress(&jpeg);
    return done;
}

// Any other format (or an interlaced PNG): the platform's decoder gives the
// whole image, blue, green, red, alpha from the bottom row.
bool Platform_Read(const std::string& path, int side_max, RgbaImage& image, int& width,
                   int& height) {
    PlatformImage decoded;
    Image_Decode(path.c_str(), decoded);
    width = decoded.width;
    height = decoded.height;
    if (width <= 0 || height <= 0) {
        return false;
    }
    RowShrinker shrinker(width, height, side_max);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        const uint8_t* bgra =
            &decoded.pixels[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4];
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            row[4 * x] = bgra[4 * x + 2];
            row[4 * x + 1] = bgra[4 * x + 1];
            row[4 * x + 2] = bgra[4 * x];
            row[4 * x + 3] = bgra[4 * x + 3];
        }
        shrinker.Add_Row(row.data());
    }
    image = std::move(shrinker.Image());
    return true;
}

}  // namespace

bool Image_Read_Fitted(const std::string& path, const std::string& source, int side_max,
                       RgbaImage& image, int& width, int& height, std::string& error) {
    uint8_t magic[8] = {};
    FileHandle file(std::fopen(path.c_str(), "rb"));
    const size_t got = file != nullptr ? std::fread(magic, 1, sizeof magic, file.get()) : 0;
    DecodeRun run;
    bool read = false;
    if (file != nullptr && got == sizeof magic && png_sig_cmp(magic, 0, sizeof magic) == 0) {
        std::rewind(file.get());
        read = Png_Read(file.get(), side_max, run) == Read::Done;
    } else if (file != nullptr && got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF) {
        std::rewind(file.get());
        read = Jpeg_Read(file.get(), side_max, run);
    }
    file.reset();
    if (read) {
        image = std::move(run.shrinker->Image());
        width = run.width;
        height = run.height;
    } else {
        // Other formats, interlaced PNGs and JPEGs libjpeg will not turn to
        // RGB (CMYK) go through the platform's decoder.
        run = DecodeRun{};
        read = Platform_Read(path, side_max, image, width, height);
    }
    if (!read) {
        error = source + ": cannot read the image";
        return false;
    }
    return true;
}
