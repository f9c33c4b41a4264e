#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovrel {

// An IPv4 (4 bytes used) or IPv6 (16 bytes) address in network byte order.
struct IpAddress {
    std::array<uint8_t, 16> bytes{};
    int size = 4;  // 4 or 16

    bool isV4() const { return size == 4; }
    bool operator==(const IpAddress&) const = default;
};

// Strict textual forms only: dotted quad without leading zeros, and RFC 4291 IPv6 text
// (with "::" and a trailing dotted quad). No zone index, no surrounding spaces.
std::optional<IpAddress> parseIpAddress(std::string_view text);

}  // namespace tovrel
