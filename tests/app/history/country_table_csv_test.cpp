/*
 * Pins the exact text of the exported country table, from header to last line break. Each test
 * builds rows in memory, converts them and compares the whole string, so a change in column order,
 * quoting or rounding shows up at once.
 */
#include "app/history/country_table_csv.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tovrel {
namespace {

// Starts with a comma because the first column's name depends on the view and is put in front by
// each test.
constexpr const char* kColumns =
    ",country_name,in_home_region,bytes_out,bytes_in,bytes_out_per_second,bytes_in_per_second,"
    "apps,dimmed\n";

TEST(CountryTableCsv, HeaderNamesTheFirstColumnAfterTheView) {
    EXPECT_EQ(countryTableCsv({}, MapView::location), std::string("server_country") + kColumns);
    EXPECT_EQ(countryTableCsv({}, MapView::jurisdiction),
              std::string("operator_country") + kColumns);
}

TEST(CountryTableCsv, WritesOneLinePerRowWithTheColumnRules) {
    struct Case {
        const char* what;
        CountryRow row;
        std::string line;
    };
    // Fields not named in a row keep their defaults, which come out as 0 or no. The rates tell
    // rounding rules apart: 2.5 gives 3 and 0.5 gives 1, where rounding half to even would give 2
    // and 0. The formula-like app name gets an apostrophe but no quotes, as it holds neither a
    // comma nor a double quote.
    const std::vector<Case> cases = {
        {"apps joined without quotes, rates rounded half away from zero",
         {.code = "DE",
          .name = "Germany",
          .homeRegion = true,
          .sent = 1500000,
          .received = 20,
          .outRate = 2.5,
          .inRate = 2.4,
          .apps = {"Mail", "Safari"}},
         "DE,Germany,yes,1500000,20,3,2,Mail; Safari,no\n"},
        {"no apps, no rates, dimmed",
         {.code = "US", .name = "United States", .apps = {}, .dimmed = true},
         "US,United States,no,0,0,0,0,,yes\n"},
        {"a name with a comma is quoted; an app with a quote has it doubled",
         {.code = "KR",
          .name = "Korea, Republic of",
          .outRate = 0.4,
          .inRate = 0.5,
          .apps = {"Say \"hi\"", "Zed"}},
         "KR,\"Korea, Republic of\",no,0,0,0,1,\"Say \"\"hi\"\"; Zed\",no\n"},
        {"an app name that a spreadsheet would run gets an apostrophe",
         {.code = "FR", .name = "France", .apps = {"=cmd|' /C calc'!A0"}},
         "FR,France,no,0,0,0,0,'=cmd|' /C calc'!A0,no\n"},
        {"rates that are not finite numbers are written as 0",
         {.code = "JP",
          .name = "Japan",
          .outRate = std::numeric_limits<double>::quiet_NaN(),
          .inRate = std::numeric_limits<double>::infinity(),
          .apps = {}},
         "JP,Japan,no,0,0,0,0,,no\n"},
    };
    // Each row is exported alone, so the expected text is the header plus one line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(countryTableCsv({c.row}, MapView::location),
                  std::string("server_country") + kColumns + c.line);
    }
}

TEST(CountryTableCsv, KeepsTheRowsInTheOrderShown) {
    // US before AT is neither code nor name order, so any sorting inside the export would swap the
    // lines.
    std::vector<CountryRow> rows(2);
    rows[0].code = "US";
    rows[0].name = "United States";
    rows[1].code = "AT";
    rows[1].name = "Austria";
    EXPECT_EQ(countryTableCsv(rows, MapView::jurisdiction),
              std::string("operator_country") + kColumns +
                  "US,United States,no,0,0,0,0,,no\nAT,Austria,no,0,0,0,0,,no\n");
}

}  // namespace
}  // namespace tovrel
