/*
 * Checks that copies of a SharedOrderedMap share one table until one of them is changed, and that
 * the change then shows in that copy alone. Each way of changing the map is applied to a new copy,
 * while the original and an earlier copy are watched through their entries and table ids.
 */
#include "app/model/shared_ordered_map.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/model/app_traffic.h"

namespace tovrel {
namespace {

using Counts = SharedOrderedMap<InsertionOrderedMap<std::string, int>>;

// Copies the entries in iteration order, so comparisons also check that insertion order is kept: b
// stays before a.
std::vector<std::pair<std::string, int>> entries(const Counts& map) {
    return {map.begin(), map.end()};
}

TEST(SharedOrderedMap, CopiesShareUntilOneChangesAndThenDiffer) {
    Counts original{{"b", 2}, {"a", 1}};
    Counts copy = original;
    EXPECT_EQ(copy.tableId(), original.tableId());

    struct Change {
        const char* name;
        void (*apply)(Counts&);
        std::vector<std::pair<std::string, int>> expected;
    };
    const std::vector<Change> changes = {
        {"operator[] on a kept key", [](Counts& m) { m["a"] += 5; }, {{"b", 2}, {"a", 6}}},
        {"operator[] on a new key", [](Counts& m) { m["c"] = 3; }, {{"b", 2}, {"a", 1}, {"c", 3}}},
        {"try_emplace", [](Counts& m) { m.try_emplace("d", 4); }, {{"b", 2}, {"a", 1}, {"d", 4}}},
        {"erase", [](Counts& m) { m.erase("b"); }, {{"a", 1}}},
        {"reserve, then a new key",
         [](Counts& m) {
             m.reserve(10);
             m["e"] = 5;
         },
         {{"b", 2}, {"a", 1}, {"e", 5}}},
        {"clear", [](Counts& m) { m.clear(); }, {}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // At this point three maps share the table, so each change has to detach its own copy
        // first; a write into the shared table would show up in original and copy.
        Counts changed = original;
        change.apply(changed);
        EXPECT_EQ(entries(changed), change.expected);
        EXPECT_EQ(entries(original),
                  (std::vector<std::pair<std::string, int>>{{"b", 2}, {"a", 1}}));
        EXPECT_EQ(entries(copy), entries(original));
        EXPECT_NE(changed.tableId(), original.tableId());
    }
    EXPECT_EQ(copy, original);
    // A default-built map has no table at all, and lookups must cope with that.
    EXPECT_FALSE(Counts{}.contains("a"));
    EXPECT_EQ(Counts{}.tableId(), nullptr);
}

}  // namespace
}  // namespace tovrel
