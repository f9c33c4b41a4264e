#include "app/history/country_table_csv.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/history/csv_field.h"

namespace tovrel {

namespace {

// Halves away from zero. Rates come from counters, so a rate that is not a finite number is
// written as 0 rather than as whatever the conversion of NaN would give.
std::string roundedRate(double bytesPerSecond) {
    if (!std::isfinite(bytesPerSecond)) return "0";
    constexpr double kLimit = 9.2e18;  // below INT64_MAX, where llround is defined
    return std::to_string(std::llround(std::clamp(bytesPerSecond, -kLimit, kLimit)));
}

const char* yesNo(bool value) { return value ? "yes" : "no"; }

}  // namespace

std::string countryTableCsv(const std::vector<CountryRow>& rows, MapView view) {
    std::string text = view == MapView::location ? "server_country" : "operator_country";
    text +=
        ",country_name,in_home_region,bytes_out,bytes_in,bytes_out_per_second,"
        "bytes_in_per_second,apps,dimmed\n";
    for (const CountryRow& row : rows) {
        std::string apps;
        for (const std::string& app : row.apps) {
            if (!apps.empty()) apps += "; ";
            apps += app;
        }
        text += csvField(row.code);
        text += ',';
        text += csvField(row.name);
        text += ',';
        text += yesNo(row.homeRegion);
        text += ',';
        text += std::to_string(row.sent);
        text += ',';
        text += std::to_string(row.received);
        text += ',';
        text += roundedRate(row.outRate);
        text += ',';
        text += roundedRate(row.inRate);
        text += ',';
        text += csvField(apps);
        text += ',';
        text += yesNo(row.dimmed);
        text += '\n';
    }
    return text;
}

}  // namespace tovrel
