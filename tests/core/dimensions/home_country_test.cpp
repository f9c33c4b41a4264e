/*
 * Checks how the user's home country is derived from the system's time zone. A symbolic link such
 * as localtime yields a zone name, and the zone table turns that name into a country, with DE as
 * the answer whenever either step fails. The link tests build their own links in a temporary
 * directory, so the machine's real time zone plays no part.
 */
#include "core/dimensions/home_country.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace tovrel {
namespace {

namespace fs = std::filesystem;

TEST(HomeCountry, ZoneTableKeepsItsOrderAndSize) {
    const auto table = timeZoneTable();
    // An ASSERT, because front() and back() below need a table that is not empty.
    ASSERT_EQ(table.size(), 99u);
    EXPECT_EQ(table.front().zone, "Europe/Amsterdam");
    EXPECT_EQ(table.back().zone, "Pacific/Auckland");
    std::set<std::string_view> zones;
    for (const auto& entry : table) {
        EXPECT_TRUE(zones.insert(entry.zone).second) << entry.zone;
    }
}

TEST(HomeCountry, FromTimeZone) {
    struct Case {
        std::optional<std::string_view> zone;
        std::string country;
    };
    // Spaces and tabs around a name are ignored. A name that matches neither whole nor by its last
    // part falls back to DE, as do empty and missing names.
    const std::vector<Case> cases = {
        {"Europe/Berlin", "DE"},
        {"Europe/Busingen", "DE"},
        {"Europe/Mariehamn", "AX"},
        {"Arctic/Longyearbyen", "SJ"},
        {"Europe/Simferopol", "UA"},
        {"Europe/Zurich", "CH"},
        {"America/Argentina/Buenos_Aires", "AR"},
        {"  Europe/Paris\t", "FR"},
        // A city listed under another region prefix resolves through its last part.
        {"Asia/Istanbul", "TR"},
        {"Kiev", "UA"},
        // Pacific/Honolulu's last part is Honolulu, not Pacific.
        {"US/Pacific", "DE"},
        {"Mars/Olympus", "DE"},
        {"", "DE"},
        {"   ", "DE"},
        {std::nullopt, "DE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone.value_or("<null>")));
        EXPECT_EQ(homeCountryFromTimeZone(c.zone), c.country);
    }
}

class SystemTimeZone : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep test runs that happen at the same time out of each
        // other's directories.
        m_dir = fs::temp_directory_path() /
                ("tovrel_tz_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same id may have left, since creating a link
        // fails if its name is taken.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The target need not exist: a link can be created to any path, so these tests do not depend
    // on the zone files installed.
    fs::path link(const std::string& name, const fs::path& target) {
        const fs::path path = m_dir / name;
        fs::create_symlink(target, path);
        return path;
    }

    fs::path m_dir;
};

TEST_F(SystemTimeZone, ReadsZoneAfterZoneinfo) {
    EXPECT_EQ(systemTimeZone(link("a", "/usr/share/zoneinfo/Europe/Berlin")), "Europe/Berlin");
    EXPECT_EQ(systemTimeZone(link("b", "/var/db/timezone/zoneinfo/Asia/Tokyo")), "Asia/Tokyo");
    // A relative target works too, because the zone is whatever follows zoneinfo/ in the link's
    // text.
    EXPECT_EQ(systemTimeZone(link("c", "../usr/share/zoneinfo/America/New_York")),
              "America/New_York");
    EXPECT_EQ(systemHomeCountry(link("d", "/usr/share/zoneinfo/Europe/Vienna")), "AT");
}

TEST_F(SystemTimeZone, ChainedLinksStopAtTheFirstZoneName) {
    // localtime -> alternative -> zoneinfo/Europe/Busingen -> zoneinfo/Europe/Zurich: the user
    // picked Busingen (DE), whose zone file belongs to Zurich (CH).
    const fs::path zurich = m_dir / "zoneinfo" / "Europe" / "Zurich";
    fs::create_directories(zurich.parent_path());
    std::ofstream(zurich) << "TZif";
    const fs::path busingen = zurich.parent_path() / "Busingen";
    // This target is only the bare name Zurich. Following the chain to its end would give
    // Europe/Zurich and CH, so the search has to stop one link earlier.
    fs::create_symlink("Zurich", busingen);
    const fs::path localtime = link("localtime", link("alternative", busingen));

    EXPECT_EQ(systemTimeZone(localtime), "Europe/Busingen");
    EXPECT_EQ(systemHomeCountry(localtime), "DE");
}

TEST_F(SystemTimeZone, FallsBackWithoutAUsableLink) {
    const fs::path plain = m_dir / "plain";
    std::ofstream(plain) << "TZif";
    const fs::path loopA = m_dir / "loopA";
    const fs::path loopB = m_dir / "loopB";
    // The two links point at each other, so following them without a limit would never end.
    fs::create_symlink(loopB, loopA);
    fs::create_symlink(loopA, loopB);

    // In turn: no such file, a regular file instead of a link, a link whose target has no zoneinfo
    // part, and an endless loop.
    for (const fs::path& path :
         {m_dir / "missing", plain, link("elsewhere", "/etc/passwd"), loopA}) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(systemTimeZone(path), std::nullopt);
        EXPECT_EQ(systemHomeCountry(path), "DE");
    }
}

}  // namespace
}  // namespace tovrel
