// pak: list, extract and create the engine's resource archives.
// Exit codes: 0 done, 1 failed (message on stderr), 2 bad usage.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/pak.h"
#include "platform/platform.h"
#include "tools/pak/pak_create.h"

namespace {

// Exit codes as listed in the usage header comment.
constexpr int kExitOk = 0;
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;

constexpr char kUsage[] =
    "usage: pak list ARCHIVE\n"
    "       pak extract ARCHIVE NAME [--output FILE]\n"
    "       pak create ARCHIVE FILE...\n"
    "       pak --help\n"
    "\n"
    "list     prints each entry's name and size, in directory order\n"
    "extract  writes entry NAME to FILE, or to the path NAME itself (which must not exist)\n"
    "create   packs the files; each entry is named by the path as given (at most 31 bytes)\n";

// Bad usage prints the usage to stderr with code 2; --help prints it to stdout with code 0.
int Usage_Error() {
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

int Failure(const std::string& message) {
    std::fprintf(stderr, "pak: %s\n", message.c_str());
    return kExitError;
}

// Checks that the file exists before Directory_Load reads it.
bool Archive_Open(CKestrunePak& pak, const char* archive) {
    if (!File_Exists(archive)) {
        return false;
    }
    return pak.Directory_Load(archive);
}

int Command_List(const char* archive) {
    CKestrunePak pak;
    if (!Archive_Open(pak, archive)) {
        return Failure(std::string("cannot read archive '") + archive + "'");
    }
    // The list runs from the last directory entry to the first.
    std::vector<const PakEntry*> listed;
    // Follows the entry links at most entry_count times, stopping early at a null link; the
    // collected entries are then printed in reverse.
    const PakEntry* entry = pak.entries.get();
    for (uint32_t i = 0; i < pak.header.entry_count && entry != nullptr; ++i) {
        listed.push_back(entry);
        entry = entry->next.get();
    }
    for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
        // strnlen bounds the name, so a name that fills all kPakNameSize bytes without a
        // terminator is still read safely.
        const std::string name((*it)->name, strnlen((*it)->name, kPakNameSize));
        std::printf("%s\t%u\n", name.c_str(), static_cast<unsigned>((*it)->size));
    }
    return kExitOk;
}

int Command_Extract(const char* archive, const char* name, const char* output) {
    CKestrunePak pak;
    if (!Archive_Open(pak, archive)) {
        return Failure(std::string("cannot read archive '") + archive + "'");
    }
    if (pak.Entry_Find(name) == nullptr) {
        return Failure(std::string("no entry '") + name + "' in '" + archive + "'");
    }
    // Without --output the entry name is used as a path relative to the working directory, and an
    // existing file there is refused.
    if (output == nullptr) {
        if (File_Exists(name)) {
            return Failure(std::string("'") + name +
                           "' already exists; remove it or use --output FILE");
        }
        output = name;
    }
    if (!pak.File_Extract_To(name, output)) {
        return Failure(std::string("cannot extract '") + name + "' to '" + output + "'");
    }
    return kExitOk;
}

int Command_Create(const char* archive, const std::vector<std::string>& files) {
    std::string error;
    if (!Pak_Create(archive, files, error)) {
        return Failure(error);
    }
    return kExitOk;
}

}  // namespace

// Dispatches on the exact argument count: list takes 3, extract takes 4, or 6 with "--output" at
// position 4, and create needs at least one file. Anything else is bad usage.
int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage_Error();
    }
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (command == "list" && argc == 3) {
        return Command_List(argv[2]);
    }
    if (command == "extract" && argc == 4) {
        return Command_Extract(argv[2], argv[3], nullptr);
    }
    if (command == "extract" && argc == 6 && std::string_view(argv[4]) == "--output") {
        return Command_Extract(argv[2], argv[3], argv[5]);
    }
    if (command == "create" && argc >= 4) {
        // Each remaining argument is both the file read and its entry name.
        return Command_Create(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    }
    return Usage_Error();
}
