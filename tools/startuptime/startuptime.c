/*
 * startuptime: the time from starting a program to its first window being mapped, as a user
 * sees it appear. Each run selects SubstructureNotify on the root window, takes the time, starts
 * the command, and stops the clock at the first MapNotify of a window that is not
 * override-redirect (tooltips and menus do not count); then the program is ended with SIGTERM
 * (SIGKILL after two seconds). Prints each run and the median, in milliseconds.
 *
 * Usage: startuptime [-n RUNS] [-t TIMEOUT_MS] [-p PAUSE_MS] COMMAND [ARG...] [:: COMMAND [ARG...]]...
 * Several commands, separated by "::", are run in turn, one run of each per round, so that they
 * share the machine's moods alike; each gets its own median. The display is $DISPLAY. Run it on a display of
 * its own (Xvfb), since any client's first window would stop the clock. Exit status 0 when every run saw a
 * window, 1 otherwise.
 */
#define _POSIX_C_SOURCE 200809L

#include <X11/Xlib.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double NowMs(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec / 1e6;
}

static void SleepMs(long ms)
{
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

/* Ends the child: SIGTERM, then SIGKILL when it has not gone after two seconds. */
static void EndChild(pid_t pid)
{
    int status;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return;
        SleepMs(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

/* One run: the milliseconds to the first mapped window, -1 when none came in time, -2 when the
 * command could not be started. */
static double TimeOneRun(Display* display, char** command, long timeoutMs)
{
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True); /* drops what came before this run */

    pid_t pid;
    const double start = NowMs();
    const int err = posix_spawnp(&pid, command[0], NULL, NULL, command, environ);
    if (err != 0) {
        fprintf(stderr, "startuptime: cannot start %s: %s\n", command[0], strerror(err));
        return -2;
    }
    double result = -1;
    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    while (result < 0) {
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == MapNotify && !e.xmap.override_redirect) {
                result = NowMs() - start;
                break;
            }
        }
        if (result >= 0)
            break;
        const double left = timeoutMs - (NowMs() - start);
        if (left <= 0)
            break;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            fprintf(stderr, "startuptime: %s ended before it showed a window\n", command[0]);
            XSelectInput(display, root, NoEventMask);
            return -1;
        }
        poll(&fd, 1, left < 50 ? (int)left + 1 : 50);
    }
    XSelectInput(display, root, NoEventMask);
    XSync(display, True);
    EndChild(pid);
    return result;
}

static int CompareDoubles(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static void Usage(void)
{
    fprintf(stderr, "usage: startuptime [-n RUNS] [-t TIMEOUT_MS] [-p PAUSE_MS] COMMAND [ARG...] [:: COMMAND "
                    "[ARG...]]...\n");
}

int main(int argc, char** argv)
{
    long runs = 5, timeoutMs = 10000, pauseMs = 300;
    int opt;
    while ((opt = getopt(argc, argv, "+n:t:p:h")) != -1) {
        char* end = NULL;
        long* target = opt == 'n' ? &runs : opt == 't' ? &timeoutMs : opt == 'p' ? &pauseMs : NULL;
        if (target == NULL) {
            Usage();
            return 2;
        }
        *target = strtol(optarg, &end, 10);
        if (end == optarg || *end != '\0' || *target < (opt == 'p' ? 0 : 1) || *target > 1000000) {
            fprintf(stderr, "startuptime: -%c wants a whole number, not '%s'\n", opt, optarg);
            return 2;
        }
    }
    if (optind >= argc) {
        Usage();
        return 2;
    }
    /* The commands: argv[optind..] split at "::" into argument vectors ending in NULL. */
    char** commands[16];
    int commandCount = 0;
    commands[commandCount++] = argv + optind;
    for (int i = optind; i < argc; ++i) {
        if (strcmp(argv[i], "::") == 0) {
            argv[i] = NULL;
            if (commandCount == 16 || i + 1 >= argc) {
                Usage();
                return 2;
            }
            commands[commandCount++] = argv + i + 1;
        }
    }
    for (int c = 0; c < commandCount; ++c) {
        if (commands[c][0] == NULL) {
            Usage();
            return 2;
        }
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "startuptime: cannot open the display '%s'\n",
                getenv("DISPLAY") ? getenv("DISPLAY") : "");
        return 2;
    }
    double* times = calloc((size_t)runs * (size_t)commandCount, sizeof(double));
    long seen[16] = {0};
    if (times == NULL) {
        fprintf(stderr, "startuptime: out of memory\n");
        return 2;
    }
    int status = 0;
    for (long i = 0; i < runs; ++i) {
        for (int c = 0; c < commandCount; ++c) {
            const double t = TimeOneRun(display, commands[c], timeoutMs);
            if (t == -2) {
                free(times);
                XCloseDisplay(display);
                return 2;
            }
            if (t < 0) {
                printf("%s, run %ld: no window within %ld ms\n", commands[c][0], i + 1, timeoutMs);
                status = 1;
            } else {
                printf("%s, run %ld: %.1f ms\n", commands[c][0], i + 1, t);
                times[c * runs + seen[c]++] = t;
            }
            fflush(stdout);
            SleepMs(pauseMs);
        }
    }
    for (int c = 0; c < commandCount; ++c) {
        double* mine = times + c * runs;
        const long n = seen[c];
        if (n == 0)
            continue;
        qsort(mine, (size_t)n, sizeof(double), CompareDoubles);
        const double median = n % 2 ? mine[n / 2] : (mine[n / 2 - 1] + mine[n / 2]) / 2;
        printf("%s: median %.1f ms over %ld runs (min %.1f, max %.1f)\n", commands[c][0], median, n, mine[0],
               mine[n - 1]);
    }
    free(times);
    XCloseDisplay(display);
    return status;
}
