/*
 * Checks the list of EEA country codes and the membership test over it. Size and distinctness are
 * checked on the list, while single codes go through isEeaCountry().
 */
#include "core/dimensions/eea_countries.h"

#include <gtest/gtest.h>

#include <set>

namespace tovrel {
namespace {

TEST(EeaCountries, HoldsThirtyDistinctCodes) {
    // A set drops repeated codes, so 30 here means thirty different ones and not merely thirty
    // entries.
    const std::set<std::string_view> codes(eeaCountries.begin(), eeaCountries.end());
    EXPECT_EQ(codes.size(), 30u);
}

TEST(EeaCountries, Membership) {
    struct Case {
        std::string_view code;
        bool member;
    };
    for (const Case& c : std::vector<Case>{{"DE", true},
                                           {"AT", true},
                                           {"NO", true},
                                           {"IS", true},
                                           {"LI", true},
                                           {"CH", false},
                                           {"GB", false},
                                           {"US", false},
                                           {"LOCAL", false},
                                           {"??", false},
                                           {"de", false}}) {
        SCOPED_TRACE(std::string(c.code));
        EXPECT_EQ(isEeaCountry(c.code), c.member);
    }
}

}  // namespace
}  // namespace tovrel
