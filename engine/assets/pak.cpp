// CKestrunePak: archive directory reading and entry extraction. Sizes are
// checked against the archive's length, so a short or lying archive is
// refused instead of being read past its end.
#include "engine/assets/pak.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

namespace {

// Deleter for the FileHandle alias: the stream is closed on every return path where the handle
// goes out of scope still owning it.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Extraction copies in 64 KiB blocks, so memory use stays fixed whatever the entry's size.
constexpr size_t kCopyBlock = size_t{1} << 16;

// Little-endian: bytes 01 02 00 00 give 0x0201, which is 513.
uint32_t Read_U32_LE(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Subtracting the key undoes the archive's shift; uint8_t arithmetic wraps mod 256, so 0x00 minus
// 0x5A gives 0xA6.
void Unshift(uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<uint8_t>(bytes[i] - kPakKey);
    }
}

// The error_code overload reports failure by return value instead of throwing.
bool File_Size(const char* path, uint64_t& size) {
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (error) {
        return false;
    }
    size = static_cast<uint64_t>(length);
    return true;
}

// fseek takes a long, which is 32 bits on some systems; archives may reach 4 GiB.
bool Seek_To(std::FILE* file, uint64_t offset) {
    // Rewinding first makes the relative steps add up to an absolute offset. With a 32-bit long, 3
    // GiB is reached as 2147483647 then 1073741825.
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        return false;
    }
    constexpr uint64_t kStep = static_cast<uint64_t>(std::numeric_limits<long>::max());
    while (offset > 0) {
        const uint64_t step = offset < kStep ? offset : kStep;
        if (std::fseek(file, static_cast<long>(step), SEEK_CUR) != 0) {
            return false;
        }
        offset -= step;
    }
    return true;
}

// Releases up to `count` entries from the head, one at a time: letting the
// unique_ptr chain destroy itself would recurse once per entry.
void Chain_Release(std::unique_ptr<PakEntry>& head, uint64_t count) {
    // Each entry is detached from its successor before being freed, so no destructor recurses down
    // the chain.
    while (head != nullptr && count > 0) {
        std::unique_ptr<PakEntry> next = std::move(head->next);
        head = std::move(next);
        --count;
    }
}

// Decodes the caller's buffer in place. Bytes 0 to 31 are the name, 32 the size and 36 the offset;
// bytes 40 to 43 are not read.
std::unique_ptr<PakEntry> Entry_Decode(uint8_t (&bytes)[kPakEntrySize]) {
    Unshift(bytes, sizeof bytes);
    auto entry = std::make_unique<PakEntry>();
    std::memcpy(entry->name, bytes, kPakNameSize);
    entry->size = Read_U32_LE(bytes + 32);
    entry->offset = Read_U32_LE(bytes + 36);
    return entry;
}

}  // namespace

// The list starts with one empty sentinel entry, which Directory_Clear keeps.
CKestrunePak::CKestrunePak() : entries(std::make_unique<PakEntry>()) {}

CKestrunePak::~CKestrunePak() {
    Directory_Clear();
    // The destructor frees whatever Directory_Clear left, the sentinel included, iteratively.
    Chain_Release(entries, std::numeric_limits<uint64_t>::max());
}

// Each entry is pushed at the head, so the entry read last comes first. Entry_Find therefore
// returns a name's last directory entry, ahead of any entries from earlier loads.
bool CKestrunePak::Directory_Load(const char* path) {
    if (path == nullptr || path[0] == '\0') {
        return false;
    }
    archive_path = path;
    FileHandle file(std::fopen(path, "rb"));
    uint64_t file_size = 0;
    if (file == nullptr || !File_Size(path, file_size)) {
        return false;
    }
    uint8_t raw[kPakHeaderSize];
    if (file_size < kPakHeaderSize || std::fread(raw, 1, sizeof raw, file.get()) != sizeof raw) {
        return false;
    }
    PakHeader read;
    std::memcpy(read.leading, raw, sizeof read.leading);
    read.entry_count = Read_U32_LE(raw + 12);
    std::memcpy(read.trailing, raw + 16, sizeof read.trailing);
    // The sum is 64-bit, so even 2^32 - 1 entries cannot wrap it. For example, 3 entries need 28 +
    // 132 = 160 bytes.
    const uint64_t directory_end =
        kPakHeaderSize + uint64_t{kPakEntrySize} * uint64_t{read.entry_count};
    if (directory_end > file_size) {
        return false;
    }

    // Built aside and spliced on only when every entry was read.
    std::unique_ptr<PakEntry> head;
    // The first entry read ends the new chain; the existing list is attached after it.
    PakEntry* oldest = nullptr;
    for (uint32_t i = 0; i < read.entry_count; ++i) {
        uint8_t bytes[kPakEntrySize];
        if (std::fread(bytes, 1, sizeof bytes, file.get()) != sizeof bytes) {
            // On a short read the partial chain is freed and `entries` and `header` stay as they
            // were.
            Chain_Release(head, std::numeric_limits<uint64_t>::max());
            return false;
        }
        std::unique_ptr<PakEntry> entry = Entry_Decode(bytes);
        entry->next = std::move(head);
        head = std::move(entry);
        if (oldest == nullptr) {
            oldest = head.get();
        }
    }
    // With zero entries nothing is spliced, but the header is still replaced.
    if (oldest != nullptr) {
        oldest->next = std::move(entries);
        entries = std::move(head);
    }
    header = read;
    return true;
}

