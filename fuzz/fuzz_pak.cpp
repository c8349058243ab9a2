// Archives: any input is read with CKestrunePak and checked against a
// reading of its bytes done here; then entries are extracted (to a fixed
// output path, never to a name taken from the input), and the loaders'
// extraction helper is run. A failed extraction must leave no file behind,
// and the helper must never touch a loose file at the asset path.
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/pak.h"
#include "engine/assets/pak_extraction.h"
#include "fuzz/fuzz_support.h"
#include "platform/fake/fake_platform.h"

namespace fs = std::filesystem;

namespace {

constexpr char kArchive[] = "archive.pak";
constexpr char kOutput[] = "out.bin";
constexpr char kAsset[] = "data/models/face.dat";
constexpr char kLoose[] = "loose file";
constexpr size_t kMaxNamesTried = 8;

struct Entry {
    std::string name;
    uint32_t size = 0;
    uint32_t offset = 0;
};

// The archive as its layout says it must be read; `loads` false when the
// header or the directory runs past the end.
struct Reading {
    bool loads = false;
    uint32_t count = 0;
    std::vector<Entry> entries;  // directory order
};

uint32_t U32_Get(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

Reading Archive_Read(const uint8_t* data, size_t size) {
    Reading reading;
    if (size < kPakHeaderSize) {
        return reading;
    }
    reading.count = U32_Get(data + 12);
    if (kPakHeaderSize + uint64_t{kPakEntrySize} * reading.count > size) {
        return reading;
    }
    reading.loads = true;
    for (uint32_t i = 0; i < reading.count; ++i) {
        uint8_t bytes[kPakEntrySize];
        for (int b = 0; b < kPakEntrySize; ++b) {
            bytes[b] = static_cast<uint8_t>(data[kPakHeaderSize + kPakEntrySize * i + b] - kPakKey);
        }
        Entry entry;
        entry.name.assign(reinterpret_cast<const char*>(bytes),
                          strnlen(reinterpret_cast<const char*>(bytes), kPakNameSize));
        entry.size = U32_Get(bytes + 32);
        entry.offset = U32_Get(bytes + 36);
        reading.entries.push_back(entry);
    }
    return reading;
}

// The entry a lookup of `name` must find: the last one of that name.
const Entry* Entry_Wanted(const Reading& reading, const std::string& name) {
    for (auto entry = reading.entries.rbegin(); entry != reading.entries.rend(); ++entry) {
        if (entry->name == name) {
            return &*entry;
        }
    }
    return nullptr;
}

// The unshifted data, or false when the entry runs past the archive's end.
bool Entry_Data(const Entry& entry, const uint8_t* data, size_t size, std::string& content) {
    if (uint64_t{entry.offset} + entry.size > size) {
        return false;
    }
    content.resize(entry.size);
    for (uint32_t i = 0; i < entry.size; ++i) {
        content[i] = static_cast<char>(static_cast<uint8_t>(data[entry.offset + i] - kPakKey));
    }
    return true;
}

void Directory_Check(const CKestrunePak& pak, const Reading& reading) {
    FUZZ_CHECK(pak.header.entry_count == reading.count);
    const PakEntry* walk = pak.entries.get();
    for (auto entry = reading.entries.rbegin(); entry != reading.entries.rend(); ++entry) {
        FUZZ_CHECK(walk != nullptr);
        FUZZ_CHECK(std::string(walk->name, strnlen(walk->name, kPakNameSize)) == entry->name);
        FUZZ_CHECK(walk->size == entry->size && walk->offset == entry->offset);
        walk = walk->next.get();
    }
    FUZZ_CHECK(walk != nullptr && walk->name[0] == '\0' && walk->size == 0 && walk->offset == 0 &&
               walk->next == nullptr);
}

// One extraction with its outcome checked: the right bytes, or no file at all.
void Extraction_Check(bool extracted, const char* output, const Entry* wanted, const uint8_t* data,
                      size_t size) {
    std::string content;
    const bool possible = wanted != nullptr && Entry_Data(*wanted, data, size, content);
    FUZZ_CHECK(extracted == possible);
    std::string written;
    if (possible) {
        FUZZ_CHECK(fuzz::File_Get(output, written) && written == content);
    } else {
        FUZZ_CHECK(!fuzz::Exists(output));
    }
    fs::remove(output);
}

// Names the helper may use as an asset path here: plain file names in the
// scratch folder that are none of ours.
bool Name_Safe(const std::string& name) {
    if (name.empty() || name[0] == '.' || name == kArchive || name == kOutput || name == "data") {
        return false;
    }
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!plain) {
            return false;
        }
    }
    return true;
}

