/*
 * Parses a text file of five named face points into a FaceFivePoints, giving up at the first bad
 * line with a "path:line:" reason in `why`. Each line's name picks a fixed slot (eye_left,
 * eye_right, nose, mouth_left, mouth_right), and every slot must be filled exactly once. Each
 * coordinate is shifted by half a pixel, and each left/right pair is put in order of x.
 */
#include "tools/photo/points_read.h"

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

constexpr std::array<const char*, 5> kNames = {"eye_left", "eye_right", "nose", "mouth_left", "mouth_right"};

}  // namespace

bool Points_Read(const std::string& path, FaceFivePoints& points, std::string& why) {
    std::ifstream file(path);
    if (!file) {
        why = path + ": cannot read the points file";
        return false;
    }
    std::array<FacePoint, 5> given{};
    std::array<bool, 5> seen{};
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        std::istringstream words(line);
        std::string name, rest;
        double x = 0.0, y = 0.0;
        // A blank line fails the word read and is skipped, so name is never empty when its first
        // character is checked.
        if (!(words >> name) || name[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        int slot = -1;
        for (size_t i = 0; i < kNames.size(); ++i)
            if (name == kNames[i]) slot = static_cast<int>(i);
        if (slot < 0) {
            why = where + "unknown point '" + name + "' (eye_left, eye_right, nose, mouth_left, mouth_right)";
            return false;
        }
        // The read of `rest` must fail, so a trailing word such as "nose 3 4 5" is rejected, as
        // are NaN and infinite coordinates.
        if (!(words >> x >> y) || (words >> rest) || !std::isfinite(x) || !std::isfinite(y)) {
            why = where + "expected '" + name + " X Y'";
            return false;
        }
        if (seen[slot]) {
            why = where + "'" + name + "' given twice";
            return false;
        }
        seen[slot] = true;
        // Whole pixel numbers name pixels; the mapping measures from their corners.
        given[slot] = {x + 0.5, y + 0.5};
    }
    for (size_t i = 0; i < kNames.size(); ++i)
        if (!seen[i]) {
            why = path + ": '" + kNames[i] + "' is missing";
            return false;
        }
    // The pairs may be given in either order, so the point with the smaller x always becomes the
    // left one; eye_left 300 with eye_right 120 is swapped.
    if (given[0].x > given[1].x) std::swap(given[0], given[1]);
    if (given[3].x > given[4].x) std::swap(given[3], given[4]);
    points = {given[0], given[1], given[2], given[3], given[4]};
    return true;
}
