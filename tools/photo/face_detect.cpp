/*
 * Finds the largest face in an RGBA image and its landmark points with dlib. When the model file
 * exists, the constructor starts two threads: one reads the shape predictor and one builds the
 * frontal face detector. Each records a success flag or its exception text in the shared Models.
 * Find converts the image to gray before joining both threads, so loading overlaps the conversion.
 * The destructor joins as well, so neither thread outlives Models.
 */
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

}  // namespace

// The threads write these fields only before Join returns; Find reads them only after Join.
struct FaceFinder::Models {
    std::string path;
    bool present = false;
    dlib::shape_predictor predictor;
    std::string predictor_error;
    bool predictor_loaded = false;
    dlib::frontal_face_detector detector;
    std::string detector_error;
    bool detector_made = false;
    std::thread predictor_thread;
    std::thread detector_thread;

    void Join() {
        if (predictor_thread.joinable()) predictor_thread.join();
        if (detector_thread.joinable()) detector_thread.join();
    }
};

FaceFinder::FaceFinder(const std::string& predictor) : models_(std::make_unique<Models>()) {
    Models& m = *models_;
    m.path = predictor;
    std::error_code ec;
    m.present = std::filesystem::is_regular_file(predictor, ec);
    if (!m.present) return;
    // Models lives on the heap behind models_, so the reference each thread holds stays valid
    // until the destructor joins them.
    m.predictor_thread = std::thread([&m] {
        try {
            dlib::deserialize(m.path) >> m.predictor;
            m.predictor_loaded = true;
        } catch (const std::exception& e) {
            m.predictor_error = e.what();
        }
    });
    m.detector_thread = std::thread([&m] {
        try {
            m.detector = dlib::get_frontal_face_detector();
            m.detector_made = true;
        } catch (const std::exception& e) {
            m.detector_error = e.what();
        }
    });
}

FaceFinder::~FaceFinder() { models_->Join(); }

bool FaceFinder::Find(const RgbaPixels& image, FaceLandmarks& points, int& faces, std::string& why) {
    Models& m = *models_;
    faces = 0;
    why.clear();
    if (!m.present) {
        why = m.path + " is missing: install Debian's " + kPredictorPackage +
              " (it holds the landmark model), or give the points by hand with --points";
        return false;
    }
    try {
        dlib::array2d<unsigned char> gray(image.height, image.width);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
                // The channel mean with alpha ignored; the +1 rounds 2/3 and above upward.
                gray[y][x] = static_cast<unsigned char>((p[0] + p[1] + p[2] + 1) / 3);
            }
        // Blocks here, after the conversion, until both loads have finished or failed.
        m.Join();
        if (!m.detector_made) {
            why = "cannot make the face detector (" + m.detector_error + ")";
            return false;
        }
        if (!m.predictor_loaded) {
            why = m.path + ": cannot read the landmark model (" + m.predictor_error + ")";
            return false;
        }
        std::vector<dlib::rectangle> found;
        // A 640 x 480 photo is searched at 1280 x 960, and rect_down maps each found box back to
        // the original size.
        if (std::max(gray.nc(), gray.nr()) < kUpsampleBelow) {
            dlib::array2d<unsigned char> larger;
            const dlib::pyramid_down<2> down;
            dlib::pyramid_up(gray, larger, down);
            for (const dlib::rectangle& r : m.detector(larger)) found.push_back(down.rect_down(r));
        } else {
            found = m.detector(gray);
        }
        faces = static_cast<int>(found.size());
        if (found.empty()) return false;
        // Only the largest face by area is given landmarks, predicted on the unscaled gray image.
        const auto largest = std::max_element(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return a.area() < b.area();
        });
        const dlib::full_object_detection shape = m.predictor(gray, *largest);
        for (int i = 0; i < kFaceLandmarkCount; ++i) {
            // dlib places points on pixel indices; the mapping counts from pixel corners.
            const dlib::point p = shape.part(static_cast<unsigned long>(i));
            // Pixel index 10 becomes 10.5, the centre of that pixel.
            points[i] = {static_cast<double>(p.x()) + 0.5, static_cast<double>(p.y()) + 0.5};
        }
        return true;
    } catch (const std::exception& e) {
        why = std::string("face detection failed: ") + e.what();
        return false;
    }
}
