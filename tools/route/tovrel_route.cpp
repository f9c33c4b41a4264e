// tovrel-route [--netstat FILE]
// Prints one JSON line: the IPv4 routes read, the tunnel interfaces among them and the VPN
// server that the map's origin follows (null when none). FILE is a recorded `netstat -rn`
// output; without it the tool reads this machine's table.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/live/vpn_routes.h"

#if defined(__linux__)
#include "app/platform/linux/kernel_routes.h"
#else
#include <QCoreApplication>

#include "app/platform/macos/macos_route_table.h"
#endif

namespace {

using Json = nlohmann::ordered_json;

// Upper limit for a recorded table, checked against the file size before any of it is read into
// memory.
constexpr std::uintmax_t kMaxFileBytes = 16 * 1024 * 1024;

constexpr const char* kUsage =
    "usage: tovrel-route [--netstat FILE]\n"
    "  --netstat FILE  a recorded `netstat -rn` output; lines starting with # are notes\n"
    "Without FILE, reads this machine's IPv4 routing table (every table on Linux).\n";

// Returns the status for main to pass on: 2 for a wrong command line, against 1 when reading the
// routes fails.
int usageError(const std::string& message) {
    std::cerr << "tovrel-route: " << message << "\n" << kUsage;
    return 2;
}

// Reads a recorded table into the same Route list that the live reading gives. Each failure is
// thrown as a runtime_error that names the path, and main prints it.
std::vector<tovrel::Route> routesOfFile(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) throw std::runtime_error("cannot read " + path + ": " + error.message());
    if (size > kMaxFileBytes) throw std::runtime_error(path + " is too large for a routing table");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    std::string line;
    while (std::getline(in, line)) {
        // Only a # in the first column marks a note; an indented one stays in the text for the
        // parser.
        if (!line.starts_with("#")) text << line << '\n';
    }
    return tovrel::routesFromNetstat(text.str());
}

std::vector<tovrel::Route> routesOfThisMachine(int argc, char** argv) {
#if defined(__linux__)
    (void)argc;
    (void)argv;
    return tovrel::netstatRoutes(tovrel::dumpKernelRoutes());
#else
    // Qt's event loop needs an application object, so it is created before the table is read.
    QCoreApplication application(argc, argv);
    std::vector<tovrel::Route> routes;
    tovrel::MacosRouteTable table;
    // The callback writes to a local by reference. That works because exec() keeps this function
    // from returning until quit() is called. The callback has to run inside exec(), since quit()
    // does nothing before the loop has started.
    table.read([&](std::vector<tovrel::Route> read) {
        routes = std::move(read);
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return routes;
#endif
}

// Builds the printed object. Every route is listed in table order, while tunnels holds each
// interface name once, in order of first appearance: two routes over the same tunnel give two
// entries in routes and one in tunnelInterfaces.
Json report(const std::vector<tovrel::Route>& routes) {
    Json list = Json::array();
    Json tunnels = Json::array();
    for (const tovrel::Route& route : routes) {
        list.push_back({{"destination", route.destination},
                        {"gateway", route.gateway},
                        {"flags", route.flags},
                        {"netif", route.netif}});
        if (tovrel::isTunnelInterface(route.netif) &&
            std::find(tunnels.begin(), tunnels.end(), route.netif) == tunnels.end()) {
            tunnels.push_back(route.netif);
        }
    }
    const auto server = tovrel::vpnServerFromRoutes(routes);
    return {{"routes", list},
            {"tunnelInterfaces", tunnels},
            {"vpnServer", server ? Json(*server) : Json(nullptr)}};
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> netstatFile;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (argument == "--netstat") {
            if (i + 1 >= argc) return usageError("--netstat needs a file");
            // A repeated option is refused rather than letting the last one win silently.
            if (netstatFile) return usageError("--netstat given twice");
            netstatFile = argv[++i];
            continue;
        }
        return usageError("unknown argument " + argument);
    }
    try {
        // The source is chosen only here; the report is built the same way for a recording and for
        // the live table.
        const auto routes =
            netstatFile ? routesOfFile(*netstatFile) : routesOfThisMachine(argc, argv);
        // Interface names and recorded files are outside bytes: replace what is not UTF-8.
        std::cout << report(routes).dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        return 0;
    } catch (const std::exception& error) {
        // Nothing has been printed to stdout when reading the routes fails, so a caller sees
        // either a full JSON line or only this message.
        std::cerr << "tovrel-route: " << error.what() << '\n';
        return 1;
    }
}
