#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tovrel {

// One IPv4 unicast route as the kernel reports it, before interface names are known.
struct KernelRoute {
    uint32_t table = 0;
    uint8_t prefixLength = 0;
    std::array<uint8_t, 4> destination{};
    std::optional<std::array<uint8_t, 4>> gateway;
    uint32_t interfaceIndex = 0;  // 0: none given

    bool operator==(const KernelRoute&) const = default;
};

// Collects the IPv4 unicast routes of one RTM_GETROUTE dump reply, fed one datagram at a time.
// The bytes are untrusted: every length is checked against what is at hand; a message too
// short for what it claims is skipped, a message length that overruns its datagram ends that
// datagram. Messages of another sequence number, other families and other route types (local,
// broadcast, blackhole, ...) are left out. At most kMaxRoutes are kept.
class RouteDumpParser {
  public:
    static constexpr std::size_t kMaxRoutes = 2'000'000;

    explicit RouteDumpParser(uint32_t sequence);

    void feed(std::span<const uint8_t> datagram);

    // True once the dump ended, normally or with an error; later datagrams are ignored.
    bool finished() const { return m_finished; }
    // The errno the kernel reported for the dump, if it reported one.
    std::optional<int> error() const { return m_error; }
    std::size_t skipped() const { return m_skipped; }

    std::vector<KernelRoute> takeRoutes();

  private:
    void parseRoute(std::span<const uint8_t> payload);

    uint32_t m_sequence;
    bool m_finished = false;
    std::optional<int> m_error;
    std::size_t m_skipped = 0;
    std::vector<KernelRoute> m_routes;
};

}  // namespace tovrel
