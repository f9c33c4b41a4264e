/*
 * Gives each period its menu text and its length through two switches over the enum; neither has a
 * default case, so a compiler can warn when a new period is not handled.
 */
#include "app/history/period.h"

namespace tovrel {

namespace {

constexpr int64_t kMinuteMs = 60'000;
constexpr int64_t kHourMs = 60 * kMinuteMs;
// A fixed 86,400,000 ms, not a calendar day, so daylight-saving changes do not alter a period's
// length.
constexpr int64_t kDayMs = 24 * kHourMs;

}  // namespace

std::string_view label(Period period) {
    switch (period) {
        case Period::all:
            return "Show All";
        case Period::days30:
            return "Last 30 Days";
        case Period::week:
            return "Last Week";
        case Period::days3:
            return "Last 3 Days";
        case Period::hours24:
            return "Last 24 Hours";
        case Period::hours5:
            return "Last 5 Hours";
        case Period::hour:
            return "Last Hour";
        case Period::minutes10:
            return "Last 10 Minutes";
        case Period::minutes2:
            return "Last 2 Minutes";
    }
    return "";
}

std::optional<int64_t> duration(Period period) {
    switch (period) {
        case Period::all:
            return std::nullopt;
        case Period::days30:
            // This is 2,592,000,000 ms, more than 32 bits can hold signed, hence the int64_t
            // constants.
            return 30 * kDayMs;
        case Period::week:
            return 7 * kDayMs;
        case Period::days3:
            return 3 * kDayMs;
        case Period::hours24:
            return kDayMs;
        case Period::hours5:
            return 5 * kHourMs;
        case Period::hour:
            return kHourMs;
        case Period::minutes10:
            return 10 * kMinuteMs;
        case Period::minutes2:
            return 2 * kMinuteMs;
    }
    // A value outside the enum is treated like `all`, as having no length.
    return std::nullopt;
}

}  // namespace tovrel
