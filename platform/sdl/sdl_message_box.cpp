// Message boxes on SDL2. On X11, SDL shows a box from a helper process it forks
// and waits for, deaf to signals, and the helper outlives a program that is
// killed. So while a box is up a small guard process of ours watches the
// program's children: a termination request (SIGTERM, SIGINT, SIGHUP) has the guard end
// the helper, and the box returns its safe answer; if the program dies, the
// guard (told by the kernel) ends the helper too. The guard makes no SDL or X
// call; after the fork it uses only async-signal-safe system calls.
#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/sdl/sdl_state.h"

namespace {

constexpr char kGuardTerminate = 'T';
constexpr int kGuardPollMilliseconds = 10;
constexpr int kMaxHelpers = 16;

volatile sig_atomic_t g_guard_parent_died = 0;

void Termination_Announce(int) {
    Sdl().box_interrupted = 1;
    const int descriptor = Sdl().box_guard_descriptor;
    if (descriptor >= 0) {
        const char byte = kGuardTerminate;
        (void)!write(descriptor, &byte, 1);
    }
}

void Parent_Died(int) { g_guard_parent_died = 1; }

struct Helpers {
    pid_t pids[kMaxHelpers] = {};
    int count = 0;
};

// Adds the program's children (other than the guard) listed by the kernel.
void Helpers_Learn(pid_t program, pid_t guard, Helpers& helpers) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task/%d/children", static_cast<int>(program),
                  static_cast<int>(program));
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return;
    }
    char text[512];
    const ssize_t length = read(file, text, sizeof text - 1);
    close(file);
    pid_t pid = 0;
    // The list is pids and spaces; the end of the text closes the last pid too.
    for (ssize_t i = 0; i <= length; ++i) {
        if (i < length && text[i] >= '0' && text[i] <= '9') {
            pid = pid * 10 + (text[i] - '0');
            continue;
        }
        bool known = pid == 0 || pid == guard;
        for (int k = 0; k < helpers.count && !known; ++k) {
            known = helpers.pids[k] == pid;
        }
        if (!known && helpers.count < kMaxHelpers) {
            helpers.pids[helpers.count++] = pid;
        }
        pid = 0;
    }
}

// Ends the helpers that are still of the program's process group.
void Helpers_End(const Helpers& helpers) {
    for (int k = 0; k < helpers.count; ++k) {
        if (getpgid(helpers.pids[k]) == getpgrp()) {
            kill(helpers.pids[k], SIGKILL);
        }
    }
}

[[noreturn]] void Guard_Run(pid_t program, int requests) {
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
#ifdef __linux__
    struct sigaction died {};
    died.sa_handler = Parent_Died;
    sigemptyset(&died.sa_mask);
    sigaction(SIGUSR1, &died, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGUSR1);
#endif
    const pid_t guard = getpid();
    Helpers helpers;
    pollfd wait{requests, POLLIN, 0};
    for (;;) {
        if (g_guard_parent_died != 0 || getppid() != program) {
            Helpers_End(helpers);
            _exit(0);
        }
        Helpers_Learn(program, guard, helpers);
        wait.revents = 0;
        if (poll(&wait, 1, kGuardPollMilliseconds) > 0) {
            char byte = 0;
            const ssize_t got = read(requests, &byte, 1);
            if (got == 1 && byte == kGuardTerminate) {
                Helpers_Learn(program, guard, helpers);
                Helpers_End(helpers);
            } else if (got == 0) {
                _exit(0);  // the box is done
            }
        }
    }
}

int Box_Show(const SDL_MessageBoxData& box) {
    int pressed = -1;
    return SDL_ShowMessageBox(&box, &pressed) == 0 ? pressed : -1;
}

// Shows the box with a guard watching; `interrupted` tells of a termination request.
int Box_Show_Guarded(const SDL_MessageBoxData& box, bool& interrupted) {
    int requests[2];
    if (pipe2(requests, O_CLOEXEC | O_NONBLOCK) != 0) {
        return Box_Show(box);
    }
    const pid_t program = getpid();
    const pid_t guard = fork();
    if (guard == 0) {
        close(requests[1]);
        Guard_Run(program, requests[0]);
    }
    close(requests[0]);
    if (guard < 0) {
        close(requests[1]);
        return Box_Show(box);
    }

    SdlState& state = Sdl();
    state.box_guard_descriptor = requests[1];
    struct sigaction request {};
    request.sa_handler = Termination_Announce;
    sigemptyset(&request.sa_mask);
    struct sigaction previous_term {};
    struct sigaction previous_int {};
    struct sigaction previous_hup {};
    sigaction(SIGTERM, &request, &previous_term);
    sigaction(SIGINT, &request, &previous_int);
    // A hangup that is ignored (nohup) stays ignored.
    sigaction(SIGHUP, nullptr, &previous_hup);
    const bool hangup_caught = previous_hup.sa_handler != SIG_IGN;
    if (hangup_caught) {
        sigaction(SIGHUP, &request, nullptr);
    }

    const int pressed = Box_Show(box);

    sigaction(SIGTERM, &previous_term, nullptr);
    sigaction(SIGINT, &previous_int, nullptr);
    if (hangup_caught) {
        sigaction(SIGHUP, &previous_hup, nullptr);
    }
    state.box_guard_descriptor = -1;
    interrupted = state.box_interrupted != 0;
    state.box_interrupted = 0;
    close(requests[1]);  // tells the guard the box is done
    while (waitpid(guard, nullptr, 0) < 0 && errno == EINTR) {
    }
    return pressed;
}

}  // namespace

int32_t Message_Box(const char* text, const char* caption, uint32_t type) {
    // The text also goes to standard error, where it is kept after the box closes.
    std::fprintf(stderr, "zerbavin: %s: %s\n", caption, text);
    const bool yes_no = (type & 0x0F) == MB_YESNO_;
    const int32_t safe_answer = yes_no ? IDNO_ : IDOK_;
    SdlState& state = Sdl();
    if (state.termination_requested) {
        return safe_answer;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == MB_ICONHAND_) {
        flags = SDL_MESSAGEBOX_ERROR;
    } else if ((type & 0xF0) == MB_ICONEXCLAMATION_) {
        flags = SDL_MESSAGEBOX_WARNING;
    }
    const SDL_MessageBoxButtonData ok_buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK_,
         "OK"},
    };
    const SDL_MessageBoxButtonData yes_no_buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO_, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES_, "Yes"},
    };
    SDL_MessageBoxData box{};
    box.flags = flags;
    box.window = nullptr;
    box.title = caption;
    box.message = text;
    box.numbuttons = yes_no ? 2 : 1;
    box.buttons = yes_no ? yes_no_buttons : ok_buttons;
    bool interrupted = false;
    const int pressed = Box_Show_Guarded(box, interrupted);
    if (interrupted) {
        // The program was asked to end: this box and any later one take the safe answer.
        state.termination_requested = true;
        return safe_answer;
    }
    // No box could be shown (or it was closed without a button): the safe answer.
    return pressed < 0 ? safe_answer : pressed;
}
