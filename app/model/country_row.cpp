/*
 * Turns the map's country groups into table rows and orders them. countryRows resolves names and
 * sorts the apps inside each row but keeps the group order; sortCountryRows then orders the rows
 * by a CountrySort, which tap() advances on each click of a column.
 */
#include "app/model/country_row.h"

#include <algorithm>

#include "app/model/text_case.h"
#include "core/dimensions/country_names.h"

namespace tovrel {
namespace {

bool defaultDescending(CountryColumn column) { return column != CountryColumn::country; }

// Negative, zero or positive, as the ascending order of the column has it.
template <typename T>
int compareValues(const T& a, const T& b) {
    if (a < b) return -1;
    if (b < a) return 1;
    return 0;
}

// Compares in ascending order only; the caller reverses the sign for a descending sort.
int compareColumn(const CountryRow& a, const CountryRow& b, CountryColumn column) {
    switch (column) {
        case CountryColumn::country:
            // Names that differ only in case count as equal, which leaves the decision to the
            // country code.
            return compareValues(lowerCase(a.name), lowerCase(b.name));
        case CountryColumn::sent:
            return compareValues(a.sent, b.sent);
        case CountryColumn::received:
            return compareValues(a.received, b.received);
        case CountryColumn::sending:
            return compareValues(a.outRate, b.outRate);
        case CountryColumn::receiving:
            return compareValues(a.inRate, b.inRate);
        // Compares how many apps there are, not their names.
        case CountryColumn::apps:
            return compareValues(a.apps.size(), b.apps.size());
    }
    return 0;
}

}  // namespace

// Tapping "sent" from the initial sort gives descending, then ascending, then the initial sort
// again; "country" starts with ascending. A direction equal to the default means the column has
// been tapped once so far.
CountrySort CountrySort::tap(CountryColumn tapped) const {
    if (column != tapped) return {tapped, defaultDescending(tapped)};
    if (descending == defaultDescending(tapped)) return {tapped, !descending};
    return {};
}

std::vector<CountryRow> countryRows(const AppNameOf& nameOf,
                                    const std::vector<CountryTotals>& groups) {
    std::vector<CountryRow> rows;
    rows.reserve(groups.size());
    for (const auto& group : groups) {
        CountryRow row;
        row.code = group.code;
        row.name = countryName(group.code);
        row.homeRegion = group.kind != NodeKind::foreign;
        row.sent = group.sent;
        row.received = group.received;
        row.outRate = group.outRate;
        row.inRate = group.inRate;
        row.dimmed = !group.highlighted;

        std::vector<std::pair<std::string, std::string>> apps;  // lower-case key, name
        for (const auto& id : group.apps) {
            std::string name = nameOf ? nameOf(id) : id;
            // std::move only casts here; the name is moved from when the pair is built, after
            // lowerCase has already made the key from it.
            apps.emplace_back(lowerCase(name), std::move(name));
        }
        // The stored keys spare lower-casing in every comparison. Apps with equal keys keep the
        // order of the group.
        std::stable_sort(apps.begin(), apps.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& app : apps) row.apps.push_back(std::move(app.second));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<CountryRow> sortCountryRows(std::vector<CountryRow> rows, const CountrySort& sort) {
    const auto before = [&sort](const CountryRow& a, const CountryRow& b) {
        // Decided before the sort direction comes in, so that reversing a column cannot bring
        // dimmed rows to the top.
        if (a.dimmed != b.dimmed) return !a.dimmed;
        int order = 0;
        if (!sort.column) {
            if (a.homeRegion != b.homeRegion) return !a.homeRegion;
            // The arguments are swapped to put larger amounts first.
            order = compareValues(b.sent, a.sent);
        } else {
            order = compareColumn(a, b, *sort.column);
            // Only the column's order is reversed; ties still go by ascending code. For 2 and 5
            // apps the comparison gives -1, reversed to 1, so the row with 5 comes first.
            if (sort.descending) order = -order;
        }
        if (order != 0) return order < 0;
        return a.code < b.code;
    };
    std::stable_sort(rows.begin(), rows.end(), before);
    return rows;
}

}  // namespace tovrel
