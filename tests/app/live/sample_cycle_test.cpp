/*
 * Drives a SampleCycle by hand, with no timer or thread, through start, sampling, failure counting
 * and stop. Each test builds its own cycle, so only the order of calls inside a test matters: a
 * sample begins before it ends, and after a stop neither a start nor a new sample is accepted.
 */
#include "app/live/sample_cycle.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(SampleCycle, StartsOnceRunsOneSampleAtATimeAndSaysWhenTheFirstIsIn) {
    SampleCycle cycle;
    EXPECT_TRUE(cycle.start());
    EXPECT_FALSE(cycle.start());
    ASSERT_TRUE(cycle.beginSample());
    EXPECT_FALSE(cycle.beginSample()) << "a tick during a sample is dropped";
    EXPECT_TRUE(cycle.endSample()) << "the first sample in: the source has started";
    ASSERT_TRUE(cycle.beginSample());
    EXPECT_FALSE(cycle.endSample());

    cycle.stop();
    EXPECT_FALSE(cycle.beginSample());
    EXPECT_FALSE(cycle.start());
}

TEST(SampleCycle, AStopBeforeTheFirstSampleEndsMeansNoStart) {
    SampleCycle cycle;
    ASSERT_TRUE(cycle.start());
    ASSERT_TRUE(cycle.beginSample());
    cycle.stop();
    EXPECT_FALSE(cycle.endSample());
}

TEST(SampleCycle, ReportsOnlyTheFifthFailureInARow) {
    SampleCycle cycle;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(cycle.failed());
    cycle.succeeded();
    // The succeeded() above cleared four failures, so the report falls at i == 5; with the old
    // count kept it would fall at i == 1.
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cycle.failed(), i == 5);
    }
    EXPECT_EQ(cycle.failureCount(), 12);
    cycle.succeeded();
    for (int i = 0; i < 4; ++i) cycle.failed();
    // Four failures are already counted here, so the next one would be the reported fifth if the
    // cycle had not been stopped.
    cycle.stop();
    EXPECT_FALSE(cycle.failed()) << "nothing is reported after stop";
}

}  // namespace
}  // namespace tovrel