std::set<std::string> Folder_List(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

void Helper_Check(const char* asset, bool loose, const Reading& reading, const uint8_t* data,
                  size_t size) {
    const fs::path folder =
        fs::path(asset).parent_path().empty() ? fs::path(".") : fs::path(asset).parent_path();
    if (loose) {
        fuzz::File_Put(asset, reinterpret_cast<const uint8_t*>(kLoose), sizeof kLoose - 1);
    }
    const std::set<std::string> before = Folder_List(folder);
    std::string content;
    const Entry* wanted = Entry_Wanted(reading, asset);
    const bool possible = wanted != nullptr && Entry_Data(*wanted, data, size, content);
    {
        Fake().calls.clear();
        CKestrunePakExtraction helper(kArchive, asset);
        FUZZ_CHECK(helper.Extracted_Get() == possible);
        // An entry that does not fit its archive is refused before any copy is made.
        if (wanted != nullptr && !possible) {
            FUZZ_CHECK(Fake_Count("File_Create_Held") == 0);
            if (!loose) {
                FUZZ_CHECK(helper.Problem_Describe("").rfind("damaged archive: entry ", 0) == 0);
            }
        }
        std::string read;
        if (possible) {
            FUZZ_CHECK(std::string(helper.Path_Get()) != asset);
            FUZZ_CHECK(fuzz::File_Get(helper.Path_Get(), read) && read == content);
        } else {
            FUZZ_CHECK(std::string(helper.Path_Get()) == asset);
        }
    }
    FUZZ_CHECK(Folder_List(folder) == before);
    if (loose) {
        std::string kept;
        FUZZ_CHECK(fuzz::File_Get(asset, kept) && kept == kLoose);
        fs::remove(asset);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Scratch_Enter("fuzz_pak");
    fs::create_directories("data/models");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::File_Put(kArchive, data, size);
    const Reading reading = Archive_Read(data, size);

    CKestrunePak pak;
    FUZZ_CHECK(pak.Directory_Load(kArchive) == reading.loads);
    if (reading.loads) {
        Directory_Check(pak, reading);
    }

    std::set<std::string> tried;
    for (const Entry& entry : reading.entries) {
        if (tried.size() == kMaxNamesTried) {
            break;
        }
        if (!tried.insert(entry.name).second) {
            continue;
        }
        const bool extracted = pak.File_Extract_To(entry.name.c_str(), kOutput);
        Extraction_Check(extracted, kOutput,
                         entry.name.empty() ? nullptr : Entry_Wanted(reading, entry.name), data,
                         size);
    }
    // A name that is nowhere, and the fixed asset path written to itself.
    Extraction_Check(pak.File_Extract_To("no/such/entry", kOutput), kOutput,
                     Entry_Wanted(reading, "no/such/entry"), data, size);
    Extraction_Check(pak.File_Extract(kAsset), kAsset, Entry_Wanted(reading, kAsset), data, size);

    FUZZ_CHECK(pak.Directory_Clear());
    FUZZ_CHECK(pak.header.entry_count == 0);
    FUZZ_CHECK(pak.entries != nullptr && pak.entries->next == nullptr);

    // The loaders' helper, beside a loose file of the user's and beside none.
    Helper_Check(kAsset, true, reading, data, size);
    for (const Entry& entry : reading.entries) {
        if (Name_Safe(entry.name)) {
            Helper_Check(entry.name.c_str(), false, reading, data, size);
            break;
        }
    }
    Fake().calls.clear();
    Fake().deleted.clear();
    return 0;
}
