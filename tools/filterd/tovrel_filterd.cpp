// tovrel-filterd: the root helper that blocks apps on Linux (see README, "Blocking on Linux").
//   tovrel-filterd --user UID [--socket PATH] [--state FILE] [--group NAME]   serve
//   tovrel-filterd --install --user UID                                       install the unit
//   tovrel-filterd --uninstall                                                remove everything
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/filterd/filter_daemon.h"
#include "app/filterd/program_run.h"

namespace {

constexpr const char* kUnitFile = "/etc/systemd/system/tovrel-filterd.service";
constexpr const char* kUnit = "tovrel-filterd.service";
// A full path, so the program run as root doesn't depend on PATH.
constexpr const char* kSystemctl = "/usr/bin/systemctl";
// Root runs the helper from here: a copy only root can change, never the user's build.
constexpr const char* kInstalledFolder = "/usr/local/libexec/tovrel";
constexpr const char* kInstalledHelper = "/usr/local/libexec/tovrel/tovrel-filterd";

// Asked for (--help): standard output, success; misuse: standard error, status 2.
int usage(bool asked = false) {
    (asked ? std::cout : std::cerr)
        << "usage: tovrel-filterd --user UID [--socket PATH] [--state FILE] [--group NAME]\n"
           "       tovrel-filterd --install --user UID\n"
           "       tovrel-filterd --uninstall\n";
    return asked ? 0 : 2;
}

// Copies the running executable to its installed place, writes a unit that starts that copy for
// `user`, and has systemd enable it. The first step that fails ends the installation with status
// 1.
int install(uid_t user) {
    std::error_code error;
    // The link names the running executable; resolving it gives the real path that is compared
    // with the installed one below.
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
    if (error) {
        std::cerr << "tovrel-filterd: cannot find its own executable\n";
        return 1;
    }
    std::filesystem::create_directories(kInstalledFolder, error);
    // When the installed copy itself runs --install there is nothing to copy, and copying a file
    // onto itself would be an error.
    if (self != kInstalledHelper) {
        std::filesystem::copy_file(self, kInstalledHelper,
                                   std::filesystem::copy_options::overwrite_existing, error);
    }
    // The copy ends up owned by root and writable by its owner alone; others may read and run it.
    if (error || ::chown(kInstalledHelper, 0, 0) != 0 || ::chmod(kInstalledHelper, 0755) != 0) {
        std::cerr << "tovrel-filterd: cannot install itself as " << kInstalledHelper << "\n";
        return 1;
    }
    {
        // The enclosing block closes the stream, so the unit is complete on disk before systemd is
        // told to read it.
        std::ofstream unit(kUnitFile, std::ios::trunc);
        // Only the uid goes into the command line; the service takes the config's defaults for
        // socket, state file and group.
        unit << "[Unit]\nDescription=Tovrel's network filter: drops the traffic of blocked apps\n"
                "After=network.target\n\n[Service]\nExecStart="
             << kInstalledHelper << " --user " << user
             << "\nRestart=on-failure\n\n[Install]\nWantedBy=multi-user.target\n";
        if (!unit) {
            std::cerr << "tovrel-filterd: cannot write " << kUnitFile << "\n";
            return 1;
        }
    }
    // The reload comes first so that systemd knows the new unit; "--now" also starts it at once
    // instead of at the next boot.
    if (tovrel::runProgram({kSystemctl, "daemon-reload"}) != 0 ||
        tovrel::runProgram({kSystemctl, "enable", "--now", kUnit}) != 0) {
        std::cerr << "tovrel-filterd: systemd did not start " << kUnit << "\n";
        return 1;
    }
    return 0;
}

// Undoes install() from the outside in: the service is stopped before its unit, the filter's own
// traces and the executable go. It doesn't stop at a failing systemctl, so a partial installation
// can be removed too.
int uninstall(const tovrel::FilterDaemonConfig& config) {
    if (std::filesystem::exists(kUnitFile)) {
        tovrel::runProgram({kSystemctl, "disable", "--now", kUnit});
        std::filesystem::remove(kUnitFile);
        // Makes systemd forget the unit whose file has just gone.
        tovrel::runProgram({kSystemctl, "daemon-reload"});
    }
    tovrel::FilterDaemon::uninstall(config);
    std::error_code error;
    std::filesystem::remove(kInstalledHelper, error);
    std::filesystem::remove(kInstalledFolder, error);  // only when empty
    return 0;
}

}  // namespace

// Parses all arguments first, then requires root, then picks one of uninstall, install or serve.
// Misuse is thus reported with status 2 to a caller without root as well.
int main(int argc, char** argv) {
    tovrel::FilterDaemonConfig config;
    bool haveUser = false;
    bool installing = false;
    bool uninstalling = false;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return usage(true);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option that is last and lacks its value matches no branch below and ends in the usage
        // text.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--install") {
            installing = true;
        } else if (arg == "--uninstall") {
            uninstalling = true;
        } else if (arg == "--user" && hasValue) {
            const std::string& text = args[++i];
            unsigned value = 0;
            const auto [end, failure] =
                std::from_chars(text.data(), text.data() + text.size(), value);
            // The whole text must be one number in range: "1000x" stops before the end, while "-1"
            // and an empty text don't parse at all.
            if (failure != std::errc{} || end != text.data() + text.size()) return usage();
            config.allowedUid = static_cast<uid_t>(value);
            haveUser = true;
        } else if (arg == "--socket" && hasValue) {
            config.socketPath = args[++i];
        } else if (arg == "--state" && hasValue) {
            config.stateFile = args[++i];
        } else if (arg == "--group" && hasValue) {
            config.groupName = args[++i];
            // Refuses an empty name, one with a slash or a double quote, and one that begins with
            // a dot, which rules out "." and ".." too.
            if (config.groupName.empty() || config.groupName.find('/') != std::string::npos ||
                config.groupName.find('"') != std::string::npos || config.groupName[0] == '.') {
                return usage();
            }
        } else {
            return usage();
        }
    }
    if (geteuid() != 0) {
        std::cerr << "tovrel-filterd: runs as root only\n";
        return 1;
    }
    // Tested first, so --uninstall wins over --install and needs no --user.
    if (uninstalling) return uninstall(config);
    // Serving and installing both need to know whom to obey; there is no default user.
    if (!haveUser) return usage();
    if (installing) return install(config.allowedUid);
    tovrel::FilterDaemon daemon(config);
    if (!daemon.start()) {
        std::cerr << "tovrel-filterd: " << daemon.error() << "\n";
        return 1;
    }
    // Reached only after a successful start. The status 0 that follows counts as a clean exit,
    // which the unit's Restart=on-failure doesn't restart.
    daemon.run();
    return 0;
}
