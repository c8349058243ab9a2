// The one way start-up tells the user about an asset that failed: a line on
// standard error naming the file, the reason and what the program does without
// it. Required assets and optional ones read alike.
#pragma once

#include <string>

// "zerbavin: <path>: <reason>", then "; <left_out>" when that is not empty.
std::string Resource_Notice_Text(const std::string& path, const std::string& reason,
                                 const std::string& left_out);
// Writes that line, with its line end, to standard error.
void Resource_Notice(const std::string& path, const std::string& reason,
                     const std::string& left_out);
