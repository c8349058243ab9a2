// Archive writing: plain header, then the shifted directory, then the shifted
// data of every file in the order given, written to a temporary file that is
// renamed over the archive only when complete.
#include "tools/pak/pak_create.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>

#include "engine/assets/pak.h"
#include "platform/platform.h"

namespace {

// Lets the unique_ptr close the stream on every return path.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Writes the least significant byte first, whatever the host's byte order.
void Write_U32_LE(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

// Adds kPakKey to each byte modulo 256, in place.
void Shift(uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<uint8_t>(bytes[i] + kPakKey);
    }
}

// Clears `data`, then appends 64 KiB blocks until fread returns 0; ferror then tells a read error
// apart from the end of the file.
bool File_Read(const std::string& path, std::vector<uint8_t>& data) {
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr) {
        return false;
    }
    data.clear();
    uint8_t block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
        data.insert(data.end(), block, block + got);
    }
    return std::ferror(file.get()) == 0;
}

// An exclusively created name beside the archive, so a concurrent writer or a
// leftover from an earlier crash is never overwritten.
bool Temporary_Create(const std::string& archive, std::string& temporary) {
    // Tries .tmp0 to .tmp999. If creation fails and the name does not exist, the cause is not a
    // taken name, so it stops at once.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        temporary = archive + ".tmp" + std::to_string(attempt);
        if (File_Create_New(temporary.c_str())) {
            return true;
        }
        if (!File_Exists(temporary.c_str())) {
            return false;
        }
    }
    return false;
}

// The contents are shifted in place, so the caller's buffers no longer hold the plain bytes
// afterwards.
bool Archive_Write(std::FILE* out, const std::vector<std::string>& names,
                   std::vector<std::vector<uint8_t>>& contents) {
    uint8_t header[kPakHeaderSize] = {};
    // The rest of the header stays zero; the entry count goes at byte 12.
    Write_U32_LE(header + 12, static_cast<uint32_t>(names.size()));
    if (std::fwrite(header, 1, sizeof header, out) != sizeof header) {
        return false;
    }
    // The first file's data begins right after the header and the whole directory.
    uint64_t offset = kPakHeaderSize + uint64_t{kPakEntrySize} * names.size();
    for (size_t i = 0; i < names.size(); ++i) {
        uint8_t entry[kPakEntrySize] = {};
        // At most kPakNameSize - 1 bytes are copied into the zeroed entry, so every name keeps a
        // terminating zero.
        names[i].copy(reinterpret_cast<char*>(entry), kPakNameSize - 1);
        // Size at byte 32, offset at byte 36.
        Write_U32_LE(entry + 32, static_cast<uint32_t>(contents[i].size()));
        Write_U32_LE(entry + 36, static_cast<uint32_t>(offset));
        Shift(entry, sizeof entry);
        if (std::fwrite(entry, 1, sizeof entry, out) != sizeof entry) {
            return false;
        }
        offset += contents[i].size();
    }
    for (std::vector<uint8_t>& data : contents) {
        Shift(data.data(), data.size());
        if (std::fwrite(data.data(), 1, data.size(), out) != data.size()) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Checks every name, reads every file into memory and checks the total size before creating
// anything on disk. It then writes a temporary file and renames it over the archive.
bool Pak_Create(const std::string& archive, const std::vector<std::string>& files,
                std::string& error) {
    for (const std::string& name : files) {
        if (name.empty() || name.size() > kPakNameSize - 1) {
            error = "entry name must be 1 to " + std::to_string(kPakNameSize - 1) +
                    " bytes long: '" + name + "'";
            return false;
        }
    }
    std::vector<std::vector<uint8_t>> contents(files.size());
    uint64_t end = kPakHeaderSize + uint64_t{kPakEntrySize} * files.size();
    for (size_t i = 0; i < files.size(); ++i) {
        if (!File_Read(files[i], contents[i])) {
            error = "cannot read '" + files[i] + "'";
            return false;
        }
        end += contents[i].size();
    }
    // Offsets and sizes are 32-bit; the last byte must still be addressable.
    if (end > uint64_t{std::numeric_limits<uint32_t>::max()} + 1) {
        error = "archive would exceed 4 GiB";
        return false;
    }

    std::string temporary;
    if (!Temporary_Create(archive, temporary)) {
        error = "cannot create a temporary file beside '" + archive + "'";
        return false;
    }
    // "wb" reopens the empty file that Temporary_Create made.
    FileHandle out(std::fopen(temporary.c_str(), "wb"));
    bool written = out != nullptr && Archive_Write(out.get(), files, contents);
    if (out != nullptr) {
        // A buffered write can fail only at close, so fclose's result counts. release() keeps the
        // handle from closing the stream a second time.
        written = std::fclose(out.release()) == 0 && written;
    }
    std::error_code rename_error;
    if (written) {
        std::filesystem::rename(temporary, archive, rename_error);
    }
    // The temporary file is removed on any failure, so no partial archive is left behind.
    if (!written || rename_error) {
        std::remove(temporary.c_str());
        error = "cannot write '" + archive + "'";
        return false;
    }
    return true;
}
