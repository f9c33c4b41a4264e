/*
 * Checks the table of country names and the lookup that turns a code into display text. The table
 * has to hold each code once with a name; the lookup has to cope with codes it does not know.
 */
#include "core/dimensions/country_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tovrel {
namespace {

TEST(CountryNames, TableHoldsEveryCodeOnce) {
    const auto table = countryNameTable();
    EXPECT_EQ(table.size(), 251u);
    std::set<std::string_view> codes;
    for (const auto& entry : table) {
        // insert() reports false for a code already in the set, so a duplicate is named in the
        // failure.
        EXPECT_TRUE(codes.insert(entry.code).second) << entry.code;
        EXPECT_FALSE(entry.name.empty()) << entry.code;
        if (entry.code != "LOCAL" && entry.code != "??") {
            EXPECT_EQ(entry.code.size(), 2u) << entry.code;
        }
    }
}

TEST(CountryNames, NamesCodes) {
    struct Case {
        std::optional<std::string_view> code;
        std::string name;
    };
    // A code without a name, like XK, is shown as it stands. Lookup is case-sensitive, so "de" is
    // not Germany, and a missing code gives empty text.
    const std::vector<Case> cases = {
        {"AD", "Andorra"},
        {"ZW", "Zimbabwe"},
        {"CI", "Côte d'Ivoire"},
        {"AX", "Åland Islands"},
        {"GB", "United Kingdom"},
        {"LOCAL", "Local network"},
        {"??", "Unknown location"},
        {"XK", "XK"},
        {"de", "de"},
        {"", ""},
        {std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code.value_or("<null>")));
        EXPECT_EQ(countryName(c.code), c.name);
    }
}

}  // namespace
}  // namespace tovrel
