#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "app/filterd/nft_ruleset.h"

namespace tovrel {

// Socket inode → local port, from one /proc/net/{tcp,tcp6,udp,udp6} table.
std::map<uint64_t, uint16_t> localPortsByInode(std::string_view table);

// The local ports of the sockets `pid` holds open, looked up in its own network namespace.
std::set<LocalPort> localPortsOf(int64_t pid, const std::string& procRoot = "/proc");

}  // namespace tovrel
