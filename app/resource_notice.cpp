// Start-up's asset notices on standard error.
#include "app/resource_notice.h"

#include <cstdio>

std::string Resource_Notice_Text(const std::string& path, const std::string& reason,
                                 const std::string& left_out) {
    // For example, path "a.dat", reason "no triangles" and an empty left_out give "zerbavin:
    // a.dat: no triangles" with no trailing semicolon.
    std::string text = "zerbavin: " + path + ": " + reason;
    if (!left_out.empty()) {
        text += "; " + left_out;
    }
    return text;
}

void Resource_Notice(const std::string& path, const std::string& reason,
                     const std::string& left_out) {
    // The line end is added here, not in the text, and the flush makes the notice appear at once.
    const std::string line = Resource_Notice_Text(path, reason, left_out) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}
