#include "app/history/history_change_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovrel {
namespace {

template <class T>
std::vector<T> listed(const tsl::ordered_set<T>& set) {
    return {set.begin(), set.end()};
}

TEST(HistoryChangeLog, TakeHandsOverTheMarksInOrderOfFirstTouchAndStartsAfresh) {
    HistoryChangeLog log;
    log.touchMinute(180'000);
    log.touchMinute(60'000);
    log.touchMinute(180'000);
    log.touchHour(3'600'000);
    log.touchApp(2);
    log.touchApp(0);
    log.cutMinutes(500);

    const HistoryChangeLog::Marks marks = log.take();
    EXPECT_EQ(listed(marks.minutes), (std::vector<int64_t>{180'000, 60'000}));
    EXPECT_EQ(listed(marks.hours), (std::vector<int64_t>{3'600'000}));
    EXPECT_EQ(listed(marks.apps), (std::vector<uint32_t>{2, 0}));
    EXPECT_EQ(marks.minuteCut, 500);
    EXPECT_FALSE(marks.cleared);

    const HistoryChangeLog::Marks next = log.take();
    EXPECT_TRUE(next.minutes.empty() && next.hours.empty() && next.apps.empty());
    EXPECT_FALSE(next.minuteCut || next.hourCut || next.cleared);
}

// A cut deletes what lies before it, so of two cuts the later covers both, whichever comes
// first: a clock set back must not shrink a cut the store has not applied yet.
TEST(HistoryChangeLog, TheLaterCutWins) {
    HistoryChangeLog log;
    log.cutMinutes(900);
    log.cutMinutes(300);
    log.cutHours(100);
    HistoryChanges unsaved;
    unsaved.minuteCut = 600;
    unsaved.hourCut = 700;
    log.keepUnsaved(unsaved);
    const HistoryChangeLog::Marks marks = log.take();
    EXPECT_EQ(marks.minuteCut, 900);
    EXPECT_EQ(marks.hourCut, 700);
}

TEST(HistoryChangeLog, ClearingForgetsTheMarksAndAnUnsavedClearIsKept) {
    HistoryChangeLog log;
    log.touchMinute(60'000);
    log.touchApp(1);
    log.cutHours(5);
    log.clearAll();
    const HistoryChangeLog::Marks cleared = log.take();
    EXPECT_TRUE(cleared.cleared);
    EXPECT_TRUE(cleared.minutes.empty() && cleared.apps.empty());
    EXPECT_FALSE(cleared.hourCut);

    // The save of that clear failed, and a minute was recorded meanwhile.
    log.touchMinute(120'000);
    HistoryChanges unsaved;
    unsaved.cleared = true;
    unsaved.touchedMinutes = {60'000};
    unsaved.touchedHours = {0};
    log.keepUnsaved(unsaved);
    const HistoryChangeLog::Marks again = log.take();
    EXPECT_TRUE(again.cleared);
    EXPECT_EQ(listed(again.minutes), (std::vector<int64_t>{120'000, 60'000}));
    EXPECT_EQ(listed(again.hours), (std::vector<int64_t>{0}));
}

}  // namespace
}  // namespace tovrel
