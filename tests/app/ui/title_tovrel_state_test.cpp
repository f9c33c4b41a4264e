/*
 * Checks when the mascot dives, either after five quick pokes or on a regular tick while it is
 * shown. Every time is a millisecond count passed in by the test, so no real clock is involved.
 * show starts the schedule, poke and advance move it forward, and hide drops it.
 */
#include "app/ui/title_tovrel_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tovrel {
namespace {

using State = TitleTovrelState;

TEST(TitleTovrelState, FivePokesWithinTheWindowMakeItDive) {
    State s;
    s.show(0);
    for (std::int64_t t : {1000, 2000, 3000, 4000}) s.poke(t);
    EXPECT_FALSE(s.isDiving());
    // The first poke was at 1000, so this one comes 4999 ms later, just inside the window.
    s.poke(5999);  // within five seconds of the first
    EXPECT_TRUE(s.isDiving());
    // The pokes that set off a dive are used up and cannot count towards the next one.
    EXPECT_EQ(s.recentPokes(), 0u);
    // The end is exact: still diving one millisecond before the full length, over at the full
    // length.
    s.advance(5999 + State::kDiveFor - 1);
    EXPECT_TRUE(s.isDiving());
    s.advance(5999 + State::kDiveFor);
    EXPECT_FALSE(s.isDiving());
}

TEST(TitleTovrelState, PokesThatNeverGatherFiveInTheWindowDoNothing) {
    State s;
    s.show(0);
    // Steady taps 1.25 seconds apart keep at most four inside any five seconds.
    for (std::int64_t t = 0; t < 60'000; t += 1250) {
        s.poke(t);
        ASSERT_FALSE(s.isDiving()) << "at " << t;
    }
    // The last poke is at 58750. Those at 55000, 56250 and 57500 still count, while 53750 is
    // exactly 5000 ms old and no longer does.
    EXPECT_EQ(s.recentPokes(), 4u);
}

TEST(TitleTovrelState, DivesEveryPeriodWhileOnScreen) {
    State s;
    s.show(1000);
    s.advance(1000 + State::kDiveEvery - 1);
    EXPECT_FALSE(s.isDiving());
    EXPECT_EQ(s.nextChangeAt(), 1000 + State::kDiveEvery);
    s.advance(1000 + State::kDiveEvery);
    EXPECT_TRUE(s.isDiving());
    // While a dive is under way the next change is its end, not the next tick.
    EXPECT_EQ(s.nextChangeAt(), 1000 + State::kDiveEvery + State::kDiveFor);

    // A late clock replays the ticks in order: the last tick's dive is the one under way.
    s.advance(1000 + 3 * State::kDiveEvery + 2000);
    EXPECT_TRUE(s.isDiving());
    s.advance(1000 + 3 * State::kDiveEvery + State::kDiveFor);
    EXPECT_FALSE(s.isDiving());
}

TEST(TitleTovrelState, ANewDiveRestartsTheDiveLengthAndHidingForgetsEverything) {
    State s;
    s.show(0);
    for (std::int64_t t : {0, 100, 200, 300, 400}) s.poke(t);
    ASSERT_TRUE(s.isDiving());
    for (std::int64_t t : {3000, 3100, 3200, 3300, 3400}) s.poke(t);
    // The first dive began at 400 and would be over now, but the burst ending at 3400 started it
    // again.
    s.advance(400 + State::kDiveFor);
    EXPECT_TRUE(s.isDiving()) << "the second dive lasts five seconds from its own start";
    s.advance(3400 + State::kDiveFor);
    EXPECT_FALSE(s.isDiving());

    for (std::int64_t t : {10'000, 10'100, 10'200}) s.poke(t);
    s.hide();
    EXPECT_EQ(s.recentPokes(), 0u);
    // Nothing is scheduled while hidden, so there is no time to wake up for.
    EXPECT_FALSE(s.nextChangeAt().has_value());
    s.poke(10'300);
    EXPECT_FALSE(s.isDiving()) << "off screen, taps are not counted";
    s.show(20'000);
    for (std::int64_t t : {20'000, 20'100, 20'200, 20'300}) s.poke(t);
    EXPECT_FALSE(s.isDiving()) << "pokes from before hiding were forgotten";
}

}  // namespace
}  // namespace tovrel
