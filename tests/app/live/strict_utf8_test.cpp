#include "app/live/strict_utf8.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(StrictUtf8, AcceptsWellFormedAndRejectsTheRest) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii\n", true},
        {"\xC3\xA9", true},              // é
        {"\xE2\x82\xAC", true},          // €
        {"\xF0\x9F\x98\x80", true},      // emoji
        {"\xF4\x8F\xBF\xBF", true},      // U+10FFFF
        {"\xED\x9F\xBF", true},          // U+D7FF, just below the surrogates
        {"\xC0\xAF", false},             // overlong /
        {"\xC1\xBF", false},
        {"\xE0\x80\xAF", false},         // overlong
        {"\xF0\x80\x80\xAF", false},     // overlong
        {"\xED\xA0\x80", false},         // surrogate
        {"\xF4\x90\x80\x80", false},     // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\x80", false},                 // lone continuation
        {"\xC3", false},                 // truncated at the end
        {"\xE2\x82", false},
        {"\xC3\x28", false},             // bad continuation
        {"\xE2\x28\xA1", false},
        {"\xFF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(isStrictUtf8(c.bytes), c.valid);
    }
}

}  // namespace
}  // namespace tovrel
