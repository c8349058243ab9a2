// zerbavin-import: puts a head mesh from a modelling program into the toy.
// Reads the mesh through Assimp, places it by its landmarks, renumbers its
// points so that the face controls pull the landmarked spots, and writes the
// model file with its images. Exit codes: 0 done, 1 failed (message on
// stderr, nothing written), 2 bad usage.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/platform.h"
#include "tools/common/output_stage.h"
#include "tools/import/eye_sides.h"
#include "tools/import/landmark_guess.h"
#include "tools/import/landmarks.h"
#include "tools/import/model_build.h"
#include "tools/import/scene_read.h"
#include "tools/import/texture_write.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

constexpr char kUsage[] =
    "usage: zerbavin-import MODEL --landmarks FILE -o DIR [--replace] [--indices]\n"
    "                      [--max-distance D] [--pak] [--with-shipped-assets[=DATA_DIR]]\n"
    "       zerbavin-import MODEL --guess [--front +z|-z]\n"
    "\n"
    "Writes DIR/data/models/face.dat and DIR/data/textures/*.png (or, with --pak,\n"
    "DIR/data/models.pak and DIR/data/textures.pak); run the toy from DIR.\n"
    "\n"
    "--replace          DIR may hold files: its whole data/ is replaced in one step once\n"
    "                   everything is written (without it, DIR must be new or empty)\n"
    "--landmarks FILE   lines '<vertex> x y z' for the control vertices 42 43 38 83 10 58\n"
    "                   16 63 and 'eye_left x y z', 'eye_right x y z' for the eye centres,\n"
    "                   in the model's own coordinates; each handle takes the nearest point\n"
    "--indices          handle lines give a vertex index ('<vertex> INDEX') instead\n"
    "--max-distance D   farthest a handle may lie from its point (default: 5% of the\n"
    "                   model's bounding-box diagonal)\n"
    "--pak              pack the outputs into the two archives\n"
    "--with-shipped-assets  also copy the eye model, eye and font images and glyph list\n"
    "                   from DATA_DIR (default: " ZERBAVIN_SHIPPED_DATA ")\n"
    "--guess            print proposed landmarks for a head facing +z (or --front -z)\n";

struct Options {
    std::string model;
    std::string landmarks;
    std::string output;
    std::string shipped;  // empty: none
    double max_distance = -1.0;
    int front = 1;
    bool by_index = false;
    bool pak = false;
    bool replace = false;
    bool guess = false;
};

int Usage_Error(const std::string& why) {
    std::fprintf(stderr, "zerbavin-import: %s\n%s", why.c_str(), kUsage);
    return kExitUsage;
}

int Failure(const std::string& message) {
    std::fprintf(stderr, "zerbavin-import: %s\n", message.c_str());
    return kExitError;
}

bool Options_Parse(int argc, char** argv, Options& o, std::string& why) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                why = std::string(a) + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string text;
        if (a == "--landmarks") {
            if (!value(o.landmarks)) return false;
        } else if (a == "-o" || a == "--output") {
            if (!value(o.output)) return false;
        } else if (a == "--max-distance") {
            if (!value(text)) return false;
            char* end = nullptr;
            o.max_distance = std::strtod(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0' || !(o.max_distance >= 0.0)) {
                why = "--max-distance needs a distance of 0 or more";
                return false;
            }
        } else if (a == "--front") {
            if (!value(text)) return false;
            if (text != "+z" && text != "-z") {
                why = "--front is +z or -z";
                return false;
            }
            o.front = text == "+z" ? 1 : -1;
        } else if (a == "--indices") {
            o.by_index = true;
        } else if (a == "--replace") {
            o.replace = true;
        } else if (a == "--pak") {
            o.pak = true;
        } else if (a == "--guess") {
            o.guess = true;
        } else if (a == "--with-shipped-assets") {
            o.shipped = ZERBAVIN_SHIPPED_DATA;
        } else if (a.rfind("--with-shipped-assets=", 0) == 0) {
            o.shipped = std::string(a.substr(a.find('=') + 1));
        } else if (a.empty() || a[0] == '-' || !o.model.empty()) {
            why = "unexpected argument '" + std::string(a) + "'";
            return false;
        } else {
            o.model = std::string(a);
        }
    }
    if (o.model.empty()) {
        why = "no model file given";
        return false;
    }
    if (!o.guess && (o.landmarks.empty() || o.output.empty())) {
        why = "--landmarks and -o are needed (or --guess)";
        return false;
    }
    return true;
}

