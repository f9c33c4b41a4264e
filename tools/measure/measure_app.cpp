// tovrel-measure [--app PATH] [--idle-seconds N] [--traffic-seconds N]
//
// Starts the application offscreen in a temporary home that holds a small IP database and a
// busy month of synthetic history, and prints: the time from launch to the first painted
// window, the CPU time (user + system) it uses while idle with the live feed running, the CPU
// time while 20 loopback connections trickle a few bytes a second (the live feed then records
// and the window refreshes every second, as on a desktop in use), and its resident memory with
// the month loaded once the traffic has flowed for a while. With the privilege for it, the app
// runs in a network namespace of its own, so that only those connections move: other traffic
// of the machine would make the idle figure a busy one.

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/history/history_store.h"
#include "core/mmdb/mmdb_writer.h"
#include "tools/measure/synthetic_month.h"

namespace {

constexpr const char* kUsage =
    "usage: tovrel-measure [--app PATH] [--idle-seconds N] [--traffic-seconds N]\n"
    "Starts Tovrel offscreen with a month of synthetic history in a temporary home and prints\n"
    "its start-up time, idle CPU over N seconds (default 60, at most 3600), CPU while 20\n"
    "loopback connections trickle data over N seconds (the same bounds) and resident memory\n"
    "after that. PATH defaults to the tovrel of this build.\n";

int usageError(const std::string& message) {
    std::cerr << "tovrel-measure: " << message << "\n" << kUsage;
    return 2;
}

// Set by SIGINT and SIGTERM: the waits below end early, so that the temporary home is removed
// and the app is not left running.
volatile std::sig_atomic_t g_interrupted = 0;

void onInterrupt(int) { g_interrupted = 1; }

void catchInterrupts() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

struct CpuTimes {
    double user = 0;
    double system = 0;
    double total() const { return user + system; }
};

CpuTimes cpuTimes(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the parenthesised name: state is field 3, utime 14, stime 15.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    CpuTimes times;
    const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    for (int i = 3; rest >> field; ++i) {
        if (i == 14) times.user = std::stod(field) / ticks;
        if (i == 15) {
            times.system = std::stod(field) / ticks;
            break;
        }
    }
    return times;
}

long residentKb(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Reads the app's standard error until a line contains `text`; false when `limitMs` passes.
bool waitFor(QProcess& app, std::string& log, const std::string& text, int limitMs) {
    QDeadlineTimer deadline(limitMs);
    while (log.find(text) == std::string::npos) {
        if (deadline.hasExpired() || app.state() == QProcess::NotRunning || g_interrupted) {
            return false;
        }
        app.waitForReadyRead(20);
        log += app.readAllStandardError().toStdString();
    }
    return true;
}

// Keeps reading the app's standard error for `seconds`, calling `tick` about once a second, and
// tells whether a log line held `wanted`. The window log goes on (a line per app each second);
// left unread, a full pipe would stall the app and make it look idler than it is.
template <typename Tick>
bool runFor(QProcess& app, int seconds, const std::string& wanted, Tick tick) {
    QDeadlineTimer end(static_cast<qint64>(seconds) * 1000);
    QElapsedTimer sinceTick;
    sinceTick.start();
    bool seen = false;
    std::string line;
    while (!end.hasExpired() && app.state() != QProcess::NotRunning && !g_interrupted) {
        app.waitForReadyRead(static_cast<int>(std::min<qint64>(end.remainingTime(), 200)));
        for (const char c : app.readAllStandardError()) {
            if (c != '\n') {
                line += c;
                continue;
            }
            seen = seen || (!wanted.empty() && line.find(wanted) != std::string::npos);
            line.clear();
        }
        if (sinceTick.elapsed() >= 1000) {
            sinceTick.restart();
            tick();
        }
    }
    return seen;
}

// A network namespace of this process's own, with loopback up, for the app to inherit; false
// without the privilege, and then nothing changed.
bool enterOwnNetworkNamespace() {
    if (::unshare(CLONE_NEWNET) != 0) return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0 &&
                    (request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP),
                     ::ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    if (fd >= 0) ::close(fd);
    return up;
}

// The sockets are read by the app from its own network namespace; when that is not this
// process's, this process joins it first (which takes privilege).
bool joinNetworkNamespaceOf(qint64 pid) {
    struct stat own {};
    struct stat theirs {};
    const std::string path = "/proc/" + std::to_string(pid) + "/ns/net";
    if (::stat("/proc/self/ns/net", &own) != 0 || ::stat(path.c_str(), &theirs) != 0) {
        return false;
    }
    if (own.st_ino == theirs.st_ino && own.st_dev == theirs.st_dev) return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool joined = ::setns(fd, CLONE_NEWNET) == 0;
    ::close(fd);
    return joined;
}

// Loopback connections of which this process holds both ends; `trickle` sends a few bytes on
// each and drains what arrived, so every connection moves data every second.
class TrickleConnections {
  public:
    bool open(int count) {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener, count) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (listener >= 0) ::close(listener);
            return false;
        }
        for (int i = 0; i < count; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (client < 0) break;
            m_fds.push_back(client);
            if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                break;
            }
            const int server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (server < 0) break;
            m_fds.push_back(server);
        }
        ::close(listener);
        return m_fds.size() == 2 * static_cast<std::size_t>(count);
    }

    // Both directions, so that sends and receives both show.
    void trickle() {
        char bytes[64] = {};
        char sink[4096];
        for (std::size_t i = 0; i < m_fds.size(); ++i) {
            ::send(m_fds[i], bytes, i % 2 == 0 ? sizeof bytes : sizeof bytes / 2,
                   MSG_DONTWAIT | MSG_NOSIGNAL);
        }
        for (const int fd : m_fds) {
            while (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
            }
        }
    }

    TrickleConnections() = default;
    TrickleConnections(const TrickleConnections&) = delete;
    TrickleConnections& operator=(const TrickleConnections&) = delete;
    ~TrickleConnections() {
        for (const int fd : m_fds) ::close(fd);
    }

  private:
    std::vector<int> m_fds;  // client, accepted, client, accepted, ...
};

