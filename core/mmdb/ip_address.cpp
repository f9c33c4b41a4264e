/*
 * Turns address text into bytes in network order, or into nothing when the text is malformed. A
 * colon anywhere in the text selects the IPv6 parser, otherwise the dotted-quad parser runs. The
 * IPv6 parser hands a trailing dotted quad to the IPv4 one, so both share the same rules for
 * decimal parts. Both must consume the text to its end, and a failed parse may leave some output
 * bytes written, which is why the caller drops the whole address.
 */
#include "core/mmdb/ip_address.h"

#include <algorithm>

namespace tovrel {
namespace {

bool parseV4(std::string_view text, uint8_t* out) {
    int part = 0;
    size_t i = 0;
    while (part < 4) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
        size_t start = i;
        int value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + (text[i] - '0');
            // Checked after each digit, so a long run of digits fails before value can overflow.
            if (value > 255) return false;
            ++i;
        }
        // "01" could be read as octal by other parsers; refuse the ambiguity.
        if (i - start > 1 && text[start] == '0') return false;
        out[part++] = static_cast<uint8_t>(value);
        if (part < 4) {
            if (i >= text.size() || text[i] != '.') return false;
            ++i;
        }
    }
    return i == text.size();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Groups before "::" collect in head and those after it in tail, because the length of the gap is
// known only at the end.
bool parseV6(std::string_view text, uint8_t* out) {
    std::array<uint16_t, 8> head{};
    std::array<uint16_t, 8> tail{};
    int headCount = 0;
    int tailCount = 0;
    bool sawGap = false;
    size_t i = 0;
    if (text.substr(0, 2) == "::") {
        sawGap = true;
        i = 2;
        if (i == text.size()) {
            std::fill(out, out + 16, uint8_t{0});
            return true;
        }
    } else if (!text.empty() && text[0] == ':') {
        return false;
    }
    auto groups = [&]() -> int { return headCount + tailCount; };
    auto push = [&](uint16_t group) {
        if (sawGap) {
            tail[static_cast<size_t>(tailCount++)] = group;
        } else {
            head[static_cast<size_t>(headCount++)] = group;
        }
    };
    while (i < text.size()) {
        size_t start = i;
        int value = 0;
        while (i < text.size() && hexDigit(text[i]) >= 0 && i - start < 4) {
            value = value * 16 + hexDigit(text[i]);
            ++i;
        }
        if (i < text.size() && text[i] == '.') {
            // A dotted quad takes the last 32 bits.
            if (groups() > 6) return false;
            uint8_t v4[4];
            // Parsing restarts at start: the loop above has already taken the quad's first part as
            // hex digits.
            if (!parseV4(text.substr(start), v4)) return false;
            push(static_cast<uint16_t>(v4[0] << 8 | v4[1]));
            push(static_cast<uint16_t>(v4[2] << 8 | v4[3]));
            i = text.size();
            break;
        }
        // The group limit also keeps push inside its eight-element arrays. A fifth hex digit in a
        // group is left unread and fails the colon test below.
        if (i == start || groups() >= 8) return false;
        push(static_cast<uint16_t>(value));
        if (i == text.size()) break;
        if (text[i] != ':') return false;
        ++i;
        if (i < text.size() && text[i] == ':') {
            if (sawGap) return false;
            sawGap = true;
            ++i;
            if (i == text.size()) break;
        } else if (i == text.size()) {
            return false;  // a trailing single colon
        }
    }
    // A gap must stand for at least one zero group, so eight written groups plus "::" are refused.
    if (sawGap ? groups() > 7 : groups() != 8) return false;
    std::array<uint16_t, 8> all{};
    for (int g = 0; g < headCount; ++g) all[static_cast<size_t>(g)] = head[static_cast<size_t>(g)];
    for (int g = 0; g < tailCount; ++g) {
        // The tail is aligned to the end: "2001:db8::1" has one tail group, which lands at index
        // 7, and indexes 2 to 6 stay zero.
        all[static_cast<size_t>(8 - tailCount + g)] = tail[static_cast<size_t>(g)];
    }
    for (size_t g = 0; g < 8; ++g) {
        out[2 * g] = static_cast<uint8_t>(all[g] >> 8);
        out[2 * g + 1] = static_cast<uint8_t>(all[g] & 0xFF);
    }
    return true;
}

}  // namespace

std::optional<IpAddress> parseIpAddress(std::string_view text) {
    IpAddress address;
    if (text.find(':') == std::string_view::npos) {
        if (!parseV4(text, address.bytes.data())) return std::nullopt;
        address.size = 4;
        return address;
    }
    if (!parseV6(text, address.bytes.data())) return std::nullopt;
    address.size = 16;
    return address;
}

}  // namespace tovrel
