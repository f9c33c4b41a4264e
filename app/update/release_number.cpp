/*
 * Cuts, checks and compares dotted version numbers as text, without converting them to integers.
 * isNewer accepts only what isDottedVersion accepts, so a text such as "1.0.3 (9)" has to go
 * through releaseNumber first, or the comparison is false.
 */
#include "app/update/release_number.h"

#include <algorithm>
#include <vector>

namespace tovrel {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The parts of a dotted version with their leading zeros gone, so that numbers of any length
// compare without overflowing: longer is larger, equal lengths compare as text.
std::vector<std::string_view> numbers(std::string_view version) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t dot = version.find('.');
        // Without a dot, substr takes the whole rest. One digit is kept below, so "007" becomes
        // "7" and "000" becomes "0", which equals a missing position.
        std::string_view part = version.substr(0, dot);
        while (part.size() > 1 && part.front() == '0') part.remove_prefix(1);
        parts.push_back(part);
        if (dot == std::string_view::npos) return parts;
        version.remove_prefix(dot + 1);
    }
}

int compareNumbers(std::string_view a, std::string_view b) {
    // Valid only without leading zeros: "10" beats "9" by length, while plain text order would put
    // it lower.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

}  // namespace

std::string releaseNumber(std::string_view versionText) {
    std::string_view rest = versionText;
    while (!rest.empty() && isSpace(rest.front())) rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && isDigit(rest[end])) ++end;
    if (end == 0) return std::string(versionText);
    // A dot is taken only with a digit after it: "1.2." gives "1.2", and "1.0.3b2" gives "1.0.3".
    while (end + 1 < rest.size() && rest[end] == '.' && isDigit(rest[end + 1])) {
        ++end;
        while (end < rest.size() && isDigit(rest[end])) ++end;
    }
    return std::string(rest.substr(0, end));
}

bool isDottedVersion(std::string_view text) {
    text = trimmed(text);
    if (text.empty() || !isDigit(text.front()) || !isDigit(text.back())) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isDigit(text[i])) continue;
        // Reading i + 1 stays in range because the last character is known to be a digit, so a dot
        // is never last. "1..2" fails here.
        if (text[i] != '.' || !isDigit(text[i + 1])) return false;
    }
    return true;
}

bool isNewer(std::string_view release, std::string_view current) {
    if (!isDottedVersion(release) || !isDottedVersion(current)) return false;
    const auto a = numbers(trimmed(release));
    const auto b = numbers(trimmed(current));
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        // "1.2" against "1.2.0" compares 0 with 0 at the third position and ends as not newer.
        const std::string_view x = i < a.size() ? a[i] : "0";
        const std::string_view y = i < b.size() ? b[i] : "0";
        if (const int order = compareNumbers(x, y); order != 0) return order > 0;
    }
    return false;
}

}  // namespace tovrel
