// Command-line scaffolding shared by the tools users run (zerbavin-import,
// zerbavin-photo): the exit codes, the two kinds of error line, and taking an
// option's value.
#pragma once

#include <cstdio>
#include <string>

constexpr int kToolExitOk = 0;
constexpr int kToolExitError = 1;
constexpr int kToolExitUsage = 2;

// "TOOL: WHY" and the usage text on standard error; the exit code for bad usage.
inline int Tool_Usage_Error(const char* tool, const std::string& why, const char* usage) {
    std::fprintf(stderr, "%s: %s\n%s", tool, why.c_str(), usage);
    return kToolExitUsage;
}

// "TOOL: MESSAGE" on standard error; the exit code for a failed run.
inline int Tool_Failure(const char* tool, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", tool, message.c_str());
    return kToolExitError;
}

// Takes the argument after option argv[i] into `into` and steps i past it;
// false, with `why` set, when the option is the last argument.
inline bool Tool_Option_Value(int argc, char** argv, int& i, std::string& into, std::string& why) {
    if (i + 1 >= argc) {
        why = std::string(argv[i]) + " needs a value";
        return false;
    }
    into = argv[++i];
    return true;
}
