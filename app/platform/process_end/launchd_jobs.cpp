/*
 * Walks the text line by line in two states: it skips up to the line that opens the services
 * block, then turns rows into map entries until a line that holds just a closing brace. A row that
 * fails the pattern or the number parse is passed over and the scan goes on.
 */
#include "app/platform/process_end/launchd_jobs.h"

#include <charconv>
#include <regex>
#include <string>

namespace tovrel {
namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\f\v";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::map<int64_t, std::string> launchdJobs(std::string_view text) {
    // The row "412 - com.example.job" gives 412 and com.example.job; the lazy second group leaves
    // trailing blanks out of the label.
    static const std::regex kRow(R"(^\s*(\d+)\s+\S+\s+(\S.*?)\s*$)");
    std::map<int64_t, std::string> jobs;
    bool inServices = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack a newline; the rest then becomes empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const std::string_view bare = trimmed(line);
        if (!inServices) {
            inServices = bare == "services = {";
            continue;
        }
        if (bare == "}") break;
        const std::string row(line);
        std::smatch match;
        if (!std::regex_match(row, match, kRow)) continue;
        int64_t pid = 0;
        const std::string digits = match[1].str();
        const auto [rest, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (error != std::errc{} || rest != digits.data() + digits.size() || pid <= 1) continue;
        jobs[pid] = match[2].str();
    }
    return jobs;
}

}  // namespace tovrel
