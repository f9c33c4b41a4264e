#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace tovrel::testing {

// A child process of the test running `program` with `args`, started only once the new program
// runs (so /proc shows its executable), and killed and reaped on destruction.
class ChildProcess {
  public:
    ChildProcess(const std::string& program, std::vector<std::string> args) {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        ::close(ready[1]);
        char byte = 0;
        // The write end closes on exec: end of file means the program runs.
        while (m_pid > 0 && ::read(ready[0], &byte, 1) < 0) {
        }
        ::close(ready[0]);
    }
    ~ChildProcess() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        reap();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }

    // Waits until the child runs an executable named `name`: a shell that execs a program
    // becomes it a moment after it started.
    void waitForExecutable(const std::string& name) const {
        const std::string exe = "/proc/" + std::to_string(m_pid) + "/exe";
        std::error_code error;
        while (m_pid > 0 && std::filesystem::read_symlink(exe, error).filename() != name) {
            if (error && !std::filesystem::exists("/proc/" + std::to_string(m_pid))) return;
            std::this_thread::yield();
        }
    }
    bool running() const { return m_pid > 0 && !m_reaped && ::kill(m_pid, 0) == 0 && !zombie(); }

    // Waits for the child to end; the signal that ended it, or 0 when it exited.
    int reap() {
        if (m_reaped) return m_signal;
        int status = 0;
        if (waitpid(m_pid, &status, 0) == m_pid) {
            m_reaped = true;
            m_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        }
        return m_signal;
    }

  private:
    bool zombie() const {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == m_pid;
    }

    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_signal = 0;
};

}  // namespace tovrel::testing
