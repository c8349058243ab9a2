#include "tools/photo/face_detect.h"

#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_transforms.h>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace {

// Photos smaller than this are searched at twice their size too, so that
// faces down to about 40 pixels are found.
constexpr long kUpsampleBelow = 800;

// Loads the predictor on a thread of its own: reading the 100 MB model takes
// about as long as decoding and searching a large photo, so the two overlap.
class PredictorLoad {
public:
    explicit PredictorLoad(const std::string& path)
        : thread_([this, path] {
              try {
                  dlib::deserialize(path) >> predictor_;
                  loaded_ = true;
              } catch (const std::exception& e) {
                  error_ = e.what();
              }
          }) {}
    ~PredictorLoad() {
        if (thread_.joinable()) thread_.join();
    }
    PredictorLoad(const PredictorLoad&) = delete;
    PredictorLoad& operator=(const PredictorLoad&) = delete;

    bool Wait(std::string& error) {
        thread_.join();
        error = error_;
        return loaded_;
    }
    const dlib::shape_predictor& Predictor() const { return predictor_; }

private:
    dlib::shape_predictor predictor_;
    std::string error_;
    bool loaded_ = false;
    std::thread thread_;  // last: starts once the members it writes exist
};

}  // namespace

bool Face_Detect(const RgbaPixels& image, const std::string& predictor_path, FaceLandmarks& points, int& faces,
                 std::string& why) {
    faces = 0;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(predictor_path, ec)) {
        why = predictor_path + " is missing: install Debian's " + kPredictorPackage +
              " (it holds the landmark model), or give the points by hand with --points";
        return false;
    }
    PredictorLoad load(predictor_path);
    try {
        dlib::array2d<unsigned char> gray(image.height, image.width);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
                gray[y][x] = static_cast<unsigned char>((p[0] + p[1] + p[2] + 1) / 3);
            }
        dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
        std::vector<dlib::rectangle> found;
        if (std::max(gray.nc(), gray.nr()) < kUpsampleBelow) {
            dlib::array2d<unsigned char> larger;
            const dlib::pyramid_down<2> down;
            dlib::pyramid_up(gray, larger, down);
            for (const dlib::rectangle& r : detector(larger)) found.push_back(down.rect_down(r));
        } else {
            found = detector(gray);
        }
        std::string error;
        if (!load.Wait(error)) {
            why = predictor_path + ": cannot read the landmark model (" + error + ")";
            return false;
        }
        faces = static_cast<int>(found.size());
        if (found.empty()) return false;
        const auto largest = std::max_element(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return a.area() < b.area();
        });
        const dlib::full_object_detection shape = load.Predictor()(gray, *largest);
        for (int i = 0; i < kFaceLandmarkCount; ++i) {
            // dlib places points on pixel indices; the mapping counts from pixel corners.
            const dlib::point p = shape.part(static_cast<unsigned long>(i));
            points[i] = {static_cast<double>(p.x()) + 0.5, static_cast<double>(p.y()) + 0.5};
        }
        return true;
    } catch (const std::exception& e) {
        why = std::string("face detection failed: ") + e.what();
        return false;
    }
}
