/*
 * Puts into words which group of operators received most of the bytes sent, and what share that
 * was.
 */
#include "app/menu_bar/menu_bar_sentence.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "app/ui/values/byte_format.h"

namespace tovrel {

std::string menuBarSentence(const Summary& summary) {
    const int64_t total = summary.sent();
    if (total <= 0) return "";
    struct Candidate {
        int64_t bytes;
        std::string_view words;
    };
    // The order here settles ties, because the stable sort keeps equal candidates as listed: 40 US
    // against 40 EEA names the US.
    std::array<Candidate, 3> candidates{{
        {summary.usSent, "US-based operators"},
        {summary.eeaSent, "EEA-based operators"},
        {summary.otherSent, "operators based elsewhere"},
    }};
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.bytes > b.bytes; });
    const Candidate& first = candidates.front();
    // Unmapped bytes are no candidate, so all three can be zero although the total is not. The
    // share below is still taken of the total.
    if (first.bytes <= 0) return "";
    return "Today, " + sharePercent(first.bytes, total) + " of what you sent went to " +
           std::string(first.words) + ".";
}

}  // namespace tovrel
