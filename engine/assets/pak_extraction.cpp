// Extraction into a name created exclusively and held, so that neither a loose
// file at the asset path nor another process's copy is touched.
#include "engine/assets/pak_extraction.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/assets/pak.h"

namespace {

// Gives up on a folder after this many taken names; each attempt is one exclusive create.
constexpr int kNameAttempts = 1000;
constexpr char kCopyPrefix[] = ".zbx";

// ".zbx<n>.name.ext": out of the way (hidden on Unix), still ending in the
// asset's extension for decoders that look at it.
std::string Copy_Name(const std::string& base, int attempt) {
    return kCopyPrefix + std::to_string(attempt) + "." + base;
}

// True for ".zbx<digits>.<base>", the names Copy_Name gives.
bool Is_Copy_Of(const std::string& name, const std::string& base) {
    const size_t prefix = sizeof kCopyPrefix - 1;
    if (name.size() < prefix + 2 + base.size() || name.compare(0, prefix, kCopyPrefix) != 0 ||
        name.compare(name.size() - base.size(), base.size(), base) != 0) {
        return false;
    }
    const size_t dot = name.size() - base.size() - 1;
    if (dot <= prefix || name[dot] != '.') {
        return false;
    }
    for (size_t i = prefix; i < dot; ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
    }
    return true;
}

// Deletes the copies of `base` in `folder` that no process holds: those left
// behind by a run that was killed while it had them.
void Stale_Copies_Remove(const std::filesystem::path& folder, const std::string& base) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    if (error) {
        return;
    }
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path name = entries->path().filename();
        if (Is_Copy_Of(name.string(), base)) {
            File_Delete_Unheld((folder / name).string().c_str());
        }
        if (error) {
            return;
        }
    }
}

bool Anything_At(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

bool Size_Get(const std::string& path, uint64_t& size) {
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    size = static_cast<uint64_t>(length);
    return !error;
}

// Why an existing archive's directory could not be read: the system's reason
// when it does not open, else where it ends short of what its header promises.
std::string Directory_Fault(const std::string& archive) {
    errno = 0;
    std::FILE* file = std::fopen(archive.c_str(), "rb");
    if (file == nullptr) {
        const int reason = errno;
        return archive + ": " + (reason != 0 ? std::strerror(reason) : "cannot be opened");
    }
    std::fclose(file);
    uint64_t size = 0;
    if (!Size_Get(archive, size)) {
        return "damaged archive: " + archive + " cannot be measured";
    }
    return "damaged archive: " + archive +
           (size < static_cast<uint64_t>(kPakHeaderSize) ? " ends inside its header"
                                                         : " ends inside its directory");
}

// The reason a path that names something cannot be read through: a link that
// leads nowhere or round in a circle; empty when it leads to something.
std::string Link_Fault(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
        return "";
    }
    static_cast<void>(std::filesystem::status(path, error));
    if (!error) {
        return "";
    }
    if (error == std::errc::no_such_file_or_directory) {
        std::error_code ignored;
        return "missing (dangling link to " + std::filesystem::read_symlink(path, ignored).string() +
               ")";
    }
    return error.message();
}

}  // namespace

CKestrunePakExtraction::CKestrunePakExtraction(const char* archive_path_, const char* asset_path_)
    : asset_path(asset_path_ != nullptr ? asset_path_ : ""),
      archive_path(archive_path_ != nullptr ? archive_path_ : "") {
    if (asset_path.empty() || archive_path.empty() || !File_Exists(archive_path.c_str())) {
        return;
    }
    CKestrunePak pak;
    if (!pak.Directory_Load(archive_path.c_str())) {
        archive_damage = Directory_Fault(archive_path);
        return;
    }
    const PakEntry* const entry = pak.Entry_Find(asset_path.c_str());
    if (entry == nullptr) {
        return;
    }
    in_archive = true;
    // Checked before any file is made: a damaged entry leaves nothing behind.
    uint64_t archive_size = 0;
    if (!Size_Get(archive_path, archive_size) ||
        uint64_t{entry->offset} + uint64_t{entry->size} > archive_size) {
        archive_damage =
            "damaged archive: entry " + asset_path + " runs past the end of " + archive_path;
        return;
    }

    // The path splits at the system's separators ('\\' as well on Windows).
    const std::filesystem::path asset(asset_path);
    const std::string base = asset.filename().string();
    std::vector<std::filesystem::path> folders{asset.parent_path()};
    std::error_code error;
    std::filesystem::path temporary_folder = std::filesystem::temp_directory_path(error);
    if (!error) {
        folders.push_back(std::move(temporary_folder));
    }
    for (const std::filesystem::path& folder : folders) {
        Stale_Copies_Remove(folder, base);
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            std::string candidate = (folder / Copy_Name(base, attempt)).string();
            FileHoldHandle created = File_Create_Held(candidate.c_str());
            if (created != nullptr) {
                if (pak.File_Extract_To(asset_path.c_str(), candidate.c_str())) {
                    temporary_path = std::move(candidate);
                    hold = created;
                } else {
                    File_Held_Delete(created, candidate.c_str());
                }
                return;
            }
            // Only a taken name is worth another try; a folder that cannot be
            // written (read-only, missing) sends the copy to the next folder.
            if (!Anything_At(candidate)) {
                break;
            }
        }
    }
}

CKestrunePakExtraction::~CKestrunePakExtraction() { Temporary_Delete(); }

const char* CKestrunePakExtraction::Path_Get() const {
    return temporary_path.empty() ? asset_path.c_str() : temporary_path.c_str();
}

void CKestrunePakExtraction::Temporary_Delete() {
    if (!temporary_path.empty()) {
        File_Held_Delete(hold, temporary_path.c_str());
        hold = nullptr;
        temporary_path.clear();
    }
}

std::string CKestrunePakExtraction::Problem_Describe(const char* otherwise) const {
    const std::string path = Path_Get();
    std::string unextracted;
    if (!archive_damage.empty()) {
        unextracted = " (" + archive_damage + ")";
    } else if (in_archive && temporary_path.empty()) {
        unextracted = " (found in " + archive_path + ", but no copy of it could be written)";
    }
    if (!Anything_At(path)) {
        return archive_damage.empty() ? "missing" + unextracted : archive_damage;
    }
    if (const std::string link = Link_Fault(path); !link.empty()) {
        return link + unextracted;
    }
    if (!File_Exists(path.c_str())) {
        return "not a regular file" + unextracted;
    }
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        const int reason = errno;
        return std::string(reason != 0 ? std::strerror(reason) : "cannot be opened") + unextracted;
    }
    std::fclose(file);
    return otherwise;
}
