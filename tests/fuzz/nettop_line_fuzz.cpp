// Checks the hand-written nettop line matchers against the regular expressions they stand for,
// on one field per input.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/live/nettop_snapshot.h"
#include "tests/app/live/nettop_reference.h"

namespace {

// std::regex recurses per character and backtracks; long fields would only test its stack.
// Real fields are shorter: an IPv6 connection line is under 100 bytes.
constexpr size_t kFieldLimit = 128;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kFieldLimit) return 0;
    static const tovrel::testing::NettopReference reference;
    const std::string_view field(reinterpret_cast<const char*>(data), size);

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
    return 0;
}
