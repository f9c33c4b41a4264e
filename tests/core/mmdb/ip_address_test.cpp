/*
 * Runs parseIpAddress over a table of texts, each paired with the bytes it must yield in network
 * order. Both address families share one result type, in which size tells how many bytes count.
 */
#include "core/mmdb/ip_address.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(IpAddress, ParsesStrictForms) {
    struct Case {
        std::string text;
        std::vector<uint8_t> bytes;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"1.2.3.4", {1, 2, 3, 4}},
        {"0.0.0.0", {0, 0, 0, 0}},
        {"255.255.255.255", {255, 255, 255, 255}},
        {"::", std::vector<uint8_t>(16, 0)},
        {"::1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"2001:DB8::8:800:200c:417a",
         {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0x08, 0x08, 0, 0x20, 0x0c, 0x41, 0x7a}},
        {"1:2:3:4:5:6:7:8", {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}},
        {"1::", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"::ffff:1.2.3.4", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 1, 2, 3, 4}},
        {"1:2:3:4:5:6:1.2.3.4", {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 1, 2, 3, 4}},
        {"1:2:3:4:5:6:7::", {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 0}},
        {"", {}},
        {"1.2.3", {}},
        {"1.2.3.4.5", {}},
        {"256.1.1.1", {}},
        {"01.2.3.4", {}},
        {"1.2.3.4 ", {}},
        {"1..2.3", {}},
        {":::", {}},
        {"1::2::3", {}},
        {"1:2:3:4:5:6:7:8:9", {}},
        {"1:2:3:4:5:6:7", {}},
        {"12345::", {}},
        {"::g", {}},
        {":1::", {}},
        {"1:", {}},
        {"1:2:3:4:5:6:7:1.2.3.4", {}},
        {"::1.2.3", {}},
        {"fe80::1%eth0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<IpAddress> parsed = parseIpAddress(c.text);
        if (c.bytes.empty()) {
            EXPECT_FALSE(parsed.has_value());
            continue;
        }
        ASSERT_TRUE(parsed.has_value());
        // The size is compared first, which also keeps the range built from it below within the
        // expected length.
        ASSERT_EQ(static_cast<size_t>(parsed->size), c.bytes.size());
        EXPECT_EQ(std::vector<uint8_t>(parsed->bytes.begin(), parsed->bytes.begin() + parsed->size),
                  c.bytes);
    }
}

}  // namespace
}  // namespace tovrel
