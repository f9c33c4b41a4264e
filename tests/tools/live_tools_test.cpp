/*
 * Runs the lookup and replay tools against a small database and operator list and checks the JSON
 * they print. The fixture writes those two files once for the suite, and its run helper starts a
 * command, parses each output line and keeps the error text. Individual tests add their own input
 * files to the same folder. The last test also opens the history that replay saved, going from
 * recorded snapshots through the tool to the stored records.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/history/history_store.h"
#include "tests/app/live/live_fixture.h"

namespace tovrel {
namespace {

using Json = nlohmann::json;

// The status stays -1 if the command could not be started or was ended by a signal.
struct ToolRun {
    int status = -1;
    std::vector<Json> lines;  // standard output, one JSON value per line
    std::string errors;
};

// The folder is shared by the tests of the suite, so files that a test adds need names of their
// own. It is removed after the last test.
class LiveToolsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        s_dir =
            std::filesystem::temp_directory_path() / ("live_tools_" + std::to_string(::getpid()));
        std::filesystem::create_directories(s_dir);
        testing::writeLiveDatabase((s_dir / "db.mmdb").string());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a tool opens it.
        std::ofstream(s_dir / "operators.json") << testing::kLiveOperators;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(s_dir); }

    // The command passes through a shell, so arguments with special characters need quoting.
    // Standard error goes to a file because popen captures only one stream. A line of output that
    // is not JSON makes Json::parse throw, which fails the test.
    static ToolRun run(const std::string& command) {
        const std::string errors = (s_dir / "stderr").string();
        ToolRun result;
        FILE* out = ::popen((command + " 2>" + errors).c_str(), "r");
        if (!out) return result;
        std::string text;
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
        // Waits for the tool to end; only then is its error file complete.
        const int status = ::pclose(out);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            result.lines.push_back(Json::parse(line));
        std::ifstream err(errors);
        result.errors.assign(std::istreambuf_iterator<char>(err), {});
        return result;
    }
    static std::string path(const char* name) { return (s_dir / name).string(); }

    // Static because the suite's setup runs before any test object exists.
    static inline std::filesystem::path s_dir;
};

TEST_F(LiveToolsTest, LookupExplainsEachAddress) {
    const ToolRun r =
        run(std::string(TOVREL_LOOKUP) + " --db " + path("db.mmdb") + " --operators " +
            path("operators.json") + " 198.51.100.7 10.0.0.1 100.64.0.1");
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.lines.size(), 3u);
    // The record places this address in the Netherlands, but its operator has a US parent, and the
    // class follows that jurisdiction rather than the server's country.
    const Json& nordic = r.lines[0];
    EXPECT_EQ(nordic["record"]["country_code"], "NL");
    EXPECT_EQ(nordic["prefixLength"], 24);
    EXPECT_EQ(nordic["operator"]["name"], "Nordic Subsidiary");
    EXPECT_EQ(nordic["parent"]["name"], "Parent Cloud");
    EXPECT_EQ(nordic["jurisdiction"], "US");
    EXPECT_EQ(nordic["attribution"], "network");
    EXPECT_EQ(nordic["confidence"], "medium");
    EXPECT_EQ(nordic["class"], "US");
    // An address from a private range counts as local and needs no operator.
    EXPECT_EQ(r.lines[1]["serverCc"], "LOCAL");
    EXPECT_EQ(r.lines[1]["class"], "local");
    // An address without a known operator is still reported, with a class of its own, instead of
    // failing the run.
    EXPECT_EQ(r.lines[2]["operatorName"], "Unmapped");
    EXPECT_EQ(r.lines[2]["class"], "unmapped");
}

TEST_F(LiveToolsTest, LookupPrintsAnAddressThatIsNotUtf8) {
    // Local by its prefix, so it reaches the output without a database lookup.
    const ToolRun r = run(std::string(TOVREL_LOOKUP) + " --db " + path("db.mmdb") +
                          " --operators " + path("operators.json") + " \"$(printf '127.\\377')\"");
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.lines.size(), 1u);
    // The shell's printf turns \377 into the single byte 255, which is not valid UTF-8. JSON text
    // has to be, so the byte appears as the replacement character.
    EXPECT_EQ(r.lines[0]["address"], "127.\uFFFD");
    EXPECT_EQ(r.lines[0]["serverCc"], "LOCAL");
}

TEST_F(LiveToolsTest, LookupFailsWithTheReadersMessage) {
    std::ofstream(path("broken.mmdb")) << "no metadata here";
    const struct {
        std::string arguments;
        std::string message;
        size_t lines;
    } cases[] = {
        {"--db " + path("broken.mmdb") + " 8.8.8.8",
         path("broken.mmdb") + ": metadata marker not found", 0},
        {"--db " + path("db.mmdb") + " 8.8.8.8 ff02::fb%en0",
         "\"ff02::fb%en0\": bad IP ff02::fb%en0", 1},
        {"--db " + path("db.mmdb") + " ''", "\"\": an empty argument is not an address", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun r = run(std::string(TOVREL_LOOKUP) + " --operators " +
                              path("operators.json") + " " + c.arguments);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
        EXPECT_EQ(r.lines.size(), c.lines);
    }
}

TEST_F(LiveToolsTest, ReplaySaysWhenARecordingHoldsNoSnapshot) {
    // Opening the stream is enough to create the empty file.
    std::ofstream(path("empty.txt"));
    std::ofstream(path("garbage.txt")) << "\x01\x02 not nettop\n\nat all, 1,2,3\n";
    for (const char* name : {"empty.txt", "garbage.txt"}) {
        SCOPED_TRACE(name);
        const ToolRun r = run(std::string(TOVREL_REPLAY) + " --db " + path("db.mmdb") +
                              " --operators " + path("operators.json") + " " + path(name));
        // A recording without a snapshot is a failure with a message that names the file, not a
        // successful run with no output.
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.errors.find("no nettop snapshot was read from " + path(name)),
                  std::string::npos)
            << r.errors;
        EXPECT_TRUE(r.lines.empty());
    }
}

TEST_F(LiveToolsTest, ReplayPrintsEachDeliveredListAndSavesTheHistory) {
    const std::string fixtures = TOVREL_SOURCE_DIR "/tests/fixtures/nettop/";
    {
        // The block closes the stream, so the joined recording is fully written before the tool
        // reads it.
        std::ofstream sequence(path("sequence.txt"));
        for (const char* name : {"first.txt", "second.txt"}) {
            std::ifstream in(fixtures + name);
            sequence << in.rdbuf() << "\n";
        }
    }
    const std::string home = path("home");
    // One file with two snapshots and one with a single snapshot check that replay carries on
    // across both kinds of boundary. The home folder keeps the saved history inside the test's own
    // folder.
    const ToolRun r = run(std::string(TOVREL_REPLAY) + " --home " + home + " --db " +
                          path("db.mmdb") + " --operators " + path("operators.json") + " " +
                          path("sequence.txt") + " " + fixtures + "third.txt");
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.lines.size(), 2u);  // the first snapshot only primes
    // Replay counts time from the snapshots rather than from a real clock: each one after the
    // first adds 1000 ms.
    EXPECT_EQ(r.lines[0]["clockMs"], 1000);
    EXPECT_EQ(r.lines[1]["clockMs"], 2000);
    const Json& safari = r.lines[0]["traffic"][0];
    EXPECT_EQ(safari["app"]["id"], "Safari");
    EXPECT_EQ(safari["sent"], 800);
    EXPECT_EQ(safari["received"], 2500);
    EXPECT_EQ(safari["destinations"][0]["operatorName"], "Google");
    EXPECT_EQ(safari["destinations"][1]["serverCc"], "LOCAL");
    EXPECT_EQ(r.lines[0]["traffic"][1]["destinations"][0]["operatorName"], "Apple Inc.");
    // Safari Web Content folds into Safari; its server is in Ireland, its operator in the US.
    const Json& later = r.lines[1]["traffic"][0];
    // Only the main process is listed, although the folded one's traffic is included.
    EXPECT_EQ(later["app"]["pids"], Json::array({411}));
    EXPECT_EQ(later["destinations"][2]["serverCc"], "IE");
    EXPECT_EQ(later["latestSendTo"][0]["operatorCc"], "US");

    // The store lies in the support folder of this system under the given home.
    std::filesystem::path saved;
    // Searches the whole tree because the folder's place below the home differs between systems.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        if (entry.path().filename() == "history.sqlite") saved = entry.path();
    }
    ASSERT_FALSE(saved.empty());
    auto store = HistoryStore::open(saved, 0);
    ASSERT_TRUE(store);
    // The tool has already exited, so what loads here was written to disk before it ended.
    const HistorySnapshot snapshot = store->load();
    EXPECT_FALSE(snapshot.minuteRecords.empty());
    EXPECT_EQ(snapshot.apps.size(), 2u);
}

}  // namespace
}  // namespace tovrel
