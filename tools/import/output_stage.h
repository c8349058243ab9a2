// An import's files are first written to a staging folder inside the output
// folder and moved into place only when all of them are complete, so a
// failed import leaves nothing behind.
#pragma once

#include <string>
#include <vector>

class OutputStage {
public:
    OutputStage() = default;
    ~OutputStage();
    OutputStage(const OutputStage&) = delete;
    OutputStage& operator=(const OutputStage&) = delete;

    // Creates `root` if needed and the staging folder in it.
    bool Open(const std::string& root, std::string& error);
    // Where to write the asset `asset` ("data/models/face.dat"); records it.
    std::string Add(const std::string& asset);
    // A scratch file inside the staging folder, never moved into place.
    std::string Scratch(const std::string& name) const;
    // Moves the assets to `root`, loose or (with `pak`) packed into
    // data/models.pak and data/textures.pak by their folder.
    bool Commit(bool pak, std::string& error);

private:
    std::string root_;
    std::string staging_;
    std::vector<std::string> assets_;
    bool created_root_ = false;
    bool committed_ = false;
};
