#include "app/history/query_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace tovrel {
namespace {

struct Question {
    int version = 0;
    std::string text;
    bool operator==(const Question&) const = default;
};

TEST(QueryCache, AnswersByEqualQueryAndReplacesTheLeastRecentlyUsed) {
    QueryCache<Question, int, 2> cache;
    EXPECT_EQ(cache.find({1, "a"}), nullptr);
    cache.store({1, "a"}, 10);
    cache.store({1, "b"}, 20);
    ASSERT_NE(cache.find({1, "a"}), nullptr);  // "a" is now the more recent
    EXPECT_EQ(*cache.find({1, "a"}), 10);
    EXPECT_EQ(cache.find({2, "a"}), nullptr);  // another version is another query

    cache.store({1, "c"}, 30);
    EXPECT_EQ(cache.find({1, "b"}), nullptr);
    ASSERT_NE(cache.find({1, "a"}), nullptr);
    ASSERT_NE(cache.find({1, "c"}), nullptr);
    EXPECT_EQ(*cache.find({1, "c"}), 30);

    // A found answer can be brought up to date in place.
    *cache.find({1, "c"}) = 31;
    EXPECT_EQ(*cache.find({1, "c"}), 31);

    cache.clear();
    EXPECT_EQ(cache.find({1, "a"}), nullptr);
}

}  // namespace
}  // namespace tovrel
