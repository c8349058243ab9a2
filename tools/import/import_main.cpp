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
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/platform.h"
#include "tools/common/output_stage.h"
#include "tools/common/png_writer.h"
#include "tools/common/tool_cli.h"
#include "tools/import/eye_sides.h"
#include "tools/import/handle_patch.h"
#include "tools/import/head_frame.h"
#include "tools/import/landmark_guess.h"
#include "tools/import/landmarks.h"
#include "tools/import/mesh_simplify.h"
#include "tools/import/model_build.h"
#include "tools/import/scene_read.h"
#include "tools/import/skin_bake.h"
#include "tools/import/texture_write.h"

namespace {

// These alias the shared tool exit codes; every return from main comes from one of them directly
// or through Usage_Error, Failure, Guess_Print or Import.
constexpr int kExitOk = kToolExitOk;
constexpr int kExitError = kToolExitError;
constexpr int kExitUsage = kToolExitUsage;

// Printed to stdout for a lone --help or -h and handed to Usage_Error on bad usage;
// ZERBAVIN_SHIPPED_DATA must expand to a string literal, as it is spliced into this text.
constexpr char kUsage[] =
    "usage: zerbavin-import MODEL --landmarks FILE -o DIR [--replace] [--indices]\n"
    "                      [--max-distance D] [--pak] [--with-shipped-assets[=DATA_DIR]]\n"
    "                      [--skin-colour #RRGGBB] [--handle-radius R] [--max-triangles N]\n"
    "       zerbavin-import MODEL --guess [--front AXIS]\n"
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
    "--skin-colour C    colour of the painted skin on parts without an image\n"
    "                   (default #D9A07E); they are shaded as if lit from the upper left\n"
    "--handle-radius R  reach of the patch each control pulls, in the model's units\n"
    "                   (default: 0.3 times the distance between the eyes)\n"
    "--max-triangles N  thin denser meshes to about N triangles (default 20000)\n"
    "--guess            print proposed landmarks; the way the head looks is found from\n"
    "                   its shape unless --front gives it: +x -x +y -y +z -z or x,y,z\n";

struct Options {
    std::string model;
    std::string landmarks;
    std::string output;
    std::string shipped;  // empty: none
    // A negative value means "not given": Options_Parse stores only values of 0 or more, and
    // Import then puts the bounding-box default in its place. An explicit 0 is kept.
    double max_distance = -1.0;
    // Negative means "not given", as for max_distance; Import then derives the radius from the eye
    // distance.
    double handle_radius = -1.0;
    size_t max_triangles = kMaxTrianglesDefault;
    std::array<uint8_t, 3> skin = kSkinDefault;
    // Read only by the --guess path; an import never looks at it.
    std::optional<Vec3> front;
    bool by_index = false;
    bool pak = false;
    bool replace = false;
    bool guess = false;
};

int Usage_Error(const std::string& why) { return Tool_Usage_Error("zerbavin-import", why, kUsage); }

int Failure(const std::string& message) { return Tool_Failure("zerbavin-import", message); }

// Walks argv once, left to right, so a repeated option keeps its last value. The first argument
// not starting with a dash is the model, and a second one is rejected. The landmarks and output
// checks come after the loop because they depend on whether --guess appeared anywhere.
bool Options_Parse(int argc, char** argv, Options& o, std::string& why) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&](std::string& into) { return Tool_Option_Value(argc, argv, i, into, why); };
        std::string text;
        if (a == "--landmarks") {
            if (!value(o.landmarks)) return false;
        } else if (a == "-o" || a == "--output") {
            if (!value(o.output)) return false;
        } else if (a == "--max-distance") {
            if (!value(text)) return false;
            char* end = nullptr;
            o.max_distance = std::strtod(text.c_str(), &end);
            // The negated comparison also rejects NaN, since NaN >= 0.0 is false; "nan" therefore
            // fails here even though strtod parses it.
            if (end == text.c_str() || *end != '\0' || !(o.max_distance >= 0.0)) {
                why = "--max-distance needs a distance of 0 or more";
                return false;
            }
        } else if (a == "--front") {
            if (!value(text)) return false;
            Vec3 front;
            if (!Front_Parse(text, front)) {
                why = "--front is +x -x +y -y +z -z or a direction x,y,z";
                return false;
            }
            o.front = front;
        } else if (a == "--skin-colour") {
            if (!value(text)) return false;
            if (!Skin_Colour_Parse(text, o.skin)) {
                why = "--skin-colour needs a colour #RRGGBB";
                return false;
            }
        } else if (a == "--handle-radius") {
            if (!value(text)) return false;
            char* end = nullptr;
            o.handle_radius = std::strtod(text.c_str(), &end);
            // Unlike --max-distance, infinity is refused too, so "inf" fails here while the radius
            // stays a finite reach.
            if (end == text.c_str() || *end != '\0' || !(o.handle_radius >= 0.0) ||
                !std::isfinite(o.handle_radius)) {
                why = "--handle-radius needs a distance of 0 or more";
                return false;
            }
        } else if (a == "--max-triangles") {
            if (!value(text)) return false;
            char* end = nullptr;
            // The whole text must be a base-10 count: "20k" stops strtoll at 'k' and fails the end
            // check, while "0" and "-5" fail the lower bound.
            const long long n = std::strtoll(text.c_str(), &end, 10);
            if (end == text.c_str() || *end != '\0' || n < 1) {
                why = "--max-triangles needs a count of 1 or more";
                return false;
            }
            o.max_triangles = static_cast<size_t>(n);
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
    // In guess mode only the model is required; --landmarks and -o are accepted but unused.
    if (!o.guess && (o.landmarks.empty() || o.output.empty())) {
        why = "--landmarks and -o are needed (or --guess)";
        return false;
    }
    return true;
}

