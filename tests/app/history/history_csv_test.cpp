/*
 * Checks how history rows become CSV text and how that text reaches a file. The cell rule is
 * tested first on single values. The row tests then compare the whole output of historyCsv, header
 * included, so a change in column order, number format or quoting shows up as a text difference.
 * After that a restored history feeds its own rows through the same function, and writeCsvFile is
 * checked byte for byte against a real file in a temporary folder.
 */
#include "app/history/history_csv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/history/csv_field.h"
#include "app/history/save_csv.h"
#include "app/history/traffic_history.h"
#include "tests/app/history/history_test_support.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;
using testing::destination;
using testing::kFriday;
using testing::TempFolder;
using testing::TimeZone;

// Prefix of the expected texts below. A new column means changing this line and the expected data
// lines with it.
constexpr const char* kHeader =
    "started,span_seconds,app,server_country,operator,operator_country,in_home_region,bytes_out,"
    "bytes_in\n";

TEST(CsvField, QuotesOnlyWhatNeedsItAndDisarmsFormulas) {
    struct Case {
        std::string value;
        std::string written;
    };
    // Formula characters matter at the start of a cell: =1+2 gets an apostrophe in front, while
    // a=b-c stays as it is. The apostrophe belongs to the value, so when a cell also needs quotes,
    // as the one starting with a carriage return does, it stands inside them.
    const std::vector<Case> cases = {
        {"Mail", "Mail"},
        {"", ""},
        {"Mail; Safari", "Mail; Safari"},
        {"Acme, Inc.", "\"Acme, Inc.\""},
        {"Say \"hi\"", "\"Say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"carriage\rreturn", "\"carriage\rreturn\""},
        // Cells that a spreadsheet would run as a formula.
        {"=1+2", "'=1+2"},
        {"+49 Telecom", "'+49 Telecom"},
        {"-bash", "'-bash"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcmd", "'\tcmd"},
        {"\r=cmd", "\"'\r=cmd\""},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        {"a=b-c", "a=b-c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(csvField(c.value), c.written);
    }
}

TEST(HistoryCsv, WritesOneLinePerRowWithTheColumnRules) {
    EXPECT_EQ(historyCsv({}), kHeader);

    const int64_t minute = kFriday - kFriday % 60'000;
    const std::vector<HistoryRow> rows = {
        {minute, 60'000, "mail", "Mail, Inc", destination("DE", "DE", "Hetzner \"Online\""), 12,
         34},
        {minute, 60'000, "mail", "Mail", destination("LOCAL", std::nullopt, "Local network"), 1, 2},
        {minute, 60'000, "mail", "Mail", destination("??", std::nullopt, "Unknown"), 3, 4},
        {minute, 60'000, "mail", "Mail", destination("FR", std::nullopt, "AS 64500 Example"), 5, 6},
        {minute - 3'600'000 - 26 * 60'000, 3'600'000, "mail", "Mail",
         destination("DE", "US", "Google"), 7, 8},
        {-60'000, 60'000, "old", "Old", destination("NO", "NO", "Telenor"), 0, 9},
    };
    EXPECT_EQ(historyCsv(rows), std::string(kHeader) +
                                    "2025-03-14T09:26:00.000Z,60,\"Mail, Inc\",DE,\"Hetzner "
                                    "\"\"Online\"\"\",DE,yes,12,34\n"
                                    "2025-03-14T09:26:00.000Z,60,Mail,,Local network,,,1,2\n"
                                    "2025-03-14T09:26:00.000Z,60,Mail,,Unknown,,,3,4\n"
                                    "2025-03-14T09:26:00.000Z,60,Mail,FR,AS 64500 Example,,,5,6\n"
                                    "2025-03-14T08:00:00.000Z,3600,Mail,DE,Google,US,no,7,8\n"
                                    "1969-12-31T23:59:00.000Z,60,Old,NO,Telenor,NO,yes,0,9\n");
}

TEST(HistoryCsv, MonthExportHasHourRowsBehindMinuteRowsNewestFirst) {
    TrafficHistory history;
    HistorySnapshot snapshot;
    const int64_t minute = kFriday - kFriday % 60'000;
    // 09:00 ten days earlier, 4 March: inside the 30-day period, and held as an hour record.
    const int64_t oldHour = kFriday - kFriday % 3'600'000 - 10 * TrafficHistory::kDayMs;
    snapshot.hourRecords = {{oldHour, "Mail", destination("US", "US", "Google"), 100, 100}};
    snapshot.minuteRecords = {{minute, "Mail", destination("US", "US", "Google"), 1, 1}};
    snapshot.apps = {{TrafficApp{"Mail", "Mail", {}}, 0}};
    history.restore(snapshot, kFriday);
    EXPECT_EQ(historyCsv(history.rows(Period::days30, kFriday)),
              std::string(kHeader) + "2025-03-14T09:26:00.000Z,60,Mail,US,Google,US,no,1,1\n" +
                  "2025-03-04T09:00:00.000Z,3600,Mail,US,Google,US,no,100,100\n");
}

TEST(SaveCsv, SuggestsAStampedNameAndReplacesTheChosenFile) {
    const TimeZone zone("UTC0");
    EXPECT_EQ(suggestedCsvName("tovrel", kFriday), "tovrel-2025-03-14T09-26-53.csv");
    EXPECT_EQ(suggestedCsvName("tovrel-countries", kFriday),
              "tovrel-countries-2025-03-14T09-26-53.csv");

    const TempFolder folder;
    const std::string text = std::string(kHeader) + "a,b\n";
    const fs::path target = folder.path() / "export.csv";
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before writeCsvFile replaces it.
    std::ofstream(target) << "older and longer content that must not survive";
    writeCsvFile(target.string(), text);
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);

    // The parent folder does not exist, so the write has to throw, and the error must name the
    // path the user chose.
    const fs::path nowhere = folder.path() / "missing" / "export.csv";
    try {
        writeCsvFile(nowhere.string(), text);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(nowhere.string()), std::string::npos);
    }
}

}  // namespace
}  // namespace tovrel
