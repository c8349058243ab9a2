/* Counts a program's presented frames from outside (LD_PRELOAD), the same way
 * for any SDL2 program: it wraps SDL_GL_SwapWindow, and time() to see when a
 * start-up spin on the calendar clock (the toy's timer calibration) ends.
 *
 * Environment:
 *   FRAME_COUNT_OUT       file the one result line is written to (required)
 *   FRAME_COUNT_LAUNCH_NS CLOCK_REALTIME nanoseconds when the launcher started
 *                         the program (for the start-up time)
 *   FRAME_COUNT_WARMUP    seconds of frames left uncounted after the first (1)
 *   FRAME_COUNT_SECONDS   seconds of frames counted (5); then the result is
 *                         written and the process ends at once (exit code 0)
 *
 * Result line: frames, counted seconds, frames per second, CPU milliseconds
 * per frame (all the process's threads: less disturbed than the rate by other
 * work on a shared machine), milliseconds from
 * launch to the first presented frame, milliseconds spent in the calendar
 * clock spin (from the first time() call to the second change of second it
 * returned), and the resident set (VmRSS, VmHWM) in KiB at the end. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFunction)(void*);

static double g_first_swap = -1.0;    /* monotonic seconds */
static double g_first_swap_real = 0.0;
static double g_count_from = -1.0;
static long g_frames = 0;
static int g_counting = 0;
static double g_cpu_from = 0.0; /* process CPU seconds, all threads */
static double g_spin_start = -1.0;
static double g_spin_end = -1.0;
static time_t g_spin_last = 0;
static int g_spin_changes = 0;

static double Seconds(clockid_t clock) {
    struct timespec now;
    clock_gettime(clock, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

static double Cpu_Seconds(void) {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec * 1e-6 +
           (double)usage.ru_stime.tv_sec + (double)usage.ru_stime.tv_usec * 1e-6;
}

static double Setting(const char* name, double fallback) {
    const char* text = getenv(name);
    return text != NULL && *text != '\0' ? atof(text) : fallback;
}

static long Status_Kib(const char* field) {
    FILE* status = fopen("/proc/self/status", "r");
    char line[256];
    long value = -1;
    const size_t length = strlen(field);
    if (status == NULL) {
        return -1;
    }
    while (fgets(line, sizeof line, status) != NULL) {
        if (strncmp(line, field, length) == 0 && line[length] == ':') {
            value = atol(line + length + 1);
            break;
        }
    }
    fclose(status);
    return value;
}

time_t time(time_t* out) {
    const double now = Seconds(CLOCK_MONOTONIC);
    const time_t seconds = (time_t)Seconds(CLOCK_REALTIME);
    if (g_first_swap < 0.0) {
        if (g_spin_start < 0.0) {
            g_spin_start = now;
            g_spin_last = seconds;
        } else if (seconds != g_spin_last && g_spin_changes < 2) {
            g_spin_last = seconds;
            if (++g_spin_changes == 2) {
                g_spin_end = now;
            }
        }
    }
    if (out != NULL) {
        *out = seconds;
    }
    return seconds;
}

static void Result_Write(double counted) {
    const char* path = getenv("FRAME_COUNT_OUT");
    const double launch = Setting("FRAME_COUNT_LAUNCH_NS", 0.0) * 1e-9;
    FILE* out = path != NULL ? fopen(path, "w") : NULL;
    if (out == NULL) {
        return;
    }
    fprintf(out, "frames=%ld seconds=%.3f fps=%.2f cpu_ms_per_frame=%.4f startup_ms=%.1f spin_ms=%.1f rss_kib=%ld hwm_kib=%ld\n",
            g_frames, counted, (double)g_frames / counted,
            g_frames > 0 ? (Cpu_Seconds() - g_cpu_from) * 1e3 / (double)g_frames : 0.0,
            launch > 0.0 ? (g_first_swap_real - launch) * 1e3 : -1.0,
            g_spin_end >= 0.0 ? (g_spin_end - g_spin_start) * 1e3 : 0.0, Status_Kib("VmRSS"),
            Status_Kib("VmHWM"));
    fclose(out);
}

void SDL_GL_SwapWindow(void* window) {
    static SwapFunction real = NULL;
    if (real == NULL) {
        /* dlsym returns functions as object pointers; copied bitwise, as POSIX allows. */
        void* found = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
        memcpy(&real, &found, sizeof real);
    }
    real(window);
    const double now = Seconds(CLOCK_MONOTONIC);
    if (g_first_swap < 0.0) {
        g_first_swap = now;
        g_first_swap_real = Seconds(CLOCK_REALTIME);
        g_count_from = now + Setting("FRAME_COUNT_WARMUP", 1.0);
        return;
    }
    if (now < g_count_from) {
        return;
    }
    if (!g_counting) {
        /* The counted span starts at this swap's end. */
        g_count_from = now;
        g_cpu_from = Cpu_Seconds();
        g_counting = 1;
        return;
    }
    ++g_frames;
    const double counted = now - g_count_from;
    if (counted >= Setting("FRAME_COUNT_SECONDS", 5.0)) {
        Result_Write(counted);
        _exit(0);
    }
}
