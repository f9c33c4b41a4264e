/*
 * Folds, counts and trims UTF-8 text without a locale or a Unicode library. lowerCase decodes one-
 * and two-byte characters, passes them through lowerCodePoint and writes them back at the same
 * length, so byte offsets in the result match the input. Malformed input is copied, not rejected.
 */
#include "app/model/text_case.h"

namespace tovrel {
namespace {

// Where capitals and small letters alternate, the parity of the capital changes between ranges:
// 0x100 becomes 0x101, while 0x139 becomes 0x13A. 0xD7 is the multiplication sign and 0x3A2 is
// unassigned, so neither moves.
char32_t lowerCodePoint(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c < 0xC0) return c;
    if (c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x100 && c <= 0x137) return (c % 2 == 0) ? c + 1 : c;
    if (c >= 0x139 && c <= 0x148) return (c % 2 == 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return (c % 2 == 0) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c % 2 == 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    return c;
}

void appendTwoByteUtf8(std::string& out, char32_t c) {
    // Folding maps two-byte characters to two-byte characters, so no longer form is needed.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::string lowerCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            out += static_cast<char>(lowerCodePoint(b0));
            ++i;
            continue;
        }
        // Only two-byte sequences hold foldable letters; everything else is copied as is.
        if ((b0 & 0xE0) == 0xC0 && i + 1 < text.size() &&
            isContinuation(static_cast<unsigned char>(text[i + 1]))) {
            const auto b1 = static_cast<unsigned char>(text[i + 1]);
            // The bytes C3 89 give 0xC0 | 0x09 = 0xC9, which folds to 0xE9 and is written as C3
            // A9.
            const char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) | (b1 & 0x3F);
            if (c >= 0x80) {
                appendTwoByteUtf8(out, lowerCodePoint(c));
            } else {
                out.append(text.substr(i, 2));  // overlong form: not ours to repair
            }
            i += 2;
            continue;
        }
        // A longer sequence passes through here one byte at a time, as its continuation bytes
        // never look like a two-byte lead.
        out += text[i];
        ++i;
    }
    return out;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        if (!isContinuation(static_cast<unsigned char>(c))) ++count;
    }
    return count;
}

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The result views the caller's text, which must outlive it; all-space input gives an empty view.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace tovrel
