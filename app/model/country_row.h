#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/model/country_totals.h"

namespace tovrel {

// One row of the country table.
struct CountryRow {
    std::string code;
    std::string name;         // display name, or the code when it has none
    bool homeRegion = false;  // the home country or an EEA country
    int64_t sent = 0;
    int64_t received = 0;
    double outRate = 0.0;
    double inRate = 0.0;
    std::vector<std::string> apps;  // display names, by lower-case name
    bool dimmed = false;            // a selection is active and none of the traffic is its

    bool operator==(const CountryRow&) const = default;
};

enum class CountryColumn { country, sent, received, sending, receiving, apps };

// The table's sort: no column is the initial order (abroad first, then by bytes sent).
struct CountrySort {
    std::optional<CountryColumn> column;
    bool descending = true;

    bool operator==(const CountrySort&) const = default;

    // A new column starts in its default direction (ascending for country, descending for the
    // rest); a second tap reverses it; a third returns to the initial sort.
    CountrySort tap(CountryColumn tapped) const;
};

// The display name of an app id: the caller maps the ids of the records on screen to their
// names and returns any other id unchanged.
using AppNameOf = std::function<std::string(const std::string& appId)>;

// One row per group, in group order. The groups are those of the map's grouping step for the
// view the lists use; destinations it could not group get no row.
std::vector<CountryRow> countryRows(const AppNameOf& nameOf,
                                    const std::vector<CountryTotals>& groups);

// Dimmed rows last whatever the sort; rows that compare equal by code.
std::vector<CountryRow> sortCountryRows(std::vector<CountryRow> rows, const CountrySort& sort);

}  // namespace tovrel
