#pragma once

#include <cstdint>
#include <vector>

namespace tovrel {

// The netlink message that asks the kernel for one dump of every TCP socket, IPv4 and IPv6
// together, in a state that carries data, each with its tcp_info.
std::vector<uint8_t> tcpDiagDumpRequest(uint32_t sequence);

}  // namespace tovrel
