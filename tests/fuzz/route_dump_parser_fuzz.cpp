// Feeds arbitrary bytes to the rtnetlink route dump parser as up to four datagrams. Every route
// it returns must have a prefix of at most 32 bits; the parser must never read outside the bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "app/platform/linux/route_dump_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first byte picks the sequence number the parser expects; the second where the
    // datagrams split, so messages straddle datagram edges too.
    tovrel::RouteDumpParser parser(data[0] % 4);
    const size_t step = 1 + data[1];
    std::span<const uint8_t> rest(data + 2, size - 2);
    for (int part = 0; part < 4 && !rest.empty(); ++part) {
        const size_t length = part == 3 ? rest.size() : std::min(rest.size(), step * 16);
        parser.feed(rest.first(length));
        rest = rest.subspan(length);
    }
    for (const auto& route : parser.takeRoutes()) {
        if (route.prefixLength > 32) {
            std::abort();
        }
    }
    return 0;
}
