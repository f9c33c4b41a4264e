#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/filterd/filter_wire.h"
#include "app/filterd/nft_ruleset.h"

namespace tovrel {

struct FilterDaemonConfig {
    std::string socketPath = kFilterSocket;
    std::string stateFile = kFilterStateFile;
    uid_t allowedUid = 0;  // besides root, the one user who may use the socket
    std::string groupName = "tovrel-blocked";
    std::string procRoot = "/proc";
    std::string mountinfo = "/proc/self/mountinfo";
    std::string nft = "/usr/sbin/nft";
};

// The privileged half of blocking on Linux. Processes whose app id (named exactly as the live
// feed names them) is blocked are moved into a cgroup v2 group of the helper's own; an nftables
// table of its own drops, in both directions, the packets of sockets of that group and of the
// local ports those processes held before the move. Once a second, and at once when the list
// changes, it catches new processes of blocked apps and releases those of unblocked ones.
// "disable" removes the table and releases everything but keeps the list; the list and the
// on/off choice survive restarts in the state file. It runs no shell and names nothing after
// what clients send but the app ids it compares.
class FilterDaemon {
  public:
    explicit FilterDaemon(FilterDaemonConfig config);
    ~FilterDaemon();
    FilterDaemon(const FilterDaemon&) = delete;
    FilterDaemon& operator=(const FilterDaemon&) = delete;

    // Sets up the group and the socket; false with `error()` when it cannot serve at all.
    bool start();
    // Serves until `stop()` (from a signal handler) is called; then removes the table, releases
    // every process, and removes the socket and the group. The state file stays.
    void run();
    static void stop();

    const std::string& error() const { return m_error; }

    // One request from a permitted peer and its answer. Public for tests.
    nlohmann::json handle(const nlohmann::json& request);
    // Moves processes in and out of the group and brings the table up to date.
    void catchUp();

    // Removes everything an installation made: the table, the group (after releasing its
    // processes), the socket and the state file.
    static void uninstall(const FilterDaemonConfig& config);

  private:
    struct Client;

    nlohmann::json status() const;
    void setBlocked(std::set<std::string> blocked);
    void setEnabled(bool enabled);
    void save() const;
    void load();
    void releaseAll();
    bool applyTable(const std::set<LocalPort>& ports);
    void removeTable();
    void accept();
    void serve(Client& client);

    FilterDaemonConfig m_config;
    std::string m_groupDir;  // the group under the cgroup v2 mount
    std::string m_rootDir;   // the cgroup v2 mount
    std::string m_nftPath;   // the group as nft names it
    bool m_enabled = false;
    std::set<std::string> m_blocked;
    std::string m_error;                                // the current error; empty when none
    std::string m_startError;                           // why the helper cannot filter at all
    std::optional<std::set<LocalPort>> m_appliedPorts;  // none: no table
    std::map<int64_t, std::string> m_origins;           // moved pid → its cgroup before
    int m_listener = -1;
    std::map<int, std::unique_ptr<Client>> m_clients;
};

// Runs `nft -f -` with `script` on its input, without a shell; the error text, or none.
std::optional<std::string> runNft(const std::string& program, const std::string& script);

}  // namespace tovrel
