// In-memory reading of the engine's text assets: numbers exactly as the C
// "%i" and "%f" conversions read them, and fgets-style lines, without
// paying for formatted input per number.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"

// Reads the whole file in binary; false when it cannot be opened or read, or
// is not a regular file (opening a pipe to read would wait for a writer).
inline bool Text_File_Read(const char* path, std::string& text) {
    text.clear();
    if (!File_Exists(path)) {
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    // One read into a buffer sized from the file's length: growing the text by
    // appends costs as much as parsing it for a large model.
    const long length = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1L;
    std::rewind(file);
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        text.resize(std::fread(text.data(), 1, text.size(), file));
    }
    // Whatever the length did not cover: a stream that cannot seek, or a file
    // that grew since it was measured.
    char block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        text.append(block, got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

// A cursor over NUL-terminated text. Number reads skip leading white space
// like formatted input does and leave the cursor after the number; a failed
// read leaves the cursor where it was.
class TextScanner {
public:
    explicit TextScanner(const std::string& text)
        : cursor_(text.c_str()), end_(text.c_str() + text.size()) {}

    // "%i": optional sign, then hexadecimal after 0x, octal after 0, else decimal.
    // The value wraps to 32 bits as a 64-bit long assigned to int does.
    bool Int_Read(int32_t& value) {
        const char* p = Skip_Space(cursor_);
        const char* digits = p;
        bool negative = false;
        if (*digits == '+' || *digits == '-') {
            negative = *digits == '-';
            ++digits;
        }
        // Plain decimal (and a lone 0) is the common case; the rest goes to strtoll.
        if (*digits >= '1' && *digits <= '9') {
            uint64_t magnitude = 0;
            const char* q = digits;
            while (*q >= '0' && *q <= '9' && q - digits < 18) {
                magnitude = magnitude * 10 + static_cast<uint64_t>(*q - '0');
                ++q;
            }
            if (!(*q >= '0' && *q <= '9')) {
                const uint64_t bits = negative ? 0 - magnitude : magnitude;
                value = static_cast<int32_t>(static_cast<uint32_t>(bits));
                cursor_ = q;
                return true;
            }
        } else if (*digits == '0' && !Is_Octal_Or_Hex_Mark(digits[1])) {
            value = 0;
            cursor_ = digits + 1;
            return true;
        }
        char* stop = nullptr;
        const long long wide = std::strtoll(p, &stop, 0);
        if (stop == p || stop > end_) {
            return false;
        }
        value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wide)));
        cursor_ = stop;
        return true;
    }

    // "%f": the value strtof gives. Short decimals are converted exactly by one
    // float multiplication or division (both operands exact, so correctly
    // rounded); everything else (long mantissas, hex, inf, nan) goes to strtof.
    bool Float_Read(float& value) {
        const char* p = Skip_Space(cursor_);
        const char* q = p;
        bool negative = false;
        if (*q == '+' || *q == '-') {
            negative = *q == '-';
            ++q;
        }
        const bool hex = q[0] == '0' && (q[1] == 'x' || q[1] == 'X');
        uint64_t mantissa = 0;
        int exponent = 0;
        int significant = 0;
        int digit_count = 0;
        while (*q >= '0' && *q <= '9') {
            Digit_Add(*q, mantissa, significant, exponent, false);
            ++digit_count;
            ++q;
        }
        if (*q == '.') {
            ++q;
            while (*q >= '0' && *q <= '9') {
                Digit_Add(*q, mantissa, significant, exponent, true);
                ++digit_count;
                ++q;
            }
        }
        if (!hex && digit_count > 0) {
            if (*q == 'e' || *q == 'E') {
                const char* e = q + 1;
                bool exponent_negative = false;
                if (*e == '+' || *e == '-') {
                    exponent_negative = *e == '-';
                    ++e;
                }
                if (*e >= '0' && *e <= '9') {
                    int written = 0;
                    while (*e >= '0' && *e <= '9') {
                        if (written < 10000) {
                            written = written * 10 + (*e - '0');
                        }
                        ++e;
                    }
                    exponent += exponent_negative ? -written : written;
                    q = e;
                }
            }
            constexpr uint64_t kExactFloatMantissa = uint64_t{1} << 24;
            constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                         1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
            if (significant <= 19 && mantissa <= kExactFloatMantissa && exponent >= -10 &&
                exponent <= 10) {
                float result = static_cast<float>(mantissa);
                result = exponent < 0 ? result / kPowers[-exponent] : result * kPowers[exponent];
                value = negative ? -result : result;
                cursor_ = q;
                return true;
            }
        }
        char* stop = nullptr;
        const float slow = std::strtof(p, &stop);
        if (stop == p || stop > end_) {
            return false;
        }
        value = slow;
        cursor_ = stop;
        return true;
    }

    // fgets with a buffer of `buffer_size` bytes: at most buffer_size - 1
    // characters, up to and including a line feed. False at the end of the text.
    bool Line_Read(std::string& line, size_t buffer_size) {
        line.clear();
        if (cursor_ >= end_ || buffer_size < 2) {
            return false;
        }
        const char* start = cursor_;
        const size_t room = buffer_size - 1;
        const size_t left = static_cast<size_t>(end_ - cursor_);
        const size_t limit = left < room ? left : room;
        const void* feed = std::memchr(start, '\n', limit);
        const size_t length =
            feed != nullptr ? static_cast<size_t>(static_cast<const char*>(feed) - start) + 1 : limit;
        line.assign(start, length);
        cursor_ = start + length;
        return true;
    }

    bool End_Reached() const { return cursor_ >= end_; }
    size_t Remaining() const { return static_cast<size_t>(end_ - cursor_); }
    char Peek() const { return cursor_ < end_ ? *cursor_ : '\0'; }
    void Skip(size_t count) { cursor_ = count < Remaining() ? cursor_ + count : end_; }

private:
    static bool Is_Space(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }
    static const char* Skip_Space(const char* p) {
        while (Is_Space(*p)) {
            ++p;
        }
        return p;
    }
    static bool Is_Octal_Or_Hex_Mark(char c) { return c == 'x' || c == 'X' || (c >= '0' && c <= '9'); }

    // Leading zeros do not count; past 19 significant digits the exact path is
    // given up (significant grows on, so the caller falls back to strtof).
    static void Digit_Add(char c, uint64_t& mantissa, int& significant, int& exponent,
                          bool fraction) {
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (significant == 0 && digit == 0) {
            if (fraction) {
                --exponent;
            }
            return;
        }
        ++significant;
        if (significant <= 19) {
            mantissa = mantissa * 10 + digit;
            if (fraction) {
                --exponent;
            }
        } else if (!fraction) {
            ++exponent;
        }
    }

    const char* cursor_;
    const char* end_;
};

inline bool Text_Is_Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// True when anything but white space follows `offset` (a NUL byte included:
// the readers stop at it).
inline bool Text_Left_After(const std::string& text, size_t offset) {
    for (size_t i = offset; i < text.size(); ++i) {
        if (!Text_Is_Space(text[i])) {
            return true;
        }
    }
    return false;
}

// The line (from 1) where reading stopped at `offset`: that of the next item,
// which a failed read left unread, or of the last one when nothing follows.
inline size_t Text_Line_At(const std::string& text, size_t offset) {
    size_t next = offset;
    while (next < text.size() && Text_Is_Space(text[next])) {
        ++next;
    }
    if (next < text.size()) {
        offset = next;
    } else {
        while (offset > 0 && Text_Is_Space(text[offset - 1])) {
            --offset;
        }
    }
    size_t line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        line += text[i] == '\n' ? 1 : 0;
    }
    return line;
}
