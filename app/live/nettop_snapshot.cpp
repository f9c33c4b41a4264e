#include "app/live/nettop_snapshot.h"

#include <charconv>
#include <string>

namespace tovrel {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSeparator(char c) { return c == ':' || c == '.'; }

std::string_view trim(std::string_view s) {
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && isSpace(s[begin])) ++begin;
    while (end > begin && isSpace(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

// Start of the run of digits that ends `s` (s.size() when `s` does not end in a digit).
size_t trailingDigitsStart(std::string_view s) {
    size_t t = s.size();
    while (t > 0 && isDigit(s[t - 1])) --t;
    return t;
}

// A decimal integer with an optional sign that fits 64 bits.
std::optional<int64_t> parseInteger(std::string_view s) {
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s[0] == '-') return std::nullopt;
    }
    int64_t value = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

bool allZeros(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

}  // namespace

std::optional<ConnectionMatch> matchConnection(std::string_view f) {
    if (f.size() < 5 || !(f.starts_with("tcp") || f.starts_with("udp")) ||
        (f[3] != '4' && f[3] != '6') || !isSpace(f[4])) {
        return std::nullopt;
    }
    size_t i = 5;
    while (i < f.size() && isSpace(f[i])) ++i;
    // After the greedy \s+ every token is non-space, so the rest holds no white space at all.
    const std::string_view r = f.substr(i);
    for (char c : r) {
        if (isSpace(c)) return std::nullopt;
    }
    // The end-anchored tail (\S+?)[:.](\d+)$ can only split at the separator before the
    // trailing digits.
    const size_t t = trailingDigitsStart(r);
    if (t == r.size() || t < 2 || !isSeparator(r[t - 1])) return std::nullopt;
    const size_t remoteEnd = t - 1;
    // The lazy group 2 takes the first separator that is followed by digits and "<->" and
    // leaves a non-empty remote address before the tail's separator.
    for (size_t sep = 1; sep < r.size(); ++sep) {
        if (!isSeparator(r[sep])) continue;
        size_t j = sep + 1;
        while (j < r.size() && isDigit(r[j])) ++j;
        if (j == sep + 1 || r.substr(j, 3) != "<->") continue;
        const size_t remoteBegin = j + 3;
        if (remoteBegin >= remoteEnd) return std::nullopt;  // later separators start later still
        return ConnectionMatch{r.substr(remoteBegin, remoteEnd - remoteBegin), r.substr(t)};
    }
    return std::nullopt;
}

std::optional<ProcessMatch> matchProcess(std::string_view f) {
    const size_t t = trailingDigitsStart(f);
    if (t == f.size() || t < 2 || f[t - 1] != '.') return std::nullopt;
    const std::string_view name = f.substr(0, t - 1);
    if (name.find_first_of("\n\r") != std::string_view::npos) return std::nullopt;
    return ProcessMatch{name, f.substr(t)};
}

LiveFlows parseSnapshot(std::string_view text, FlowCounters& counters, SnapshotCoverage coverage) {
    LiveFlows flows;
    std::string processName;
    int64_t pid = 0;
    std::string key;
    size_t lineStart = 0;
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        const size_t firstComma = line.find(',');
        const std::string_view first = trim(line.substr(0, firstComma));
        if (first.empty()) continue;

        const auto connection = matchConnection(first);
        if (!connection) {
            if (const auto process = matchProcess(first)) {
                processName = std::string(trim(process->name));
                pid = parseInteger(process->pid).value_or(0);
            }
            continue;
        }
        key.assign(std::to_string(pid));
        key.push_back('|');
        key.append(first);
        // A listed connection whose counters cannot be read keeps the counters last seen.
        if (firstComma == std::string_view::npos) {
            counters.keep(key);
            continue;
        }
        const size_t secondComma = line.find(',', firstComma + 1);
        if (secondComma == std::string_view::npos) {
            counters.keep(key);
            continue;
        }
        const size_t thirdComma = line.find(',', secondComma + 1);
        const auto bytesIn =
            parseInteger(trim(line.substr(firstComma + 1, secondComma - firstComma - 1)));
        const auto bytesOut = parseInteger(trim(line.substr(
            secondComma + 1, thirdComma == std::string_view::npos ? std::string_view::npos
                                                                  : thirdComma - secondComma - 1)));
        if (!bytesIn || !bytesOut) {
            counters.keep(key);
            continue;
        }
        if (connection->remote == "*" || allZeros(connection->remotePort)) continue;

        if (auto flow = counters.observe(key, {*bytesOut, *bytesIn}, processName, pid,
                                         connection->remote)) {
            flows.push_back(std::move(*flow));
        }
    }
    if (!counters.endSnapshot(coverage)) flows.clear();
    return flows;
}

}  // namespace tovrel