// The image decoder is started once for the whole run.
class ImageDecoder {
public:
    ImageDecoder() { Image_Startup(token_, PlatformImageStartupInput{}); }
    ~ImageDecoder() { Image_Shutdown(token_); }
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

private:
    uintptr_t token_ = 0;
};

double Default_Max_Distance(const HeadMesh& mesh) {
    Vec3 low{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::infinity()};
    Vec3 high = low * -1.0;
    for (const Vec3& p : mesh.points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    return 0.05 * Length(high - low);
}

int Guess_Print(const Options& o, const HeadMesh& mesh) {
    LandmarkGuess guess;
    if (!Landmarks_Guess(mesh, o.front, guess)) {
        return Failure(o.model + ": no points to guess from");
    }
    std::printf("# Guessed landmarks for %s: check each spot before use.\n%s", o.model.c_str(),
                Landmarks_Format(mesh, guess.points, guess.eye_left, guess.eye_right).c_str());
    return kExitOk;
}

bool Shipped_Copy(const std::string& shipped, OutputStage& stage, std::string& error) {
    for (const char* asset : {"models/eye.dat", "textures/eye.png", "textures/font.png",
                              "textures/font_list.txt"}) {
        const std::filesystem::path from = std::filesystem::path(shipped) / asset;
        std::error_code ec;
        std::filesystem::copy_file(from, stage.Add(std::string("data/") + asset), ec);
        if (ec) {
            error = from.string() + ": cannot copy the shipped asset (" + ec.message() + ")";
            return false;
        }
    }
    return true;
}

int Import(const Options& o, const HeadMesh& mesh) {
    std::string error;
    Landmarks landmarks;
    std::array<int, kHandleCount> handles{};
    const double max_distance = o.max_distance >= 0.0 ? o.max_distance : Default_Max_Distance(mesh);
    if (!Model_Limits_Check(o.model, mesh, error) ||
        !Landmarks_Read(o.landmarks, o.by_index, landmarks, error) ||
        !Handles_Find(o.landmarks, mesh, landmarks, o.by_index, max_distance, handles, error) ||
        !Eye_Sides_Check(o.landmarks, mesh, handles, landmarks, error)) {
        return Failure(error);
    }
    Vec3 mouth;
    for (int h = 2; h < kHandleCount; ++h) {  // the six mouth and lip handles
        mouth = mouth + mesh.points[handles[h]] * (1.0 / (kHandleCount - 2));
    }
    Placement placement;
    if (!Placement_Find(landmarks.eye_left, landmarks.eye_right, mouth, placement, error)) {
        return Failure(o.landmarks + ": " + error);
    }
    const std::vector<std::string> texture_names = Texture_Names(mesh.images);
    ModelData model;
    if (!Model_Build(o.model, mesh, handles, placement, texture_names, model, error)) {
        return Failure(error);
    }

    OutputStage stage;
    if (!stage.Open(o.output, o.replace, error)) {
        return Failure(error);
    }
    const ImageDecoder decoder;
    for (size_t i = 0; i < mesh.images.size(); ++i) {
        if (!Texture_Write(mesh.images[i], stage.Scratch("embedded"), stage.Add(texture_names[i]),
                           error)) {
            return Failure(error);
        }
    }
    if (!Model_Write(stage.Add("data/models/face.dat"), model, error) ||
        (!o.shipped.empty() && !Shipped_Copy(o.shipped, stage, error)) ||
        !stage.Commit(o.pak, error)) {
        return Failure(error);
    }
    std::printf("%s: %zu points, %zu triangles, %zu textures\n%s\n", o.model.c_str(),
                model.points.size(), model.triangles.size(), model.textures.size(),
                Placement_Describe(placement).c_str());
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string why;
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (!Options_Parse(argc, argv, options, why)) {
        return Usage_Error(why);
    }
    HeadMesh mesh;
    std::string error;
    if (!Scene_Read(options.model, mesh, error)) {
        return Failure(error);
    }
    return options.guess ? Guess_Print(options, mesh) : Import(options, mesh);
}
