// Opens arbitrary bytes as a database and looks a few addresses up: every failure must be a
// FormatError, never a crash, a hang or a huge allocation.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/format_error.h"
#include "core/mmdb/mmdb_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tovrel;
    std::vector<uint8_t> bytes(data, data + size);
    try {
        MmdbReader reader(PagedFileSource::fromBytes(std::move(bytes)));
        for (const char* address : {"1.1.1.1", "0.0.0.0", "255.255.255.255", "128.0.0.1", "::",
                                    "::1:ffff:ffff", "2001:db8::1", "ffff::1", "::ffff:1.2.3.4"}) {
            try {
                reader.lookupWithPrefix(address);
            } catch (const FormatError&) {
            }
        }
    } catch (const FormatError&) {
    }
    return 0;
}
