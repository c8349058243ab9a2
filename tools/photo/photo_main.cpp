// zerbavin-photo: a frontal photo becomes the toy's face. Finds the face's
// landmarks (dlib, or five points by hand), maps the photo onto the shipped
// face texture and writes DIR/data with the shipped head and eyes, so the toy
// started in DIR shows the person. Exit codes: 0 done, 1 failed (message on
// stderr, DIR as it was), 2 bad usage.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/common/output_stage.h"
#include "tools/common/png_writer.h"
#include "tools/common/tool_cli.h"
#include "tools/photo/face_detect.h"
#include "tools/photo/face_map.h"
#include "tools/photo/photo_read.h"
#include "tools/photo/points_read.h"

namespace fs = std::filesystem;

namespace {

// The exit codes are shared with the other tools through tool_cli.
constexpr int kExitOk = kToolExitOk;
constexpr int kExitError = kToolExitError;
constexpr int kExitUsage = kToolExitUsage;

// The text printed for --help; it is also passed to Tool_Usage_Error on bad arguments.
constexpr char kUsage[] =
    "usage: zerbavin-photo PHOTO -o DIR [--pak] [--replace] [--points FILE]\n"
    "                     [--predictor FILE] [--data DATA_DIR]\n"
    "\n"
    "Puts the face of a frontal photo (JPEG, PNG, BMP or GIF) on the toy's head and\n"
    "writes DIR/data: the shipped head and eyes with the new face texture, the head\n"
    "and irises in the photo's skin and eye colours, and the font. Run the toy from DIR.\n"
    "\n"
    "--pak              pack the assets into data/models.pak and data/textures.pak\n"
    "--replace          DIR may hold files: its whole data/ is replaced in one step once\n"
    "                   everything is written (without it, DIR must be new or empty)\n"
    "--points FILE      for photos the detector misses: lines 'eye_left X Y', 'eye_right X Y',\n"
    "                   'nose X Y', 'mouth_left X Y', 'mouth_right X Y' in photo pixels,\n"
    "                   left and right as seen in the photo\n"
    "--predictor FILE   the 68-point landmark model (default: the one in Debian's\n"
    "                   libdlib-data)\n"
    "--data DATA_DIR    the shipped assets to start from\n";

// An empty string means the option was not given: empty `points` selects the detector, and empty
// `data` selects Shipped_Data.
struct Options {
    std::string photo;
    std::string output;
    std::string points;
    std::string predictor = kPredictorPath;
    std::string data;
    bool pak = false;
    bool replace = false;
};

int Usage_Error(const std::string& why) { return Tool_Usage_Error("zerbavin-photo", why, kUsage); }

int Failure(const std::string& message) { return Tool_Failure("zerbavin-photo", message); }

// The only bare argument is the photo; an empty argument, an unknown option starting with '-', or
// a second bare argument is rejected, so a photo path that starts with '-' cannot be given.
bool Options_Parse(int argc, char** argv, Options& o, std::string& why) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&](std::string& into) { return Tool_Option_Value(argc, argv, i, into, why); };
        if (a == "-o" || a == "--output") {
            if (!value(o.output)) return false;
        } else if (a == "--points") {
            if (!value(o.points)) return false;
        } else if (a == "--predictor") {
            if (!value(o.predictor)) return false;
        } else if (a == "--data") {
            if (!value(o.data)) return false;
        } else if (a == "--pak") {
            o.pak = true;
        } else if (a == "--replace") {
            o.replace = true;
        } else if (a.empty() || a[0] == '-' || !o.photo.empty()) {
            why = "unexpected argument '" + std::string(a) + "'";
            return false;
        } else {
            o.photo = std::string(a);
        }
    }
    // --help is handled in main before parsing, so it never reaches this check.
    if (o.photo.empty() || o.output.empty()) {
        why = "a photo and -o DIR are needed";
        return false;
    }
    return true;
}

