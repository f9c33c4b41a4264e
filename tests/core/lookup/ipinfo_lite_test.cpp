/*
 * Checks how a decoded database value turns into an IpinfoLite record and how the record's AS text
 * turns into a number. The values are built in memory, so no database file is involved; the last
 * test skips the conversion and calls asnNumber on records it fills itself.
 */
#include "core/lookup/ipinfo_lite.h"

#include <gtest/gtest.h>

#include "core/base/format_error.h"
#include "core/mmdb/mmdb_value.h"

namespace tovrel {
namespace {

TEST(IpinfoLite, ReadsTheRecordKeys) {
    // Eight keys go in and four fields come out. The integer under extra must be ignored, because
    // the text rule covers just the seven known keys.
    const MmdbValue value = MmdbMap{{"country_code", "US"},      {"country", "United States"},
                                    {"continent_code", "NA"},    {"continent", "North America"},
                                    {"asn", "AS15169"},          {"as_name", "Google LLC"},
                                    {"as_domain", "google.com"}, {"extra", int64_t{7}}};
    const auto record = IpinfoLite::from(value);
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, (IpinfoLite{"US", "AS15169", "Google LLC", "google.com"}));
    EXPECT_EQ(record->asnNumber(), 15169);
}

TEST(IpinfoLite, AbsentKeysStayAbsent) {
    const auto record = IpinfoLite::from(MmdbMap{{"country_code", "DE"}});
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, (IpinfoLite{"DE", std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(record->asnNumber(), std::nullopt);
}

TEST(IpinfoLite, NonMapGivesNoRecord) {
    EXPECT_EQ(IpinfoLite::from(MmdbValue("AS1")), std::nullopt);
    EXPECT_EQ(IpinfoLite::from(MmdbValue(MmdbList{MmdbMap{{"asn", "AS1"}}})), std::nullopt);
}

TEST(IpinfoLite, RejectsNonTextInAnyOfTheSevenKeys) {
    for (const char* key : {"country_code", "country", "continent_code", "continent", "asn",
                            "as_name", "as_domain"}) {
        SCOPED_TRACE(key);
        // For country_code the key appears twice, text first and integer second, and the integer
        // must still cause the throw.
        const MmdbValue value = MmdbMap{{"country_code", "FR"}, {key, int64_t{15169}}};
        EXPECT_THROW(IpinfoLite::from(value), FormatError);
    }
}

TEST(IpinfoLite, AsnNumber) {
    struct Case {
        std::optional<std::string> asn;
        std::optional<int64_t> number;
    };
    // The prefix is case-sensitive and digits alone must follow it, so a sign or a space is
    // refused. 4294967295 is the largest 32-bit AS number, while the twenty nines overflow int64_t
    // and must give no number instead of a wrapped one.
    const std::vector<Case> cases = {
        {"AS15169", 15169},
        {"AS0", 0},
        {"AS4294967295", 4294967295},
        {"AS", std::nullopt},
        {"15169", std::nullopt},
        {"as15169", std::nullopt},
        {"AS-5", std::nullopt},
        {"AS+5", std::nullopt},
        {"AS12x", std::nullopt},
        {"AS 12", std::nullopt},
        {"AS99999999999999999999", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asn.value_or("<null>"));
        EXPECT_EQ((IpinfoLite{"US", c.asn, std::nullopt, std::nullopt}.asnNumber()), c.number);
    }
}

}  // namespace
}  // namespace tovrel