double percentOfCore(const CpuTimes& before, const CpuTimes& after, int seconds) {
    return (after.total() - before.total()) / seconds * 100.0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication core(argc, argv);
    std::string appPath =
        QCoreApplication::applicationDirPath().toStdString() + "/../../app/tovrel";
    int idleSeconds = 60;
    int trafficSeconds = 60;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (option != "--app" && option != "--idle-seconds" && option != "--traffic-seconds") {
            return usageError("unknown argument " + option);
        }
        if (i + 1 >= argc) return usageError(option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--app") {
            appPath = value;
            continue;
        }
        int& seconds = option == "--idle-seconds" ? idleSeconds : trafficSeconds;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (error != std::errc() || end != value.data() + value.size() || seconds < 1 ||
            seconds > 3600) {
            return usageError(option + " takes a whole number of seconds from 1 to 3600, not \"" +
                              value + "\"");
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(appPath, ec) || ::access(appPath.c_str(), X_OK) != 0) {
        std::cerr << "tovrel-measure: no Tovrel executable at " << appPath
                  << " (build it, or name it with --app)\n";
        return 1;
    }
    catchInterrupts();

    QTemporaryDir home;
    if (!home.isValid()) {
        std::cerr << "tovrel-measure: no temporary folder: " << home.errorString().toStdString()
                  << "\n";
        return 1;
    }
    const std::filesystem::path support =
        std::filesystem::path(home.path().toStdString()) / ".local/share/Tovrel";
    std::filesystem::create_directories(support);

    tovrel::MmdbWriter writer(
        {.ipVersion = 6, .recordSize = 28, .databaseType = "ipinfo_lite", .aliasIpv4 = true});
    writer.insert("0.0.0.0/1", tovrel::MmdbMap{{"country_code", std::string("US")}});
    writer.insert("128.0.0.0/1", tovrel::MmdbMap{{"country_code", std::string("DE")}});
    writer.writeFile((support / "ipinfo_lite.mmdb").string());

    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    {
        auto store = tovrel::HistoryStore::open(support / "history.sqlite", now);
        if (!store) return 1;
        store->apply(tovrel::syntheticMonth(now));
        store->close();
    }
    if (g_interrupted) {
        std::cerr << "tovrel-measure: interrupted\n";
        return 130;
    }

    const bool ownNamespace = enterOwnNetworkNamespace();

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "tovrel.window.debug=true");
    app.setProcessEnvironment(env);
    app.setProgram(QString::fromStdString(appPath));

    // Ends the app and says why the measurement stopped; the temporary home goes with `home`.
    auto giveUp = [&](const std::string& why, const std::string& log) {
        if (app.state() != QProcess::NotRunning) {
            app.terminate();
            if (!app.waitForFinished(10000)) app.kill();
            app.waitForFinished(1000);
        }
        if (g_interrupted) {
            std::cerr << "tovrel-measure: interrupted\n";
            return 130;
        }
        std::cerr << "tovrel-measure: " << why << "\n" << log;
        return 1;
    };

    QElapsedTimer launch;
    launch.start();
    app.start();
    if (!app.waitForStarted(10000)) {
        return giveUp(appPath + " could not be started: " + app.errorString().toStdString(), "");
    }
    std::string log;
    if (!waitFor(app, log, "painted", 20000)) {
        if (app.state() == QProcess::NotRunning) {
            return giveUp("the app ended (exit code " + std::to_string(app.exitCode()) +
                              ") before it painted its window",
                          log);
        }
        return giveUp("the window was not painted within 20 s", log);
    }
    const qint64 firstPaintMs = launch.elapsed();
    if (!waitFor(app, log, "history loaded", 20000)) {
        return giveUp("the history was not loaded within 20 s", log);
    }
    const qint64 historyMs = launch.elapsed();
    if (!waitFor(app, log, "monitoring: this computer", 10000)) {
        return giveUp("the live feed did not start within 10 s", log);
    }

    const qint64 pid = app.processId();
    const CpuTimes idleStart = cpuTimes(pid);
    runFor(app, idleSeconds, {}, [] {});
    if (g_interrupted) return giveUp("", "");
    if (app.state() == QProcess::NotRunning) {
        return giveUp("the app ended while it was measured", log);
    }
    const CpuTimes idleEnd = cpuTimes(pid);

    constexpr int kConnections = 20;
    TrickleConnections connections;
    if (!joinNetworkNamespaceOf(pid) || !connections.open(kConnections)) {
        return giveUp("could not open " + std::to_string(kConnections) +
                          " loopback connections in the app's network namespace",
                      "");
    }
    // The first seconds with traffic find the new sockets' owner; the figure is the steady state.
    constexpr int kWarmUpSeconds = 5;
    runFor(app, kWarmUpSeconds, {}, [&] { connections.trickle(); });
    const CpuTimes trafficStart = cpuTimes(pid);
    // The app names the connections' owner after its executable.
    const bool listed =
        runFor(app, trafficSeconds, "live: tovrel-measure", [&] { connections.trickle(); });
    if (g_interrupted) return giveUp("", "");
    if (app.state() == QProcess::NotRunning) {
        return giveUp("the app ended while it was measured", log);
    }
    const CpuTimes trafficEnd = cpuTimes(pid);
    const long rssKb = residentKb(pid);

    ::kill(static_cast<pid_t>(pid), SIGTERM);
    app.waitForFinished(10000);

    std::printf("network: %s\n", ownNamespace
                                     ? "a namespace of its own, only the loopback connections"
                                     : "the machine's (no privilege for a namespace of its own), "
                                       "its other traffic included");
    std::printf("first painted window: %lld ms (goal < 500 ms, a month of history)\n",
                static_cast<long long>(firstPaintMs));
    std::printf("month of history on screen: %lld ms after launch\n",
                static_cast<long long>(historyMs));
    std::printf(
        "idle CPU: %.3f s per minute (user %.3f s, system %.3f s over %d s) = %.2f %% "
        "of one core (goal < 1 %%)\n",
        (idleEnd.total() - idleStart.total()) * 60.0 / idleSeconds, idleEnd.user - idleStart.user,
        idleEnd.system - idleStart.system, idleSeconds,
        percentOfCore(idleStart, idleEnd, idleSeconds));
    std::printf(
        "CPU with %d loopback connections trickling: %.3f s per minute (user %.3f s, system "
        "%.3f s over %d s) = %.2f %% of one core (goal < 0.5 %%)\n",
        kConnections, (trafficEnd.total() - trafficStart.total()) * 60.0 / trafficSeconds,
        trafficEnd.user - trafficStart.user, trafficEnd.system - trafficStart.system,
        trafficSeconds, percentOfCore(trafficStart, trafficEnd, trafficSeconds));
    std::printf("resident memory after %d s of traffic: %.1f MB (goal < 120 MB)\n",
                kWarmUpSeconds + trafficSeconds, static_cast<double>(rssKb) / 1024.0);
    if (!listed) {
        std::fprintf(stderr,
                     "tovrel-measure: the app never listed the loopback connections' traffic\n");
        return 1;
    }
    return 0;
}
