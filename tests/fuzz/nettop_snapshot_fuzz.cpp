// Feeds arbitrary bytes to the nettop snapshot parser, and checks the hand-written line
// matchers against the regular expressions they stand for on every short first field.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/live/nettop_snapshot.h"
#include "tests/app/live/nettop_reference.h"

namespace {

// std::regex recurses per character; long fields would only test its stack.
constexpr size_t kCompareLimit = 200;

std::string_view trim(std::string_view s) {
    const char* space = " \t\n\v\f\r";
    const size_t begin = s.find_first_not_of(space);
    if (begin == std::string_view::npos) return {};
    return s.substr(begin, s.find_last_not_of(space) - begin + 1);
}

void compare(const tovrel::testing::NettopReference& reference, std::string_view field) {
    const auto hand = tovrel::matchConnection(field);
    const auto regex = reference.matchConnection(field);
    if (hand.has_value() != regex.has_value() ||
        (hand && (hand->remote != regex->first || hand->remotePort != regex->second))) {
        std::abort();
    }
    const auto handProcess = tovrel::matchProcess(field);
    const auto regexProcess = reference.matchProcess(field);
    if (handProcess.has_value() != regexProcess.has_value() ||
        (handProcess &&
         (handProcess->name != regexProcess->first || handProcess->pid != regexProcess->second))) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const tovrel::testing::NettopReference reference;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const std::string_view field = trim(line.substr(0, line.find(',')));
        if (!field.empty() && field.size() <= kCompareLimit) compare(reference, field);
        start = end + 1;
    }

    tovrel::FlowCounters counters;
    tovrel::parseSnapshot(text, counters);
    for (const auto& flow : tovrel::parseSnapshot(text, counters)) {
        if (flow.sent < 0 || flow.received < 0 || (flow.sent == 0 && flow.received == 0)) {
            std::abort();
        }
    }
    return 0;
}
