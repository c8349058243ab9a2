// A tool's output folder DIR, written so that no user's file is ever lost and
// the toy, run from DIR, always finds one whole data/ folder: the old one or
// the new one, never a mixture, whenever the tool stops (even by kill -9).
//
//   OutputStage stage;
//   if (!stage.Open(dir, replace, error)) ...            // nothing written yet
//   Png_Write(stage.Add("data/textures/head.png"), ...);  // write each asset
//   Model_Write(stage.Add("data/models/face.dat"), ...);
//   if (!stage.Commit(pak, error)) ...                    // DIR/data swapped in
//
// Open refuses an existing folder that holds anything unless `replace` is
// set. The assets are written to a complete new data/ inside a hidden staging
// folder in DIR (".zerbavin-stage-<pid>"); Commit exchanges it with DIR/data
// in one rename, then deletes the old data/. Files of DIR outside data/ are
// never touched. Without Commit (a failure, or the object going out of scope)
// the staging folder is removed and DIR is as it was; a folder Open created
// is removed too. A staging folder left by a killed run is cleared by the
// next Open on the same DIR.
//
// For tests, the environment variable ZERBAVIN_OUTPUT_KILL_AT=N makes the
// process kill itself (SIGKILL) at the Nth step of the sequence: after Open,
// at each Add (the previous asset then being complete), before and after
// packing, after the swap and halfway through deleting the old data/.
#pragma once

#include <string>
#include <vector>

class OutputStage {
public:
    OutputStage() = default;
    ~OutputStage();
    OutputStage(const OutputStage&) = delete;
    OutputStage& operator=(const OutputStage&) = delete;

    // Checks `root` (absent, an empty folder, or any folder with `replace`),
    // creates it if needed, and the staging folder with data/models and
    // data/textures in it. False with a message naming `root` otherwise.
    bool Open(const std::string& root, bool replace, std::string& error);
    // Where to write the asset `asset`, a path below "data/" such as
    // "data/models/face.dat"; its folder is created. Records it for packing.
    std::string Add(const std::string& asset);
    // A scratch file in the staging folder, outside the new data/.
    std::string Scratch(const std::string& name) const;
    // With `pak`, packs the assets into data/models.pak and data/textures.pak
    // by their folder (the loose copies are dropped); then swaps the new
    // data/ in. False with a message when packing or the swap fails, in which
    // case DIR is unchanged.
    bool Commit(bool pak, std::string& error);

private:
    void Checkpoint();

    std::string root_;
    std::string staging_;
    std::vector<std::string> assets_;
    bool created_root_ = false;
    bool committed_ = false;
    int kill_at_ = 0;  // ZERBAVIN_OUTPUT_KILL_AT
    int steps_ = 0;
};
