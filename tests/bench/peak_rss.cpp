// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program and reports its peak resident memory, as the kernel counts it for that one child:
//   peak_rss PROGRAM [ARGUMENTS...]
// The program keeps this process's standard input, output and error; when it has ended, one line
// "peak_rss: exit E, M ms, P kB" goes to standard error (E is 128 + the signal for a killed program).
// Exit status: the program's, or 127 when it could not be started. Kept free of Qt and small, so that
// the copy of this process that the fork makes weighs nothing against the program measured.
#include <chrono>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: peak_rss PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }
    if (child < 0) {
        std::perror("fork");
        return 127;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return 127;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // ru_maxrss: kilobytes on Linux.
    std::fprintf(stderr, "peak_rss: exit %d, %lld ms, %ld kB\n", code, static_cast<long long>(ms.count()),
                 usage.ru_maxrss);
    return code;
}
