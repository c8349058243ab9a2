// CKestrunePak: reads one resource archive's directory and copies single
// entries out to loose files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Every directory and data byte is stored as (plain + kPakKey) mod 256.
inline constexpr uint8_t kPakKey = 0x5A;

inline constexpr int kPakHeaderSize = 28;
inline constexpr int kPakEntrySize = 44;
inline constexpr int kPakNameSize = 32;

struct PakHeader {
    uint8_t leading[12] = {};
    uint32_t entry_count = 0;
    uint8_t trailing[12] = {};
};

struct PakEntry {
    char name[kPakNameSize] = {};
    uint32_t size = 0;
    uint32_t offset = 0;
    std::unique_ptr<PakEntry> next;  // the entry read before this one
};

class CKestrunePak {
public:
    CKestrunePak();
    ~CKestrunePak();
    CKestrunePak(const CKestrunePak&) = delete;
    CKestrunePak& operator=(const CKestrunePak&) = delete;

    bool Directory_Load(const char* archive_path);
    // Writes the entry's data, unshifted, to a file at the path `name`.
    bool File_Extract(const char* name);
    // Same lookup, but writes to `output_path` instead of the entry's own path.
    bool File_Extract_To(const char* name, const char* output_path);
    bool Directory_Clear();
    // The entry File_Extract would copy for `name`, or null.
    const PakEntry* Entry_Find(const char* name) const;

    std::unique_ptr<PakEntry> entries;
    std::string archive_path;
    PakHeader header;
};
