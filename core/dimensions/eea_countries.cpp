#include "core/dimensions/eea_countries.h"

#include <bitset>

namespace tovrel {
namespace {

constexpr std::size_t kLetters = 26;

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

std::size_t indexOf(std::string_view code) {
    return static_cast<std::size_t>(code[0] - 'A') * kLetters +
           static_cast<std::size_t>(code[1] - 'A');
}

// One bit per pair of capital letters: the lists and the map class every destination every
// second, so the test is a lookup rather than thirty comparisons.
const std::bitset<kLetters * kLetters>& eeaBits() {
    static const std::bitset<kLetters* kLetters> bits = [] {
        std::bitset<kLetters * kLetters> set;
        for (std::string_view code : eeaCountries) set.set(indexOf(code));
        return set;
    }();
    return bits;
}

}  // namespace

bool isEeaCountry(std::string_view code) {
    if (code.size() != 2 || !isUpper(code[0]) || !isUpper(code[1])) return false;
    return eeaBits().test(indexOf(code));
}

}  // namespace tovrel
