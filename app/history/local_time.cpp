#include "app/history/local_time.h"

#include <ctime>

namespace tovrel {

namespace {

// Seconds rounded towards minus infinity, so times before the epoch stay in their own second.
std::time_t floorSeconds(int64_t ms) {
    int64_t seconds = ms / 1000;
    if (ms % 1000 < 0) --seconds;
    return static_cast<std::time_t>(seconds);
}

std::tm localParts(int64_t ms) {
    const std::time_t seconds = floorSeconds(ms);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

}  // namespace

std::string localIsoSeconds(int64_t ms) {
    const std::tm parts = localParts(ms);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return std::string(text, length);
}

std::vector<int64_t> localDayStarts(int64_t nowMs, int days) {
    std::vector<int64_t> starts;
    if (days <= 0) return starts;
    const std::tm today = localParts(nowMs);
    starts.reserve(static_cast<std::size_t>(days));
    for (int back = days - 1; back >= 0; --back) {
        std::tm midnight{};
        midnight.tm_year = today.tm_year;
        midnight.tm_mon = today.tm_mon;
        midnight.tm_mday = today.tm_mday - back;  // mktime carries this into months and years
        midnight.tm_isdst = -1;                   // let the zone decide for that date
        starts.push_back(static_cast<int64_t>(std::mktime(&midnight)) * 1000);
    }
    return starts;
}

}  // namespace tovrel
