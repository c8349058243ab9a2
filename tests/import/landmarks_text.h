// Reads the importer's landmarks text ("name x y z" lines, '#' comments) into a
// table by name, for tests that compare guessed and given landmarks.
#pragma once

#include <map>
#include <sstream>
#include <string>

#include "tools/common/vec.h"

inline std::map<std::string, Vec3> Landmarks_Text_Parse(const std::string& text) {
    std::map<std::string, Vec3> spots;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        Vec3 p;
        if (!line.empty() && line[0] != '#' && fields >> name >> p.x >> p.y >> p.z) spots[name] = p;
    }
    return spots;
}
