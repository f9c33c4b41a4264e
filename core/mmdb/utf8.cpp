/*
 * Checks that a text is well-formed UTF-8 in one forward pass, stepping over ASCII eight bytes at
 * a time and decoding each longer sequence to test its value; an empty text is valid.
 */
#include "core/mmdb/utf8.h"

#include <cstdint>
#include <cstring>

namespace tovrel {

bool isValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        // Texts are mostly ASCII: skip eight bytes at a time while no high bit is set.
        while (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if (word & 0x8080808080808080ull) break;
            p += 8;
        }
        if (p == end) break;
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        uint32_t min;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = c & 0x07u;
        } else {
            return false;
        }
        // The lead byte and all its extra bytes must fit before the end, so p[k] below never reads
        // past the text.
        if (end - p <= extra) return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = p[k];
            if ((next & 0xC0) != 0x80) return false;
            cp = cp << 6 | (next & 0x3Fu);
        }
        // The decoded value catches what the bit patterns let through: C0 AF gives 0x2F, below the
        // two-byte minimum 0x80, and ED A0 80 gives the surrogate 0xD800.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p += extra + 1;
    }
    return true;
}

}  // namespace tovrel
