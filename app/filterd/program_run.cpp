/*
 * Spawns a program with this process's environment and blocks until it ends. A failed spawn, a
 * failed wait and death by a signal all come back as −1, so callers cannot tell them apart.
 */
#include "app/filterd/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace tovrel {

int runProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    // posix_spawn takes non-const `char*` arguments; they point into these copies, which must stay
    // unchanged until it returns.
    std::vector<std::string> copies = argv;
    std::vector<char*> pointers;
    for (std::string& arg : copies) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, copies.front().c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace tovrel
