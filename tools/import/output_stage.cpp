// Staging folder, archive packing and the final moves.
#include "tools/import/output_stage.h"

#include <filesystem>
#include <system_error>

#include "tools/pak/pak_create.h"

namespace fs = std::filesystem;

namespace {

// Runs Pak_Create from `folder`, so that entry names are the asset paths.
bool Pak_Create_In(const std::string& folder, const std::string& archive,
                   const std::vector<std::string>& assets, std::string& error) {
    // The working folder is changed for the whole process while the archive is made, so the
    // archive path and the asset names are read relative to `folder`.
    std::error_code ec;
    const fs::path previous = fs::current_path(ec);
    fs::current_path(folder, ec);
    if (ec) {
        error = "cannot enter " + folder;
        return false;
    }
    const bool made = Pak_Create(archive, assets, error);
    // The old folder is restored even when Pak_Create failed; failing to return also counts as
    // failure, even when the archive was made.
    fs::current_path(previous, ec);
    return made && !ec;
}

}  // namespace

// The staging folder is removed whether or not Commit ran, since after a commit it holds only
// scratch files. The root is removed only when this object created it and nothing was committed.
OutputStage::~OutputStage() {
    std::error_code ec;
    if (!staging_.empty()) {
        fs::remove_all(staging_, ec);
    }
    if (!committed_ && created_root_) {
        fs::remove_all(root_, ec);
    }
}

bool OutputStage::Open(const std::string& root, std::string& error) {
    std::error_code ec;
    root_ = root;
    // This is recorded before the folder is created so the destructor knows whether the root
    // existed before this import.
    created_root_ = !fs::exists(root, ec);
    fs::create_directories(root, ec);
    if (ec || !fs::is_directory(root, ec)) {
        error = root + ": cannot create the output folder";
        return false;
    }
    // create_directory returns false for a folder that already exists, so staging folders left by
    // another import are passed over. Only .import-0 to .import-999 are tried.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string candidate = (fs::path(root) / (".import-" + std::to_string(attempt))).string();
        if (fs::create_directory(candidate, ec)) {
            staging_ = candidate;
            break;
        }
    }
    if (staging_.empty()) {
        error = root + ": cannot create a staging folder";
        return false;
    }
    // These two subfolders exist from the start, so a path from Add under either one can be
    // written to at once.
    for (const char* sub : {"data/models", "data/textures"}) {
        fs::create_directories(fs::path(staging_) / sub, ec);
        if (ec) {
            error = staging_ + ": cannot create " + sub;
            return false;
        }
    }
    return true;
}

// The recorded name is relative to the staging folder. Commit moves it to the same relative place
// under the root.
std::string OutputStage::Add(const std::string& asset) {
    assets_.push_back(asset);
    return (fs::path(staging_) / asset).string();
}

std::string OutputStage::Scratch(const std::string& name) const {
    return (fs::path(staging_) / name).string();
}

// In pak mode, anything outside data/models/ goes into the textures archive. The archives are
// built inside the staging folder and then moved like loose files.
bool OutputStage::Commit(bool pak, std::string& error) {
    std::vector<std::string> moved = assets_;
    if (pak) {
        std::vector<std::string> models, textures;
        for (const std::string& asset : assets_) {
            (asset.rfind("data/models/", 0) == 0 ? models : textures).push_back(asset);
        }
        moved.clear();
        for (const auto& [archive, members] :
             {std::pair{std::string("data/models.pak"), models},
              std::pair{std::string("data/textures.pak"), textures}}) {
            // A group with no assets is skipped, so no empty archive is written or moved.
            if (members.empty()) {
                continue;
            }
            if (!Pak_Create_In(staging_, archive, members, error)) {
                // The message from Pak_Create_In is kept and given the root and archive name as a
                // prefix.
                error = root_ + ": cannot pack " + archive + ": " + error;
                return false;
            }
            moved.push_back(archive);
        }
    }
    std::error_code ec;
    // The program extracts archive entries to their own paths, so their
    // folders must exist even when nothing loose lies in them.
    for (const char* folder : {"data/models", "data/textures"}) {
        fs::create_directories(fs::path(root_) / folder, ec);
        if (ec) {
            error = root_ + ": cannot create " + folder + " (" + ec.message() + ")";
            return false;
        }
    }
    for (const std::string& asset : moved) {
        const fs::path target = fs::path(root_) / asset;
        // Any error from create_directories is overwritten by the rename below, so only the move's
        // outcome is checked.
        fs::create_directories(target.parent_path(), ec);
        fs::rename(fs::path(staging_) / asset, target, ec);
        if (ec) {
            error = target.string() + ": cannot write (" + ec.message() + ")";
            return false;
        }
    }
    // This flag is set only after every move has succeeded. If a move fails, files already moved
    // stay under the root unless the destructor removes the root it created.
    committed_ = true;
    return true;
}
