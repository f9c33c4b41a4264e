#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace tovrel {

inline constexpr const char* kFilterTable = "tovrel";

// A local socket of a blocked process that existed before it was moved into the blocked group:
// its protocol ("tcp" or "udp") and local port.
using LocalPort = std::pair<std::string, uint16_t>;

// The helper's whole table as one `nft -f` script: it replaces any earlier version of the table
// atomically. Packets of sockets in the cgroup `cgroupPath` (as nft names it, at `level` under
// the v2 root) are dropped in both directions, and so are those of the listed local ports.
std::string filterRuleset(const std::string& cgroupPath, int level,
                          const std::set<LocalPort>& ports);

// A script that removes the table if it is there.
std::string removeRuleset();

}  // namespace tovrel
