// Staging folder, archive packing and the one-rename swap of data/.
#include "tools/common/output_stage.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "tools/pak/pak_create.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStagePrefix = ".zerbavin-stage-";
// Where the old data/ waits during a swap on a file system without an
// atomic exchange.
constexpr std::string_view kOldPrefix = ".zerbavin-old-";

// The process id in a staging or old-data folder's name; 0 if not one of ours.
long Owner_Of(const std::string& name) {
    for (const std::string_view prefix : {kStagePrefix, kOldPrefix}) {
        if (name.rfind(prefix, 0) == 0) {
            char* end = nullptr;
            const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
            return (end != nullptr && *end == '\0' && pid > 0) ? pid : 0;
        }
    }
    return 0;
}

bool Process_Alive(long pid) {
    return pid != static_cast<long>(getpid()) &&
           (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Clears what a killed run left in `root`: an old data/ set aside during a
// non-atomic swap goes back if no data/ replaced it, everything else of a
// dead process goes. True when `root` holds nothing but such folders of
// running processes.
bool Leftovers_Clear(const fs::path& root) {
    std::error_code ec;
    bool empty = true;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        const std::string name = entry.path().filename().string();
        const long owner = Owner_Of(name);
        if (owner == 0) {
            empty = false;
            continue;
        }
        if (Process_Alive(owner)) {
            continue;
        }
        std::error_code ignored;
        if (name.rfind(kOldPrefix, 0) == 0 && !fs::exists(fs::symlink_status(root / "data", ignored))) {
            fs::rename(entry.path(), root / "data", ignored);
            empty = false;
            continue;
        }
        fs::remove_all(entry.path(), ignored);
    }
    return empty && !ec;
}

// Runs Pak_Create from `folder`, so that entry names are the asset paths.
bool Pak_Create_In(const std::string& folder, const std::string& archive,
                   const std::vector<std::string>& assets, std::string& error) {
    std::error_code ec;
    const fs::path previous = fs::current_path(ec);
    fs::current_path(folder, ec);
    if (ec) {
        error = "cannot enter " + folder;
        return false;
    }
    const bool made = Pak_Create(archive, assets, error);
    fs::current_path(previous, ec);
    return made && !ec;
}

// rename(2) that never replaces `to`, or exchanges the two (both must
// exist); errno set on failure.
bool Rename_Flags(const fs::path& from, const fs::path& to, unsigned flags) {
    return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0;
}

}  // namespace

OutputStage::~OutputStage() {
    std::error_code ec;
    if (!staging_.empty()) {
        fs::remove_all(staging_, ec);
    }
    if (!committed_ && created_root_) {
        fs::remove_all(root_, ec);
    }
}

void OutputStage::Checkpoint() {
    if (kill_at_ > 0 && ++steps_ == kill_at_) {
        std::fflush(nullptr);
        raise(SIGKILL);
    }
}

bool OutputStage::Open(const std::string& root, bool replace, std::string& error) {
    if (const char* kill_at = std::getenv("ZERBAVIN_OUTPUT_KILL_AT")) {
        kill_at_ = std::atoi(kill_at);
    }
    std::error_code ec;
    root_ = root;
    const fs::file_status status = fs::status(root, ec);
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) {
            error = root + ": exists and is not a folder";
            return false;
        }
        if (!Leftovers_Clear(root) && !replace) {
            error = root + ": the output folder is not empty (--replace replaces its data/)";
            return false;
        }
    } else {
        fs::create_directories(root, ec);
        if (ec || !fs::is_directory(root, ec)) {
            error = root + ": cannot create the output folder";
            return false;
        }
        created_root_ = true;
    }
    const std::string candidate =
        (fs::path(root) / (std::string(kStagePrefix) + std::to_string(getpid()))).string();
    if (!fs::create_directory(candidate, ec)) {
        error = root + ": cannot create a staging folder (" +
                (ec ? ec.message() : std::string("it exists")) + ")";
        return false;
    }
    staging_ = candidate;
    for (const char* sub : {"data/models", "data/textures"}) {
        fs::create_directories(fs::path(staging_) / sub, ec);
        if (ec) {
            error = root + ": cannot create " + sub + " (" + ec.message() + ")";
            return false;
        }
    }
    Checkpoint();
    return true;
}

std::string OutputStage::Add(const std::string& asset) {
    Checkpoint();
    assets_.push_back(asset);
    const fs::path path = fs::path(staging_) / asset;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);  // a failure shows when writing
    return path.string();
}

std::string OutputStage::Scratch(const std::string& name) const {
    return (fs::path(staging_) / name).string();
}

bool OutputStage::Commit(bool pak, std::string& error) {
    std::error_code ec;
    Checkpoint();
    if (pak) {
        std::vector<std::string> models, textures;
        for (const std::string& asset : assets_) {
            (asset.rfind("data/models/", 0) == 0 ? models : textures).push_back(asset);
        }
        for (const auto& [archive, members] :
             {std::pair{std::string("data/models.pak"), models},
              std::pair{std::string("data/textures.pak"), textures}}) {
            if (members.empty()) {
                continue;
            }
            if (!Pak_Create_In(staging_, archive, members, error)) {
                error = root_ + ": cannot pack " + archive + ": " + error;
                return false;
            }
            for (const std::string& member : members) {
                fs::remove(fs::path(staging_) / member, ec);
            }
        }
        Checkpoint();
    }

    // The swap: one rename puts the whole new data/ where the old one was.
    const fs::path fresh = fs::path(staging_) / "data";
    const fs::path target = fs::path(root_) / "data";
    if (!fs::exists(fs::symlink_status(target, ec))) {
        if (!Rename_Flags(fresh, target, RENAME_NOREPLACE) &&
            (errno != EINVAL || (fs::rename(fresh, target, ec), ec))) {
            error = target.string() + ": cannot move the new data/ in (" +
                    std::error_code(errno, std::generic_category()).message() + ")";
            return false;
        }
    } else if (!Rename_Flags(fresh, target, RENAME_EXCHANGE)) {
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
            error = target.string() + ": cannot swap in the new data/ (" +
                    std::error_code(errno, std::generic_category()).message() + ")";
            return false;
        }
        // No atomic exchange here: the old data/ is set aside for a moment,
        // and put back by the next Open should the process die in between.
        const fs::path old =
            fs::path(root_) / (std::string(kOldPrefix) + std::to_string(getpid()));
        fs::rename(target, old, ec);
        if (ec) {
            error = target.string() + ": cannot move the old data/ aside (" + ec.message() + ")";
            return false;
        }
        Checkpoint();
        fs::rename(fresh, target, ec);
        if (ec) {
            std::error_code ignored;
            fs::rename(old, target, ignored);
            error = target.string() + ": cannot move the new data/ in (" + ec.message() + ")";
            return false;
        }
        fs::rename(old, fresh, ec);
    }
    committed_ = true;
    Checkpoint();

    // The old data/ now lies in the staging folder; deleting it is tidying.
    // (A data/ that was a symbolic link goes as a link: what it named stays.)
    if (fs::is_directory(fs::symlink_status(fresh, ec))) {
        for (const auto& entry : fs::recursive_directory_iterator(fresh, ec)) {
            if (entry.is_regular_file(ec)) {
                fs::remove(entry.path(), ec);
                Checkpoint();
                break;
            }
        }
    }
    fs::remove_all(staging_, ec);
    staging_.clear();
    return true;
}
