/*
 * Checks the rows of the country table: how totals per country become rows, how rows are ordered,
 * and how a tap on a column heading changes that order. The sort tests reduce the sorted rows to
 * their codes and compare those, so a failure shows the order at once. Sorting takes its rule from
 * a CountrySort value, and tapping yields a new such value, so both can be tested apart.
 */
#include <gtest/gtest.h>

#include "app/model/country_row.h"

namespace tovrel {
namespace {

constexpr int64_t kMb = 1000000;

// Derives the other columns from the bytes sent so that each sorts differently. At 10, 20 and 30
// MB the received values are 990, 980 and 970, the reverse order, and the app counts, MB modulo 7,
// are 3, 6 and 2.
CountryRow row(std::string code, bool home, int64_t sent, bool dimmed = false) {
    CountryRow r;
    // The name has to be chosen before code is moved into the row below, as a moved-from string no
    // longer has a dependable value.
    r.name = code == "US"   ? "United States"
             : code == "DE" ? "Germany"
             : code == "JP" ? "Japan"
             : code == "FR" ? "France"
                            : code;
    r.code = std::move(code);
    r.homeRegion = home;
    r.sent = sent;
    r.received = 1000 - sent / kMb;
    r.apps.resize(static_cast<std::size_t>(sent / kMb % 7));
    r.dimmed = dimmed;
    return r;
}

std::vector<std::string> codesOf(const std::vector<CountryRow>& rows) {
    std::vector<std::string> codes;
    for (const auto& r : rows) codes.push_back(r.code);
    return codes;
}

TEST(CountryRows, BuildsRowsInGroupOrderWithSortedAppNames) {
    // The final flag is the opposite of dimmed: true for the US gives a row that is not dimmed.
    // Home and EEA kinds both count as home region, and XZ, which has no country name, is shown by
    // its code.
    const std::vector<CountryTotals> groups{
        {"US", NodeKind::foreign, 10, 20, 1.5, 2.5, {"b", "unknown-id", "a"}, true},
        {"DE", NodeKind::home, 1, 2, 0, 0, {}, false},
        {"NO", NodeKind::eea, 3, 4, 0, 0, {}, true},
        {"XZ", NodeKind::foreign, 1, 1, 0, 0, {}, true},
    };
    const AppNameOf nameOf = [](const std::string& id) -> std::string {
        if (id == "a") return "zoom";
        if (id == "b") return "Apple Music";
        return id;
    };
    const auto rows = countryRows(nameOf, groups);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, "United States");
    EXPECT_FALSE(rows[0].homeRegion);
    // Names are looked up first and sorted afterwards. Sorted by id, a would come first and put
    // zoom at the front. An id without a name stays in the list as it is.
    EXPECT_EQ(rows[0].apps, (std::vector<std::string>{"Apple Music", "unknown-id", "zoom"}));
    EXPECT_EQ(rows[0].outRate, 1.5);
    EXPECT_FALSE(rows[0].dimmed);
    EXPECT_TRUE(rows[1].homeRegion);
    EXPECT_TRUE(rows[1].dimmed);
    EXPECT_TRUE(rows[2].homeRegion);
    EXPECT_EQ(rows[3].name, "XZ");
}

TEST(CountryRows, InitialSortPutsAbroadFirstThenBytesThenCode) {
    const std::vector<CountryRow> rows{
        row("DE", true, 50 * kMb), row("US", false, 10 * kMb), row("JP", false, 20 * kMb),
        row("FR", true, 50 * kMb), row("CA", false, 10 * kMb),
    };
    // Abroad rows lead even though DE and FR sent more, 50 MB against 20 and 10. Equal bytes are
    // ordered by code, which puts CA before US and DE before FR.
    EXPECT_EQ(codesOf(sortCountryRows(rows, {})),
              (std::vector<std::string>{"JP", "CA", "US", "DE", "FR"}));
}

TEST(CountryRows, ColumnsSortBothWaysAndDimmedRowsStayLast) {
    const std::vector<CountryRow> rows{
        row("US", false, 10 * kMb),
        row("DE", true, 50 * kMb, /*dimmed=*/true),
        row("JP", false, 20 * kMb),
        row("FR", true, 30 * kMb),
    };
    struct Case {
        CountrySort sort;
        std::vector<std::string> expected;
    };
    // DE is dimmed and ends last in both directions, although its 50 MB would put it first by
    // bytes sent. The last case has no column and uses the initial order, so FR follows JP and US
    // despite its 30 MB.
    const std::vector<Case> cases{
        {{CountryColumn::country, false}, {"FR", "JP", "US", "DE"}},
        {{CountryColumn::country, true}, {"US", "JP", "FR", "DE"}},
        {{CountryColumn::sent, true}, {"FR", "JP", "US", "DE"}},
        {{CountryColumn::sent, false}, {"US", "JP", "FR", "DE"}},
        {{CountryColumn::received, true}, {"US", "JP", "FR", "DE"}},
        {{CountryColumn::apps, true}, {"JP", "US", "FR", "DE"}},
        {{}, {"JP", "US", "FR", "DE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sort.column ? static_cast<int>(*c.sort.column) : -1);
        EXPECT_EQ(codesOf(sortCountryRows(rows, c.sort)), c.expected);
    }
}

TEST(CountryRows, RatesCompareAndTiesFallBackToCode) {
    std::vector<CountryRow> rows{row("US", false, kMb), row("AT", true, kMb),
                                 row("JP", false, kMb)};
    rows[0].outRate = 5;
    rows[1].outRate = 5;
    rows[2].inRate = 9;
    // AT and US tie at 5 and stay in code order under a descending sort, so the direction does not
    // reverse ties. The abroad-first rule plays no part once a column is chosen, or US would lead.
    EXPECT_EQ(codesOf(sortCountryRows(rows, {CountryColumn::sending, true})),
              (std::vector<std::string>{"AT", "US", "JP"}));
    EXPECT_EQ(codesOf(sortCountryRows(rows, {CountryColumn::receiving, false})),
              (std::vector<std::string>{"AT", "US", "JP"}));
}

TEST(CountrySort, TapCycles) {
    const CountrySort initial;
    EXPECT_FALSE(initial.column.has_value());
    EXPECT_TRUE(initial.descending);

    // Byte columns start descending and the country column starts ascending; the second tap turns
    // the direction and the third returns to the initial state. That state holds descending as
    // true, so the last step must restore the flag as well as drop the column.
    const CountrySort sent1 = initial.tap(CountryColumn::sent);
    EXPECT_EQ(sent1, (CountrySort{CountryColumn::sent, true}));
    const CountrySort sent2 = sent1.tap(CountryColumn::sent);
    EXPECT_EQ(sent2, (CountrySort{CountryColumn::sent, false}));
    EXPECT_EQ(sent2.tap(CountryColumn::sent), initial);

    // Tapping another column begins that column's own cycle and does not carry over the direction
    // left by the previous one.
    const CountrySort country1 = sent2.tap(CountryColumn::country);
    EXPECT_EQ(country1, (CountrySort{CountryColumn::country, false}));
    EXPECT_EQ(country1.tap(CountryColumn::country), (CountrySort{CountryColumn::country, true}));
    EXPECT_EQ(country1.tap(CountryColumn::country).tap(CountryColumn::country), initial);
}

}  // namespace
}  // namespace tovrel