// The shipped assets: installed beside the program (../share/zerbavin/data)
// or, in a build tree, the repository's.
std::string Shipped_Data() {
    // /proc/self/exe gives the program's real path on Linux. Example: /usr/bin/zerbavin-photo
    // looks for /usr/share/zerbavin/data. If the link cannot be read or that directory is missing,
    // the compiled-in ZERBAVIN_SHIPPED_DATA is used.
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = self.parent_path().parent_path() / "share/zerbavin/data";
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    return ZERBAVIN_SHIPPED_DATA;
}

struct Shipped {
    RgbaPixels face, head, eye;
    std::vector<HeadTriangle> head_triangles;
};

// Reads the model text and the three shipped textures into `shipped`; the textures are read before
// the triangles are built, because the triangles need the head texture's size.
bool Shipped_Read(const std::string& data, Shipped& shipped, std::string& why) {
    const std::string model = data + "/models/face.dat";
    std::ifstream file(model, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // A model file that cannot be opened leaves the stream in a failed state, so this catches a
    // missing face.dat.
    if (!file) {
        why = model + ": cannot read the shipped face model";
        return false;
    }
    if (!Png_Read(data + "/textures/face.png", shipped.face, why) ||
        !Png_Read(data + "/textures/head.png", shipped.head, why) ||
        !Png_Read(data + "/textures/eye.png", shipped.eye, why)) {
        return false;
    }
    if (!Face_Model_Head_Triangles(text.str(), shipped.head.width, shipped.head.height, shipped.head_triangles, why)) {
        // The parser's message starts with "face.dat:", so this prefix completes it into the
        // model's full path.
        why = data + "/models/" + why;
        return false;
    }
    return true;
}

// A null finder means --points was given. The five points are in the original photo's pixels, so
// they are divided by `scale` to match the possibly shrunk photo. Example: scale 2 puts an eye
// given at (800, 600) at (400, 300). The detector runs on the shrunk photo, so its points need no
// change.
bool Landmarks_Find(const Options& o, const RgbaPixels& photo, double scale, FaceFinder* finder,
                    FaceLandmarks& points, std::string& why) {
    if (finder == nullptr) {
        FaceFivePoints five;
        if (!Points_Read(o.points, five, why)) return false;
        for (FacePoint* p : {&five.eye_left, &five.eye_right, &five.nose_tip, &five.mouth_left, &five.mouth_right})
            *p = {p->x / scale, p->y / scale};
        if (!Face_Landmarks_From_Five(five, points, why)) {
            why = o.points + ": " + why;
            return false;
        }
        return true;
    }
    int faces = 0;
    if (!finder->Find(photo, points, faces, why)) {
        // The finder may fail without a message; a plain "no face" reason with a hint is supplied
        // then.
        if (why.empty()) why = "no face found in " + o.photo + " (try --points)";
        return false;
    }
    // Several faces are only reported; the run goes on with the finder's answer.
    if (faces > 1) std::printf("%s: %d faces found, taking the largest\n", o.photo.c_str(), faces);
    return true;
}

// zlib's default level: a third of the time of the smallest files, which
// matters in a run the user waits for, for files about a tenth larger.
constexpr int kPngLevel = 6;

// The pixels are copied into the PNG writer's own image type.
bool Texture_Write(const std::string& path, const RgbaPixels& pixels, std::string& why) {
    RgbaImage image(pixels.width, pixels.height);
    image.pixels = pixels.pixels;
    return Png_Write(path, image, why, kPngLevel);
}

// Copies the four assets that do not change, then writes the three new textures, every file to a
// path the stage hands out.
bool Assets_Write(const std::string& data, const FaceMapResult& result, OutputStage& stage, std::string& why) {
    for (const char* asset : {"models/face.dat", "models/eye.dat", "textures/font.png", "textures/font_list.txt"}) {
        const fs::path from = fs::path(data) / asset;
        std::error_code ec;
        fs::copy_file(from, stage.Add(std::string("data/") + asset), ec);
        if (ec) {
            why = from.string() + ": cannot copy the shipped asset (" + ec.message() + ")";
            return false;
        }
    }
    // Compressing the two large textures takes a good part of the run: one
    // of them on a thread of its own.
    const std::string face_path = stage.Add("data/textures/face.png");
    std::string face_why;
    bool face_written = false;
    // The thread has its own error string, so it never writes the same string as this thread.
    // face_path, face_why and result all outlive it because it is joined below.
    std::thread face_thread([&] { face_written = Texture_Write(face_path, result.face, face_why); });
    const bool rest_written = Texture_Write(stage.Add("data/textures/head.png"), result.head, why) &&
                              Texture_Write(stage.Add("data/textures/eye.png"), result.eye, why);
    // The join comes before any return, on success or failure, since destroying a joinable
    // std::thread ends the program.
    face_thread.join();
    // When both writes fail, the face texture's reason is the one reported.
    if (!face_written) why = face_why;
    return face_written && rest_written;
}

// "#rrggbb" is seven characters plus the NUL, which fills the eight-byte buffer.
std::string Hex(const std::array<uint8_t, 3>& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c[0], c[1], c[2]);
    return text;
}