// The image decoder is started once for the whole run.
class ImageDecoder {
public:
    // Pairs Image_Startup with Image_Shutdown on the same token. Copying is deleted so that
    // shutdown runs exactly once per startup.
    ImageDecoder() { Image_Startup(token_, PlatformImageStartupInput{}); }
    ~ImageDecoder() { Image_Shutdown(token_); }
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

private:
    uintptr_t token_ = 0;
};

// Five percent of the bounding-box diagonal; for example, a box spanning 2 by 3 by 6 units has a
// diagonal of 7, giving 0.35.
double Default_Max_Distance(const HeadMesh& mesh) {
    Vec3 low{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::infinity()};
    // High starts at minus infinity on each axis, so the first point sets both corners.
    Vec3 high = low * -1.0;
    for (const Vec3& p : mesh.points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    return 0.05 * Length(high - low);
}

// Prints two comment lines giving the found forward and up axes, followed by the landmarks as
// Landmarks_Format writes them. It fails only when Landmarks_Guess does.
int Guess_Print(const Options& o, const HeadMesh& mesh) {
    LandmarkGuess guess;
    if (!Landmarks_Guess(mesh, o.front, guess)) {
        return Failure(o.model + ": too few points to guess from");
    }
    const Vec3 f = guess.frame.forward, u = guess.frame.up;
    std::printf("# Guessed landmarks for %s: check each spot before use.\n"
                "# The face looks along (%.3f, %.3f, %.3f), up is (%.3f, %.3f, %.3f).\n%s",
                o.model.c_str(), f.x, f.y, f.z, u.x, u.y, u.z,
                Landmarks_Format(mesh, guess.points, guess.eye_left, guess.eye_right).c_str());
    return kExitOk;
}

// Copies the four fixed files into the stage under data/, stopping at the first failure with the
// source path and the system's message. copy_file with default options reports an error if the
// target already exists.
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

// Every check and build step runs before the output stage is opened, so any failure up to
// Model_Build leaves the output directory untouched. Simplifying comes after the handles are
// found, because it is given them.
int Import(const Options& o, HeadMesh& mesh) {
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
    const size_t read_triangles = Mesh_Simplify(mesh, o.max_triangles, handles);
    Vec3 mouth;
    // Averages the six mouth and lip handles by weighting each with 1/(kHandleCount - 2). Together
    // with the two eye centres, this mean fixes the placement.
    for (int h = 2; h < kHandleCount; ++h) {  // the six mouth and lip handles
        mouth = mouth + mesh.points[handles[h]] * (1.0 / (kHandleCount - 2));
    }
    Placement placement;
    if (!Placement_Find(landmarks.eye_left, landmarks.eye_right, mouth, placement, error)) {
        return Failure(o.landmarks + ": " + error);
    }
    RgbaImage skin(0, 0);
    // The skin is given the index one past the last material image, which is exactly the slot the
    // push_back below gives it in named.
    const bool baked = Skin_Bake(mesh, placement, o.skin, static_cast<int>(mesh.images.size()), skin);
    std::vector<HeadImage> named = mesh.images;
    if (baked) {
        named.push_back(HeadImage{"(painted skin)", {}, "skin"});
        // The limit matters only when the skin adds an image; the message counts the material
        // images alone.
        if (named.size() > kModelTexturesMax) {
            return Failure(o.model + ": the materials use " + std::to_string(mesh.images.size()) +
                           " images and some triangles none; a model file holds at most " +
                           std::to_string(kModelTexturesMax) + " images with the painted skin");
        }
    }
    // texture_names follows named in order, so entry i belongs to mesh.images[i] and back() is the
    // painted skin when one was baked.
    const std::vector<std::string> texture_names = Texture_Names(named);
    // With the usage's stated 0.3 per eye distance, eyes 6 units apart give a reach of 1.8.
    const double radius = o.handle_radius >= 0.0
                              ? o.handle_radius
                              : kHandleRadiusPerEyeDistance * Length(landmarks.eye_right - landmarks.eye_left);
    const PatchReport patches = Handle_Patches_Build(mesh, handles, radius);
    ModelData model;
    if (!Model_Build(o.model, mesh, handles, placement, texture_names, model, error)) {
        return Failure(error);
    }

    // From here on, files go into the stage; by the usage text, the output's data/ is replaced
    // only when Commit succeeds at the end.
    OutputStage stage;
    if (!stage.Open(o.output, o.replace, error)) {
        return Failure(error);
    }
    // Kept alive across all Texture_Write calls; it is shut down when Import returns.
    const ImageDecoder decoder;
    for (size_t i = 0; i < mesh.images.size(); ++i) {
        if (!Texture_Write(mesh.images[i], stage.Scratch("embedded"), stage.Add(texture_names[i]),
                           error)) {
            return Failure(error);
        }
    }
    // The painted skin is smooth shading: the quickest compression makes it
    // about 40% larger and takes a third of the time of the default.
    if (baked && !Png_Write(stage.Add(texture_names.back()), skin, error, 1)) {
        return Failure(error);
    }
    if (!Model_Write(stage.Add("data/models/face.dat"), model, error) ||
        (!o.shipped.empty() && !Shipped_Copy(o.shipped, stage, error)) ||
        !stage.Commit(o.pak, error)) {
        return Failure(error);
    }
    std::printf("%s: %zu points, %zu triangles, %zu textures\n%s\n", o.model.c_str(),
                model.points.size(), model.triangles.size(), model.textures.size(),
                Placement_Describe(placement).c_str());
    // Mesh_Simplify returns the triangle count as read, so a count above the limit means the mesh
    // was thinned.
    if (read_triangles > o.max_triangles) {
        std::printf("thinned from %zu triangles (--max-triangles %zu)\n", read_triangles,
                    o.max_triangles);
    }
    if (baked) {
        std::printf("painted skin on the parts without an image: %s\n", texture_names.back().c_str());
    }
    // Lists the point numbers Handle_Patches_Build reported as left out of the handle patches.
    std::printf("points left out of the patches around handles 42 43 38 83 10 58 16 63:");
    for (int n : patches.inner) std::printf(" %d", n);
    std::printf("\n");
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string why;
    // --help is honoured only as the sole argument; anywhere else it starts with a dash and
    // Options_Parse rejects it as unexpected.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (!Options_Parse(argc, argv, options, why)) {
        return Usage_Error(why);
    }
    HeadMesh mesh;
    std::string error;
    // Both modes read the mesh the same way before branching, so a file Assimp cannot read fails
    // the same in either.
    if (!Scene_Read(options.model, mesh, error)) {
        return Failure(error);
    }
    return options.guess ? Guess_Print(options, mesh) : Import(options, mesh);
}