const PakEntry* CKestrunePak::Entry_Find(const char* name) const {
    if (name == nullptr || name[0] == '\0') {
        return nullptr;
    }
    const std::string_view wanted(name);
    // The search walks from the head and stops at the first match; the sentinel's empty name never
    // equals a non-empty `name`.
    for (const PakEntry* entry = entries.get(); entry != nullptr; entry = entry->next.get()) {
        // A name that fills all 32 bytes has no terminator: compare within them.
        const std::string_view stored(entry->name, strnlen(entry->name, kPakNameSize));
        if (stored == wanted) {
            return entry;
        }
    }
    return nullptr;
}

// The output path is the entry's own name, relative to the working directory.
bool CKestrunePak::File_Extract(const char* name) { return File_Extract_To(name, name); }

bool CKestrunePak::File_Extract_To(const char* name, const char* output_path) {
    if (archive_path.empty() || name == nullptr || name[0] == '\0' || output_path == nullptr ||
        output_path[0] == '\0') {
        return false;
    }
    const PakEntry* entry = Entry_Find(name);
    if (entry == nullptr) {
        return false;
    }
    FileHandle archive(std::fopen(archive_path.c_str(), "rb"));
    uint64_t archive_size = 0;
    if (archive == nullptr || !File_Size(archive_path.c_str(), archive_size)) {
        return false;
    }
    // The sum is done in 64 bits, so an offset near 2^32 cannot wrap past the check.
    if (uint64_t{entry->offset} + uint64_t{entry->size} > archive_size ||
        !Seek_To(archive.get(), entry->offset)) {
        return false;
    }
    FileHandle output(std::fopen(output_path, "wb"));
    if (output == nullptr) {
        return false;
    }

    // The buffer is left uninitialised because every byte used is first filled by fread.
    auto block = std::make_unique_for_overwrite<uint8_t[]>(kCopyBlock);
    uint64_t left = entry->size;
    bool written = true;
    while (written && left > 0) {
        // An entry of 70000 bytes is copied as 65536 bytes, then 4464.
        const size_t want = left < kCopyBlock ? static_cast<size_t>(left) : kCopyBlock;
        if (std::fread(block.get(), 1, want, archive.get()) != want) {
            written = false;
            break;
        }
        Unshift(block.get(), want);
        written = std::fwrite(block.get(), 1, want, output.get()) == want;
        left -= want;
    }
    // The close flushes the last block, so its result is part of the write.
    written = std::fclose(output.release()) == 0 && written;
    uint64_t output_size = 0;
    // Any failed read, write, close or size mismatch deletes the partial output, so no truncated
    // file remains.
    if (!written || !File_Size(output_path, output_size) || output_size != entry->size) {
        std::remove(output_path);
        return false;
    }
    return true;
}

bool CKestrunePak::Directory_Clear() {
    // The sentinel (the element without a successor) always stays.
    uint64_t count = header.entry_count;
    // Drops as many entries from the head as the last header counted, never past the sentinel.
    while (count > 0 && entries != nullptr && entries->next != nullptr) {
        std::unique_ptr<PakEntry> next = std::move(entries->next);
        entries = std::move(next);
        --count;
    }
    // Always returns true once the header is reset.
    header = PakHeader{};
    return true;
}
