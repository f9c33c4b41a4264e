/*
 * Prints 128-bit unsigned numbers in decimal and looks up and adds map entries. A map is a plain
 * sequence searched from the front, so entries keep their order and the first of several equal
 * keys is the one found.
 */
#include "core/mmdb/mmdb_value.h"

#include <algorithm>

namespace tovrel {

std::string MmdbBigUnsigned::toString() const {
    // The loop below yields no digits for zero.
    if (high == 0 && low == 0) return "0";
    // Long division of the 128-bit number by 10, on 32-bit limbs, most significant first.
    uint32_t limbs[4] = {static_cast<uint32_t>(high >> 32), static_cast<uint32_t>(high),
                         static_cast<uint32_t>(low >> 32), static_cast<uint32_t>(low)};
    std::string digits;
    auto isZero = [&] { return limbs[0] == 0 && limbs[1] == 0 && limbs[2] == 0 && limbs[3] == 0; };
    while (!isZero()) {
        uint64_t remainder = 0;
        for (uint32_t& limb : limbs) {
            // remainder is at most 9, so the quotient always fits back into 32 bits.
            uint64_t current = remainder << 32 | limb;
            limb = static_cast<uint32_t>(current / 10);
            remainder = current % 10;
        }
        digits.push_back(static_cast<char>('0' + remainder));
    }
    // Division produces the lowest digit first.
    std::reverse(digits.begin(), digits.end());
    return digits;
}

const MmdbValue* MmdbMap::find(std::string_view key) const {
    for (const Entry& entry : m_entries) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

void MmdbMap::set(std::string key, MmdbValue value) {
    for (Entry& entry : m_entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    m_entries.emplace_back(std::move(key), std::move(value));
}

// Skips the search that set makes, so a repeated key adds a second entry.
void MmdbMap::append(std::string key, MmdbValue value) {
    m_entries.emplace_back(std::move(key), std::move(value));
}

// The decoder fills the returned slot before it adds another entry.
MmdbValue& MmdbMap::appendSlot(std::string key) {
    return m_entries.emplace_back(std::move(key), MmdbValue()).second;
}

const MmdbValue* MmdbValue::find(std::string_view key) const {
    const MmdbMap* map = asMap();
    // A value that is not a map answers like a missing key.
    return map ? map->find(key) : nullptr;
}

}  // namespace tovrel
