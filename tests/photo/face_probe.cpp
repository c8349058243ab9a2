// Finds the faces in a screenshot with dlib's detector and 68-point model and
// checks the largest against where the toy's eyes and mouth-corner vertices
// project. Usage:
//   face_probe SHOT.png PREDICTOR EYE_TOLERANCE MOUTH_TOLERANCE
//              EYE_L_X EYE_L_Y EYE_R_X EYE_R_Y MOUTH_L_X MOUTH_L_Y MOUTH_R_X MOUTH_R_Y
// (left and right as seen on the screen). Prints what it found; exit code 0
// when there is exactly one face, its eye centres lie within EYE_TOLERANCE
// pixels and its mouth corners within MOUTH_TOLERANCE, 1 otherwise, 2 on bad
// usage or an unreadable file.
#include <dlib/image_io.h>
#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_transforms.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 13) {
        std::fprintf(stderr, "usage: face_probe SHOT.png PREDICTOR EYE_TOLERANCE MOUTH_TOLERANCE and four points x y\n");
        return 2;
    }
    try {
        dlib::array2d<unsigned char> shot;
        dlib::load_image(shot, argv[1]);
        dlib::shape_predictor predictor;
        dlib::deserialize(argv[2]) >> predictor;
        const double tolerances[2] = {std::atof(argv[3]), std::atof(argv[4])};
        // The window's face is small: search it at twice the size too.
        dlib::array2d<unsigned char> larger;
        const dlib::pyramid_down<2> down;
        dlib::pyramid_up(shot, larger, down);
        std::vector<dlib::rectangle> faces;
        for (const dlib::rectangle& r : dlib::get_frontal_face_detector()(larger)) faces.push_back(down.rect_down(r));
        std::printf("faces %zu\n", faces.size());
        if (faces.size() != 1) return 1;
        const dlib::full_object_detection shape = predictor(shot, faces[0]);
        auto mean = [&](unsigned long first, unsigned long count, double& x, double& y) {
            x = y = 0.0;
            for (unsigned long i = first; i < first + count; ++i) {
                x += static_cast<double>(shape.part(i).x()) / static_cast<double>(count);
                y += static_cast<double>(shape.part(i).y()) / static_cast<double>(count);
            }
        };
        double found[8];
        mean(36, 6, found[0], found[1]);
        mean(42, 6, found[2], found[3]);
        mean(48, 1, found[4], found[5]);
        mean(54, 1, found[6], found[7]);
        const char* names[] = {"left eye", "right eye", "left mouth corner", "right mouth corner"};
        bool near = true;
        for (int k = 0; k < 4; ++k) {
            const double want_x = std::atof(argv[5 + 2 * k]), want_y = std::atof(argv[6 + 2 * k]);
            const double off = std::hypot(found[2 * k] - want_x, found[2 * k + 1] - want_y);
            std::printf("%s at %.1f %.1f, expected %.0f %.0f: %.1f px off\n", names[k], found[2 * k],
                        found[2 * k + 1], want_x, want_y, off);
            near = near && off <= tolerances[k / 2];
        }
        return near ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "face_probe: %s\n", e.what());
        return 2;
    }
}
