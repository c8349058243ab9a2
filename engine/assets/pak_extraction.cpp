// Extraction beside the asset, into a name created exclusively, so that
// neither a loose file at the asset path nor another process's copy is touched.
#include "engine/assets/pak_extraction.h"

#include "engine/assets/pak.h"
#include "platform/platform.h"

namespace {

// Gives up after this many taken names; each attempt is one exclusive create.
constexpr int kNameAttempts = 1000;

// "dir/name.ext" -> "dir/.zbx<n>.name.ext": out of the way (hidden on Unix), still ending in the
// asset's extension for decoders that look at it.
std::string Temporary_Name(const std::string& asset_path, int attempt) {
    const size_t slash = asset_path.find_last_of('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    return asset_path.substr(0, base) + ".zbx" + std::to_string(attempt) + "." +
           asset_path.substr(base);
}

}  // namespace

CKestrunePakExtraction::CKestrunePakExtraction(const char* archive_path, const char* asset_path_)
    : asset_path(asset_path_ != nullptr ? asset_path_ : "") {
    if (asset_path.empty() || archive_path == nullptr || !File_Exists(archive_path)) {
        return;
    }
    CKestrunePak pak;
    if (!pak.Directory_Load(archive_path) || pak.Entry_Find(asset_path.c_str()) == nullptr) {
        return;
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = Temporary_Name(asset_path, attempt);
        if (File_Create_New(candidate.c_str())) {
            if (pak.File_Extract_To(asset_path.c_str(), candidate.c_str())) {
                temporary_path = std::move(candidate);
            } else if (File_Exists(candidate.c_str())) {
                File_Delete(candidate.c_str());
            }
            return;
        }
        // Only a taken name is worth another try; a missing folder is not.
        if (!File_Exists(candidate.c_str())) {
            return;
        }
    }
}

CKestrunePakExtraction::~CKestrunePakExtraction() { Temporary_Delete(); }

const char* CKestrunePakExtraction::Path_Get() const {
    return temporary_path.empty() ? asset_path.c_str() : temporary_path.c_str();
}

void CKestrunePakExtraction::Temporary_Delete() {
    if (!temporary_path.empty()) {
        File_Delete(temporary_path.c_str());
        temporary_path.clear();
    }
}
