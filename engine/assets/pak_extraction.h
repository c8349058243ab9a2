// The loaders' archive step: an asset found in its archive is copied out to a
// fresh dot-named file beside the asset (or, where that folder cannot be
// written, in the system's temporary folder), read from there, and that copy
// (never a loose file of the user's) is deleted when the loader is done.
// The copy is held while it exists, so copies left by a process that died
// are told apart from those in use and swept before each extraction.
#pragma once

#include <string>

#include "platform/platform.h"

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
    // Why the file of Path_Get cannot serve, in a few words ("missing", "not a
    // regular file", "damaged archive: ...", the system's reason it cannot be
    // opened...); `otherwise` when it can be opened for reading, so the fault
    // lies in what it holds.
    std::string Problem_Describe(const char* otherwise) const;

private:
    std::string asset_path;
    std::string archive_path;
    std::string temporary_path;  // empty unless an extracted copy exists
    FileHoldHandle hold = nullptr;
    bool in_archive = false;  // the archive has the asset, whether or not it came out
    // What is wrong with the archive itself (it does not open, its header or
    // directory is cut short, the asset's entry runs past its end); empty when
    // nothing is known.
    std::string archive_damage;
};
