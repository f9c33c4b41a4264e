#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/history/history_store.h"
#include "tests/app/history/history_test_support.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;
using testing::destination;
using testing::kFriday;
using testing::TempFolder;
using testing::TimeZone;

constexpr int64_t kMinute = 60'000;
constexpr int64_t kFirstMinute = kFriday - kFriday % kMinute;
constexpr int64_t kHourStart = kFriday - kFriday % 3'600'000 - 3'600'000;

// Save number `n` replaces the same buckets and apps with values that name it, so what is
// stored tells which save it came from and whether any save was only half written.
HistoryChanges saveNumber(int64_t n) {
    HistoryChanges changes;
    changes.minuteCut = kFirstMinute - kMinute;
    changes.touchedMinutes = {kFirstMinute, kFirstMinute + kMinute};
    for (int i = 0; i < 300; ++i) {
        changes.minuteRecords.push_back(
            {kFirstMinute + (i % 2) * kMinute, "App " + std::to_string(i % 10),
             destination("DE", i % 3 ? std::optional<std::string>("DE") : std::nullopt,
                         "Operator " + std::to_string(i)),
             n, 2 * n});
    }
    changes.touchedHours = {kHourStart};
    for (int i = 0; i < 60; ++i) {
        changes.hourRecords.push_back({kHourStart, "App " + std::to_string(i % 10),
                                       destination("US", "US", "Operator " + std::to_string(i)),
                                       3 * n, n});
    }
    for (int i = 0; i < 10; ++i) {
        changes.apps.push_back({TrafficApp{"App " + std::to_string(i), "App", {}}, n});
    }
    return changes;
}

void sortRecords(std::vector<HistoryRecord>& records) {
    std::sort(records.begin(), records.end(), [](const HistoryRecord& a, const HistoryRecord& b) {
        return std::tie(a.start, a.appId, a.destination.operatorName) <
               std::tie(b.start, b.appId, b.destination.operatorName);
    });
}

// Runs in the child: saves 1, 2, 3, ... for ever, reporting each committed save on `report`.
[[noreturn]] void saveUntilKilled(const fs::path& path, int64_t first, int report) {
    auto store = HistoryStore::open(path, kFriday);
    if (!store) _exit(2);
    for (int64_t n = first;; ++n) {
        store->apply(saveNumber(n));
        if (store->message()) _exit(3);
        if (write(report, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
    }
}

// Save numbers the child reported before it died; blocks until it has sent `wanted` of them
// or its end of the pipe closed.
std::vector<int64_t> readReports(int pipe, std::size_t wanted) {
    std::vector<int64_t> numbers;
    int64_t n = 0;
    while (numbers.size() < wanted && read(pipe, &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
        numbers.push_back(n);
    }
    return numbers;
}

TEST(HistoryStoreCrash, KilledWhileSavingOpensWithTheLastCommittedSave) {
    const TimeZone zone("UTC0");
    const TempFolder folder;
    const fs::path path = folder.path() / "history.sqlite";
    std::mt19937 random(20251220);  // fixed: a failure can be replayed
    std::uniform_int_distribution<int> savesBeforeKill(2, 4);
    std::uniform_real_distribution<double> pointInSave(0.0, 1.5);
    double saveMicroseconds = 2000;  // measured from the reports as the test runs

    int64_t stored = 0;  // the save the file held after the previous kill
    int kills = 0;
    // The deadline only guards against a hang: a loaded machine takes longer per kill, and the
    // test wants its kills, not a speed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (kills < 25 && std::chrono::steady_clock::now() < deadline) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            saveUntilKilled(path, stored + 1, fds[1]);
        }
        close(fds[1]);

        const std::size_t wanted = static_cast<std::size_t>(savesBeforeKill(random));
        std::vector<int64_t> committed = readReports(fds[0], 1);
        const auto firstReport = std::chrono::steady_clock::now();
        for (const int64_t n : readReports(fds[0], wanted - 1)) committed.push_back(n);
        ASSERT_EQ(committed.size(), wanted) << "the saving child stopped on its own";
        saveMicroseconds = std::chrono::duration<double, std::micro>(
                               std::chrono::steady_clock::now() - firstReport)
                               .count() /
                           static_cast<double>(wanted - 1);
        // Not a wait for anything: a random pause lands the kill at a random point of the
        // save that is under way.
        std::this_thread::sleep_for(std::chrono::microseconds(
            static_cast<int64_t>(pointInSave(random) * saveMicroseconds)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exit status " << WEXITSTATUS(status);
        for (const int64_t n : readReports(fds[0], SIZE_MAX)) committed.push_back(n);
        close(fds[0]);
        ++kills;

        auto store = HistoryStore::open(path, kFriday);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->message(), std::nullopt);
        HistorySnapshot snapshot = store->load();
        ASSERT_EQ(store->message(), std::nullopt);
        store->close();

        // The last reported save is committed; the next may have committed just before the
        // kill, without its report getting out.
        ASSERT_FALSE(snapshot.apps.empty());
        const int64_t found = snapshot.apps.front().lastEventMs;
        ASSERT_TRUE(found == committed.back() || found == committed.back() + 1)
            << "found save " << found << ", last reported " << committed.back();
        HistoryChanges expected = saveNumber(found);
        sortRecords(expected.minuteRecords);
        sortRecords(snapshot.minuteRecords);
        ASSERT_EQ(snapshot.minuteRecords, expected.minuteRecords);
        ASSERT_EQ(snapshot.hourRecords, expected.hourRecords);
        ASSERT_EQ(snapshot.apps.size(), expected.apps.size());
        for (const HistoryApp& app : snapshot.apps) ASSERT_EQ(app.lastEventMs, found);
        stored = found;
    }
    EXPECT_GE(kills, 10);
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos)
            << entry.path();
    }
}

}  // namespace
}  // namespace tovrel
