// Feeds arbitrary bytes to the nettop snapshot parser as two snapshots, split at the first blank
// line (the same text twice when there is none): the first only primes the counters. Every flow
// of the second must have moved, and no counter may go negative.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/live/nettop_snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find("\n\n");
    const std::string_view first = text.substr(0, split);
    const std::string_view second = split == std::string_view::npos ? text : text.substr(split + 2);

    tovrel::FlowCounters counters;
    tovrel::parseSnapshot(first, counters);
    for (const auto& flow : tovrel::parseSnapshot(second, counters)) {
        if (flow.sent < 0 || flow.received < 0 || (flow.sent == 0 && flow.received == 0)) {
            std::abort();
        }
    }
    return 0;
}
