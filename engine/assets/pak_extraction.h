// The loaders' archive step: an asset found in its archive is copied out to a
// fresh dot-named file beside the asset, read from there, and that copy (never a
// loose file of the user's) is deleted when the loader is done.
#pragma once

#include <string>

class CKestrunePakExtraction {
public:
    // Looks `asset_path` up in `archive_path` and extracts it if it is there.
    CKestrunePakExtraction(const char* archive_path, const char* asset_path);
    // Deletes the extracted copy, if any.
    ~CKestrunePakExtraction();
    CKestrunePakExtraction(const CKestrunePakExtraction&) = delete;
    CKestrunePakExtraction& operator=(const CKestrunePakExtraction&) = delete;

    // The file the loader reads: the extracted copy, else the asset path itself.
    const char* Path_Get() const;
    bool Extracted_Get() const { return !temporary_path.empty(); }
    // Deletes the extracted copy now rather than at destruction.
    void Temporary_Delete();

private:
    std::string asset_path;
    std::string temporary_path;  // empty unless an extracted copy exists
};
