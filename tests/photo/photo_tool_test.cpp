// zerbavin-photo run as a command on a real photo (tests/photo/README.md):
// one table of the inputs it refuses or handles specially, and its output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the built photo tool as a shell command, once per row of a case table, each time in a new
// temporary folder. Each case's prepare step writes or converts its inputs there and returns the
// command-line arguments. The test then checks the exit code and one phrase in the combined
// output. Every run must keep a user's out/notes.txt. A successful run must leave the full set of
// asset files, loose or packed, in out/. A refused run must leave no out/ folder unless one
// existed before. Some inputs are made with ImageMagick's convert from the fixture photo given at
// build time.
const std::string kFixture = ZERBAVIN_PHOTO_FIXTURE;

// Runs a shell command line; its stdout and stderr land in "run.txt".
int Shell(const std::string& command) {
    // std::system returns a wait status; only a normal exit gives a real code, and a run ended by
    // a signal is reported as 128.
    const int status = std::system((command + " >run.txt 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Reads a whole file as bytes; a missing file gives an empty string.
std::string Text_Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The temporary stream truncates the file, writes the text and closes at the end of the statement.
void Text_Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The photo's own points by hand (from the detector's landmarks on it).
constexpr char kGoodPoints[] =
    "# eyes, nose tip, mouth corners\neye_left 83 101\neye_right 127 103\nnose 105 127\n"
    "mouth_left 81 139\nmouth_right 125 141\n";

struct Case {
    const char* name;
    // Makes the inputs in the working folder; returns the arguments after
    // the tool's name ("out" is the output folder).
    std::string (*prepare)();
    int exit_code;
    const char* says;  // in the tool's output
};

// Single quotes keep a photo path with spaces as one shell word.
std::string Photo_Args(const std::string& photo) { return "'" + photo + "' -o out"; }

const Case kCases[] = {
    {"not an image",
     [] {
         Text_Write("notes.jpg", "just some words\n");
         return Photo_Args("notes.jpg");
     },
     1, "notes.jpg: not an image"},
    {"unreadable",
     [] { return Photo_Args("no-such-photo.jpg"); }, 1, "no-such-photo.jpg: cannot read"},
    {"no face",
     [] {
         Shell("convert -size 300x300 gradient:khaki-navy plain.png");
         return Photo_Args("plain.png");
     },
     1, "no face found in plain.png (try --points)"},
    {"several faces: the largest",
     [] {
         // The fixture beside a 75% copy of itself gives two faces; the tool must take the larger
         // one.
         Shell("convert '" + kFixture + "' \\( '" + kFixture + "' -resize 75% \\) +append two.png");
         return Photo_Args("two.png");
     },
     0, "2 faces found, taking the largest"},
    {"face too small",
     [] {
         // At 60% the fixture's eyes end up 26 pixels apart, which is too close for the size
         // check.
         Shell("convert '" + kFixture + "' -resize 60% small.png");
         return Photo_Args("small.png");
     },
     1, "the face is too small: its eyes are 26 px apart"},
    {"turned too far",
     [] {
         // Same as the good points, except that the nose is moved from x = 105 to 124, off the
         // line between the eyes.
         Text_Write("turned.txt", "eye_left 83 101\neye_right 127 103\nnose 124 127\nmouth_left 81 139\n"
                                  "mouth_right 125 141\n");
         return Photo_Args(kFixture) + " --points turned.txt";
     },
     1, "the face is turned too far from the front"},
    {"huge photo: scaled down first",
     [] {
         Shell("convert '" + kFixture + "' -resize 1600% -quality 80 huge.jpg");  // 3360 x 4000
         return Photo_Args("huge.jpg");
     },
     0, "huge.jpg: eyes at (13"},  // the photo's own pixels, not the scaled copy's
    {"landmark model missing",
     [] { return Photo_Args(kFixture) + " --predictor /nonexistent/shape_predictor.dat"; }, 1,
     "install Debian's libdlib-data"},
    {"points by hand",
     [] {
         Text_Write("points.txt", kGoodPoints);
         return Photo_Args(kFixture) + " --points points.txt";
     },
     0, "wrote out/data"},
    {"points file incomplete",
     [] {
         // The good points without the mouth_right line.
         Text_Write("few.txt", "eye_left 83 101\neye_right 127 103\nnose 105 127\nmouth_left 81 139\n");
         return Photo_Args(kFixture) + " --points few.txt";
     },
     1, "few.txt: 'mouth_right' is missing"},
    {"output folder not empty",
     [] {
         // An existing out/ that holds a user's file must be refused; the reason only has to name
         // the folder.
         fs::create_directories("out");
         Text_Write("out/notes.txt", "mine");
         return Photo_Args(kFixture);
     },
     1, "out"},
    {"output folder replaced",
     [] {
         // With --replace, the older face.png must be overwritten while notes.txt survives; --pak
         // asks for packed output.
         fs::create_directories("out/data/textures");
         Text_Write("out/notes.txt", "mine");
         Text_Write("out/data/textures/face.png", "an older face");
         return Photo_Args(kFixture) + " --replace --pak";
     },
     0, "wrote out/data"},
};

class PhotoToolTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // The process id keeps parallel test processes out of each other's folders.
        folder_ = fs::temp_directory_path() / ("photo_tool_test_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Every relative path in the cases and in Shell resolves inside this folder.
        fs::current_path(folder_);
    }
    void TearDown() override {
        // Leaves the folder before deleting it, so it is not removed while still the working
        // directory.
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_P(PhotoToolTest, ExitsAndSaysWhy) {
    const Case& c = GetParam();
    const bool user_file = fs::exists("out/notes.txt");
    const std::string arguments = c.prepare();
    // Also counts a user file that the prepare step itself created.
    const bool had_user_file = user_file || fs::exists("out/notes.txt");
    const int code = Shell(std::string(ZERBAVIN_PHOTO_TOOL) + " " + arguments);
    const std::string said = Text_Read("run.txt");
    EXPECT_EQ(code, c.exit_code) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    // A user's file is never lost, whatever the outcome.
    if (had_user_file) {
        EXPECT_EQ(Text_Read("out/notes.txt"), "mine");
    }
    if (c.exit_code == 0) {
        // A folder the toy runs from: the new face and the shipped rest, loose or packed.
        const bool packed = fs::exists("out/data/textures.pak");
        const std::vector<std::string> loose = {"data/models/face.dat",   "data/models/eye.dat",
                                                "data/textures/face.png", "data/textures/head.png",
                                                "data/textures/eye.png",  "data/textures/font.png",
                                                "data/textures/font_list.txt"};
        const std::vector<std::string> archives = {"data/models.pak", "data/textures.pak"};
        // A packed run is recognised by textures.pak and must have both archives; otherwise every
        // loose file must exist.
        for (const std::string& asset : packed ? archives : loose) {
            EXPECT_TRUE(fs::is_regular_file(fs::path("out") / asset)) << asset;
        }
        // If face.png exists, it must no longer hold the older contents.
        EXPECT_FALSE(fs::exists("out/data/textures/face.png") && Text_Read("out/data/textures/face.png") == "an older face");
    } else if (!had_user_file) {
        EXPECT_FALSE(fs::exists("out")) << "a refused run left its output folder";
    }
}

std::string Case_Label(const ::testing::TestParamInfo<Case>& info) {
    std::string label;
    // Test names may only hold letters, digits and underscores, so every other character of the
    // case name becomes '_'.
    for (const char* c = info.param.name; *c != '\0'; ++c) label += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return label;
}

INSTANTIATE_TEST_SUITE_P(Inputs, PhotoToolTest, ::testing::ValuesIn(kCases), Case_Label);

}  // namespace
