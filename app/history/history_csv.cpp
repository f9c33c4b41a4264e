/*
 * Writes history rows as CSV text, with times put together from their calendar parts in UTC. Texts
 * from a row go through csvField, while numbers, times and the yes/no column are written directly.
 * The loop emits its values in the order of the header, so a new column has to be added in both
 * places.
 */
#include "app/history/history_csv.h"

#include <chrono>
#include <cstdio>

#include "app/history/csv_field.h"
#include "app/model/traffic_labels.h"
#include "core/dimensions/eea_countries.h"

namespace tovrel {

namespace {

// "2025-03-14T09:26:00.000Z".
std::string utcIso(int64_t ms) {
    using namespace std::chrono;
    const sys_time<milliseconds> time{milliseconds(ms)};
    // `floor` rounds towards the earlier day, so the clock is not negative even before 1970: -1 ms
    // becomes 23:59:59.999 on 31 December 1969.
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> clock{time - day};
    char text[40];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
        static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return text;
}

}  // namespace

std::string historyCsv(const std::vector<HistoryRow>& rows) {
    std::string text =
        "started,span_seconds,app,server_country,operator,operator_country,in_home_region,"
        "bytes_out,bytes_in\n";
    for (const HistoryRow& row : rows) {
        const TrafficDestination& destination = row.destination;
        // Local and unknown servers have no country to name, so their column is left empty.
        const bool located = destination.serverCc != kLocalCc && destination.serverCc != kUnknownCc;
        text += utcIso(row.start);
        text += ',';
        text += std::to_string(row.spanMs / 1000);
        text += ',';
        text += csvField(row.appName);
        text += ',';
        text += located ? csvField(destination.serverCc) : std::string();
        text += ',';
        text += csvField(destination.operatorName);
        text += ',';
        text += destination.operatorCc ? csvField(*destination.operatorCc) : std::string();
        text += ',';
        // Without an operator country the answer is not known, so the column stays empty instead
        // of saying "no".
        if (destination.operatorCc) text += isEeaCountry(*destination.operatorCc) ? "yes" : "no";
        text += ',';
        text += std::to_string(row.sent);
        text += ',';
        text += std::to_string(row.received);
        text += '\n';
    }
    return text;
}

}  // namespace tovrel
