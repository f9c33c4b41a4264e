/*
 * Narrows a list of app records by search text and by the filter's choice. searchAndFilter splits
 * the text into terms, classes each by its length, and keeps the records that pass the filter and
 * match every term. Different terms may match different parts of a record, one the app name and
 * another a destination. Record texts are put in lower case for each comparison, because the terms
 * already are.
 */
#include "app/model/traffic_search.h"

#include <algorithm>

#include "app/model/country_of.h"
#include "app/model/saturating.h"
#include "app/model/text_case.h"
#include "core/dimensions/country_names.h"
#include "core/dimensions/eea_countries.h"

namespace tovrel {
namespace {

struct Term {
    // In lower case and not empty, as searchTerms returns it.
    std::string text;
    bool prefixOnly;  // one or two characters
    bool isCode;      // exactly two characters
};

bool termMatches(const Term& term, std::string_view lowerText) {
    if (lowerText.empty()) return false;
    // "de" finds "denmark" but not "sweden", while "den" finds both.
    return term.prefixOnly ? lowerText.starts_with(term.text)
                           : lowerText.find(term.text) != std::string_view::npos;
}

bool destinationMatches(const Term& term, const TrafficDestination& d) {
    if (term.isCode && (term.text == lowerCase(d.serverCc) ||
                        (d.operatorCc && term.text == lowerCase(*d.operatorCc)))) {
        return true;
    }
    if (termMatches(term, lowerCase(d.operatorName))) return true;
    if (termMatches(term, lowerCase(countryName(d.serverCc)))) return true;
    return d.operatorCc && termMatches(term, lowerCase(countryName(*d.operatorCc)));
}

bool recordMatches(const Term& term, const AppTraffic& record) {
    if (termMatches(term, lowerCase(record.app.name))) return true;
    return std::any_of(
        record.destinations.begin(), record.destinations.end(), [&](const auto& entry) {
            // Destinations without traffic cannot make a record match, just as they do not count
            // in passesFilter.
            return entry.second.total() >= 1 && destinationMatches(term, entry.first);
        });
}

bool passesFilter(const AppTraffic& record, const TrafficFilter& filter, MapView view) {
    // The floor applies to the record's overall sent and received bytes, not to the share that
    // falls within the chosen scope.
    if (saturatingAdd(record.sent, record.received) < threshold(filter.floor)) return false;
    if (filter.scope == DestinationScope::any) return true;

    int unattributed = 0;
    int attributed = 0;
    int outside = 0;
    for (const auto& [destination, bytes] : record.destinations) {
        if (bytes.total() <= 0) continue;
        const auto country = countryOf(destination, view);
        // Kept out of `attributed`, so traffic without a country neither satisfies nor spoils
        // eeaOnly.
        if (!country) {
            ++unattributed;
            continue;
        }
        ++attributed;
        if (!isEeaCountry(*country)) ++outside;
    }
    switch (filter.scope) {
        case DestinationScope::any:
            return true;
        case DestinationScope::outsideEea:
            return outside >= 1;
        case DestinationScope::eeaOnly:
            // Without the first test, a record with only unattributed traffic would pass. Two EEA
            // destinations plus one without a country give attributed 2, outside 0, unattributed
            // 1, which passes both this scope and `unattributed`.
            return attributed >= 1 && outside == 0;
        case DestinationScope::unattributed:
            return unattributed >= 1;
    }
    return true;
}

}  // namespace

std::vector<std::string> searchTerms(std::string_view text) {
    const std::string lower = lowerCase(trimmed(text));
    std::vector<std::string> terms;
    std::size_t i = 0;
    while (i < lower.size()) {
        while (i < lower.size() && isAsciiSpace(lower[i])) ++i;
        std::size_t end = i;
        while (end < lower.size() && !isAsciiSpace(lower[end])) ++end;
        // An empty term would match every text that is not empty, so none is stored.
        if (end > i) terms.emplace_back(lower.substr(i, end - i));
        i = end;
    }
    return terms;
}

TrafficList searchAndFilter(const TrafficList& list, std::string_view text,
                            const TrafficFilter& filter, MapView view) {
    std::vector<Term> terms;
    for (auto& piece : searchTerms(text)) {
        // Measured before `piece` is moved from. "d" becomes prefixOnly, "de" prefixOnly and
        // isCode, "den" neither.
        const std::size_t length = characterCount(piece);
        terms.push_back({std::move(piece), length <= 2, length == 2});
    }
    // A null list also comes back as it is, so the loop below has a list to read.
    if (!list || (terms.empty() && filter.isEmpty())) return list;

    auto kept = std::make_shared<std::vector<AppTraffic>>();
    for (const auto& record : *list) {
        if (!passesFilter(record, filter, view)) continue;
        // True when there are no terms, which leaves the decision to the filter alone.
        const bool matchesAll = std::all_of(terms.begin(), terms.end(), [&](const Term& term) {
            return recordMatches(term, record);
        });
        if (matchesAll) kept->push_back(record);
    }
    return kept;
}

}  // namespace tovrel
