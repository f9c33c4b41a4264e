// One Linux sample over 100, 2,000 and 10,000 open TCP sockets, beside one run of `ss -tinp`
// over the same sockets. The sockets live in the benchmark's own network namespace when it may make
// one (root), so that both see exactly them; otherwise on loopback beside the machine's own.

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/platform/linux/linux_flow_sampler.h"
#include "app/platform/linux/sock_diag_reader.h"

namespace {

// Sockets open at each step; each connection is two: the client's and the accepted one.
constexpr int kSocketSteps[] = {100, 2'000, 10'000};
bool g_ownNamespace = false;

bool enterOwnNamespace() {
    if (unshare(CLONE_NEWNET) != 0) {
        return false;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0 &&
                    (request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP),
                     ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    close(fd);
    return up;
}

// Opens connections until there are `total` and moves a few bytes each way on each new one; the
// descriptors stay open for the life of the program.
bool openConnections(int total) {
    static int open = 0;
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t wanted = 2 * static_cast<rlim_t>(total) + 64;
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur = std::min<rlim_t>(wanted, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 512) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return false;
    }
    char bytes[100] = {};
    for (; open < total; ++open) {
        const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (client < 0 ||
            connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            return false;
        }
        const int server = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (server < 0 || send(client, bytes, sizeof bytes, 0) != sizeof bytes ||
            recv(server, bytes, sizeof bytes, MSG_WAITALL) != sizeof bytes ||
            send(server, bytes, sizeof bytes, 0) != sizeof bytes ||
            recv(client, bytes, sizeof bytes, MSG_WAITALL) != sizeof bytes) {
            return false;
        }
    }
    close(listener);
    return true;
}

std::string findSs() {
    for (const char* candidate : {"/usr/bin/ss", "/bin/ss", "/usr/sbin/ss", "/sbin/ss"}) {
        if (access(candidate, X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// The steady state: the socket owners are known, so a sample is one netlink dump of each
// family, the owner lookups and the counter deltas.
// Opens what the step wants before the timed loop; the sockets stay for the later steps.
bool prepare(benchmark::State& state) {
    if (!openConnections(static_cast<int>(state.range(0) / 2))) {
        state.SkipWithError("could not open the loopback connections");
        return false;
    }
    tovrel::SockDiagReader reader;
    state.counters["sockets"] = static_cast<double>(reader.readAll().size());
    state.counters["own_namespace"] = g_ownNamespace ? 1 : 0;
    return true;
}

void linuxSample(benchmark::State& state) {
    if (!prepare(state)) return;
    tovrel::LinuxFlowSampler sampler(std::make_unique<tovrel::SockDiagReader>());
    sampler.sample();
    for (auto _ : state) {
        benchmark::DoNotOptimize(sampler.sample());
    }
    state.counters["scans"] = static_cast<double>(sampler.owners().scans());
}

// A sample in which every socket is new: the dump plus one scan of /proc for the owners.
void linuxSampleAllSocketsNew(benchmark::State& state) {
    if (!prepare(state)) return;
    for (auto _ : state) {
        tovrel::LinuxFlowSampler sampler(std::make_unique<tovrel::SockDiagReader>());
        benchmark::DoNotOptimize(sampler.sample());
    }
}

// What a sample would cost through the command-line tool: `ss -tinp` once, its output read
// to the end through a pipe.
void ssRun(benchmark::State& state) {
    if (!prepare(state)) return;
    const std::string ss = findSs();
    if (ss.empty()) {
        state.SkipWithError("ss is not installed");
        return;
    }
    char* argv[] = {const_cast<char*>(ss.c_str()), const_cast<char*>("-tinp"), nullptr};
    std::vector<char> buffer(64 * 1024);
    size_t bytes = 0;
    for (auto _ : state) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        pid_t pid = 0;
        const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (error != 0) {
            close(out[0]);
            state.SkipWithError("ss could not be started");
            return;
        }
        bytes = 0;
        for (ssize_t n; (n = read(out[0], buffer.data(), buffer.size())) > 0;) {
            bytes += static_cast<size_t>(n);
        }
        close(out[0]);
        waitpid(pid, nullptr, 0);
    }
    state.counters["output_bytes"] = static_cast<double>(bytes);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    g_ownNamespace = enterOwnNamespace();
    std::printf("sockets in %s\n", g_ownNamespace
                                       ? "the benchmark's own network namespace"
                                       : "the machine's namespace (no privilege for a new one)");
    // Benchmarks run in the order registered: every program at one count, then the next count.
    for (const int sockets : kSocketSteps) {
        struct Program {
            const char* name;
            void (*run)(benchmark::State&);
        };
        for (const Program& program :
             {Program{"LinuxSample", linuxSample},
              Program{"LinuxSampleAllSocketsNew", linuxSampleAllSocketsNew},
              Program{"SsTinpRun", ssRun}}) {
            benchmark::RegisterBenchmark(program.name, program.run)
                ->ArgName("sockets")
                ->Arg(sockets)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