// The shipped data is read before the output stage is opened, and the stage is committed only
// after every file is written.
int Run(const Options& o) {
    std::string why;
    // The landmark models load in the background from the start.
    std::unique_ptr<FaceFinder> finder;
    if (o.points.empty()) finder = std::make_unique<FaceFinder>(o.predictor);
    const std::string data = o.data.empty() ? Shipped_Data() : o.data;
    Shipped shipped;
    if (!Shipped_Read(data, shipped, why)) return Failure(why);

    OutputStage stage;
    if (!stage.Open(o.output, o.replace, why)) return Failure(why);

    RgbaPixels photo;
    double scale = 1.0;
    if (!Photo_Read(o.photo, photo, scale, why)) return Failure(why);
    FaceLandmarks points{};
    // `points` is in the shrunk photo's pixels, the same space as `photo`, which is what Face_Map
    // is given.
    if (!Landmarks_Find(o, photo, scale, finder.get(), points, why)) return Failure(why);
    FaceLandmarks original = points;
    // Scaling back to the original resolution makes kFaceMinEyeDistance and the printed eye
    // positions refer to the photo as the user has it.
    for (FacePoint& p : original) p = {p.x * scale, p.y * scale};
    if (!Face_Pose_Check(original, why)) return Failure(o.photo + ": " + why);

    FaceMapResult result;
    const ShippedTextures views = {{shipped.face.pixels.data(), shipped.face.width, shipped.face.height},
                                   {shipped.head.pixels.data(), shipped.head.width, shipped.head.height},
                                   {shipped.eye.pixels.data(), shipped.eye.width, shipped.eye.height},
                                   shipped.head_triangles};
    if (!Face_Map({photo.pixels.data(), photo.width, photo.height}, points, views, result, why))
        return Failure(o.photo + ": " + why);
    // With --pak, Commit is asked to pack the written assets.
    if (!Assets_Write(data, result, stage, why) || !stage.Commit(o.pak, why)) return Failure(why);

    const FacePoint left = Face_Eye_Centre(original, true), right = Face_Eye_Centre(original, false);
    std::printf("%s: eyes at (%.0f, %.0f) and (%.0f, %.0f), skin %s, iris %s; wrote %s/data\n", o.photo.c_str(),
                left.x, left.y, right.x, right.y, Hex(result.skin).c_str(), Hex(result.iris).c_str(),
                o.output.c_str());
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    // --help or -h is honoured only when it is the only argument; mixed with others it fails as an
    // unexpected argument.
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    Options options;
    std::string why;
    if (!Options_Parse(argc, argv, options, why)) return Usage_Error(why);
    return Run(options);
}
