/*
 * Runs the real build_open_db program on tiny CSV files and checks the database it writes. The
 * fixture builds the inputs and the output afresh before each test, so a test body only opens the
 * finished file with MmdbReader and looks addresses up. The inputs overlap, nest and contain bad
 * lines on purpose, and the expected prefix lengths show where the joined ranges were cut.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/mmdb/mmdb_reader.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the text is on disk before the tool
// is started.
void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Runs build_open_db on small CSV files in the open data's layout and reads the result back.
class OpenDbTool : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders. The leftover of an earlier process with the same id is removed first.
        m_dir = fs::temp_directory_path() / ("tovrel_open_db_" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "country");
        fs::create_directories(m_dir / "asn");
        writeFile(m_dir / "country" / "geo-whois-asn-country-ipv4.csv",
                  "1.0.0.0,1.0.0.255,AU\n"
                  "1.0.0.16,1.0.0.31,JP\n"  // a provider's own feed inside a registry block
                  "10.0.0.0,10.0.0.255,DE\n"
                  "not a line\n"
                  "2.0.0.0,1.0.0.0,FR\n"
                  "255.255.255.0,255.255.255.255,ZZ\n");
        writeFile(m_dir / "asn" / "asn-ipv4.csv",
                  "1.0.0.0,1.0.0.127,13335,\"Cloudflare, Inc.\"\n"
                  "1.0.0.128,1.0.0.255,64500,\"Quoted \"\"Name\"\"\"\n"
                  "11.0.0.0,11.0.0.255,64501,Only AS\n"
                  "12.0.0.0,12.0.0.255,0,No AS\n");
        writeFile(m_dir / "country" / "geo-whois-asn-country-ipv6.csv",
                  "2001:db8::,2001:db8:ffff:ffff:ffff:ffff:ffff:ffff,NL\n");
        writeFile(m_dir / "asn" / "asn-ipv6.csv",
                  "2001:db8:8000::,2001:db8:ffff:ffff:ffff:ffff:ffff:ffff,64502,V6 Net\n");
        m_output = m_dir / "out.mmdb";
        const std::string command =
            std::string(TOVREL_BUILD_OPEN_DB) + " --country-dir '" + (m_dir / "country").string() +
            "' --asn-dir '" + (m_dir / "asn").string() +
            "' --description 'Test sources' --output '" + m_output.string() + "' >/dev/null 2>&1";
        // A fatal failure here makes GoogleTest skip the test body, so no test reads a database
        // that was not built.
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    fs::path m_output;
};

// A missing key and a value that is not text both give "<absent>", which keeps them apart from an
// empty string in the comparisons.
std::string text(const MmdbValue& record, std::string_view key) {
    const MmdbValue* value = record.find(key);
    return value && value->asText() ? *value->asText() : "<absent>";
}

TEST_F(OpenDbTool, JoinsCountryAndAsPerNetwork) {
    MmdbReader reader{PagedFileSource(m_output.string())};
    struct Case {
        std::string address;
        std::string country;
        std::string asn;
        std::string asName;
        int prefix;
    };
    const std::vector<Case> cases = {
        {"1.0.0.5", "AU", "AS13335", "Cloudflare, Inc.", 28},
        {"1.0.0.20", "JP", "AS13335", "Cloudflare, Inc.", 28},
        {"1.0.0.40", "AU", "AS13335", "Cloudflare, Inc.", 27},
        {"1.0.0.100", "AU", "AS13335", "Cloudflare, Inc.", 26},
        {"1.0.0.200", "AU", "AS64500", "Quoted \"Name\"", 25},
        {"10.0.0.1", "DE", "<absent>", "<absent>", 24},
        {"11.0.0.1", "<absent>", "AS64501", "Only AS", 24},
        {"255.255.255.255", "ZZ", "<absent>", "<absent>", 24},
        {"::ffff:1.0.0.20", "JP", "AS13335", "Cloudflare, Inc.", 124},
        {"2001:db8::1", "NL", "<absent>", "<absent>", 33},
        {"2001:db8:8000::1", "NL", "AS64502", "V6 Net", 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // The prefix length tells which network matched, so a wrong split shows even when the
        // record's values are right.
        const auto match = reader.lookupWithPrefix(c.address);
        ASSERT_TRUE(match);
        EXPECT_EQ(text(match->value, "country_code"), c.country);
        EXPECT_EQ(text(match->value, "asn"), c.asn);
        EXPECT_EQ(text(match->value, "as_name"), c.asName);
        EXPECT_EQ(match->prefixLength, c.prefix);
    }
    // AS0 means no AS, and the reversed and malformed lines are skipped.
    for (const char* address : {"12.0.0.1", "1.5.0.0", "9.9.9.9"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(reader.lookup(address));
    }
}

TEST_F(OpenDbTool, WritesTheIpinfoLiteNamesAndMetadata) {
    MmdbReader reader{PagedFileSource(m_output.string())};
    const auto germany = reader.lookup("10.0.0.1");
    ASSERT_TRUE(germany);
    EXPECT_EQ(text(*germany, "country"), "Germany");
    EXPECT_EQ(text(*germany, "continent_code"), "EU");
    EXPECT_EQ(text(*germany, "continent"), "Europe");
    // A code that is not a country keeps its code as name and gets no continent.
    const auto unknown = reader.lookup("255.255.255.1");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(text(*unknown, "country"), "ZZ");
    EXPECT_EQ(unknown->find("continent"), nullptr);

    // Wrapping the metadata map in a value lets text() read it like a record.
    const MmdbValue metadata(reader.metadata());
    EXPECT_EQ(text(metadata, "database_type"), "ipinfo_lite");
    const MmdbValue* description = metadata.find("description");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(text(*description, "en"), "Test sources");
    EXPECT_EQ(reader.ipVersion(), 6);
}

}  // namespace
}  // namespace tovrel
