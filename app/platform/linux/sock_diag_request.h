#pragma once

#include <cstdint>
#include <vector>

namespace tovrel {

// The netlink message that asks the kernel for a dump of every TCP socket of one address
// family (AF_INET or AF_INET6) in a state that carries data, each with its tcp_info.
std::vector<uint8_t> sockDiagDumpRequest(uint8_t family, uint32_t sequence);

}  // namespace tovrel
