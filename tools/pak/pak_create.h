// Writing resource archives in the format CKestrunePak reads.
#pragma once

#include <string>
#include <vector>

// Packs `files` (entry name = the path as given) into `archive`. The archive
// appears complete or not at all. False with a message in `error` on failure.
bool Pak_Create(const std::string& archive, const std::vector<std::string>& files,
                std::string& error);
