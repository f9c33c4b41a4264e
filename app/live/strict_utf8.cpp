/*
 * Scans the bytes once from the front, taking one whole sequence per step. The lead byte fixes the
 * sequence length and the range allowed for the second byte, and the first violation ends the scan
 * with false. Empty input passes.
 */
#include "app/live/strict_utf8.h"

namespace tovrel {

bool isStrictUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80;  // bounds of the second byte rule out overlongs and surrogates
        unsigned char high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            // E0 A0 80 is U+0800, the first value that needs three bytes, so a second byte below
            // A0 would be overlong. ED A0 80 would be U+D800, the first surrogate.
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // Must come before p[1] is read: a sequence cut off by the end of the view would otherwise
        // be read past it.
        if (static_cast<size_t>(end - p) < length) return false;
        if (p[1] < low || p[1] > high) return false;
        for (size_t i = 2; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
        }
        p += length;
    }
    return true;
}

}  // namespace tovrel
