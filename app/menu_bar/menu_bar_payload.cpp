/*
 * Builds the JSON that the menu-bar item draws from the live list, the summary and the theme.
 * menuBarPayload assembles it: it picks the busiest apps, gives each its own bars and chip, and
 * adds the bars of the whole computer, the split by jurisdiction and the theme colours. Amounts
 * for drawing are turned into fractions here, so the receiver needs no byte counts. Nothing is
 * kept between calls.
 */
#include "app/menu_bar/menu_bar_payload.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/menu_bar/menu_bar_sentence.h"
#include "app/ui/values/jurisdiction_colour.h"
#include "app/ui/values/sent_to_chip.h"
#include "core/dimensions/eea_countries.h"

namespace tovrel {
namespace {

// Limits only the app rows; the balance bars still count every app in the list.
constexpr std::size_t kBusiestApps = 3;

// Records from the history have empty home and external bars, so a missing slot reads as no
// traffic.
int64_t slotOf(const std::vector<int64_t>& slots, std::size_t i) {
    return i < slots.size() ? slots[i] : 0;
}

// A scale of zero means there is nothing to draw. Dividing anyway would give NaN, which the JSON
// library writes as null.
double over(int64_t part, int64_t scale) {
    return scale == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(scale);
}

Argb chipColour(const std::optional<SentToChip>& chip, const TovrelTheme& theme) {
    if (!chip) return theme.textDim;
    switch (chip->kind) {
        case ChipKind::local:
            return theme.local;
        case ChipKind::home:
            return theme.home;
        case ChipKind::external:
            return theme.external;
        case ChipKind::mixed:
            return theme.mixed;
    }
    // Reached only if `kind` holds a value outside the enumerators.
    return theme.textDim;
}

}  // namespace

// Adds up the slots of all apps before scaling. If the tallest slot has home 30 and external 70,
// the scale is 100, and a slot with 10 and 10 becomes 0.1 and 0.1.
nlohmann::ordered_json balanceBars(const std::vector<AppTraffic>& liveList) {
    std::array<int64_t, kBarSlots> home{};
    std::array<int64_t, kBarSlots> external{};
    std::array<CountryBytes, kBarSlots> countries;
    for (const AppTraffic& app : liveList) {
        for (std::size_t i = 0; i < kBarSlots; ++i) {
            home[i] += slotOf(app.homeBars, i);
            external[i] += slotOf(app.externalBars, i);
            if (i < app.abroadBars.size()) {
                for (const auto& [country, bytes] : app.abroadBars[i])
                    countries[i][country] += bytes;
            }
        }
    }
    int64_t scale = 0;
    // The scale is the largest sum of the two parts, so a stacked bar cannot exceed 1; bars()
    // scales by the largest single value instead.
    for (std::size_t i = 0; i < kBarSlots; ++i) scale = std::max(scale, home[i] + external[i]);

    nlohmann::ordered_json slots = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < kBarSlots; ++i) {
        const int64_t total = home[i] + external[i];
        // Countries are judged on their sum over all apps: two apps with 30 bytes each to one
        // country dominate a slot of 100, since 120 > 100. Exactly half is not enough.
        const bool dominated = total >= 1 && std::any_of(countries[i].begin(), countries[i].end(),
                                                         [total](const auto& entry) {
                                                             return entry.second * 2 > total;
                                                         });
        slots.push_back({{"home", over(home[i], scale)},
                         {"external", over(external[i], scale)},
                         {"dominated", dominated}});
    }
    return slots;
}

// Both directions share the scale so that they can be compared: if the largest value is 80, a slot
// with 40 out and 80 in becomes 0.5 and 1.
nlohmann::ordered_json bars(const AppTraffic& app) {
    int64_t scale = 0;
    for (std::size_t i = 0; i < kBarSlots; ++i) {
        scale = std::max({scale, slotOf(app.sentBars, i), slotOf(app.receivedBars, i)});
    }
    nlohmann::ordered_json slots = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < kBarSlots; ++i) {
        slots.push_back({{"out", over(slotOf(app.sentBars, i), scale)},
                         {"in", over(slotOf(app.receivedBars, i), scale)}});
    }
    return slots;
}

// Fractions are shares of summary.sent(). With 100 sent, of which 60 EEA, 30 US and 10 unmapped,
// the entries are 0.6, 0.3 and 0.1, and "other" gets none.
nlohmann::ordered_json split(const Summary& summary, const TovrelTheme& theme) {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    const int64_t total = summary.sent();
    if (total < 1) return entries;
    const std::array<std::pair<int64_t, Argb>, 4> classes{{
        {summary.eeaSent, theme.home},
        {summary.usSent, theme.us},
        {summary.otherSent, theme.other},
        {summary.unmappedSent, theme.unmapped},
    }};
    for (const auto& [bytes, colour] : classes) {
        if (bytes > 0) entries.push_back({{"fraction", over(bytes, total)}, {"argb", colour}});
    }
    return entries;
}

MenuBarPayload menuBarPayload(const std::set<std::string>& blockedIds,
                              const std::optional<LatestSend>& latest,
                              const std::vector<AppTraffic>& liveList, const Summary& summary,
                              const TovrelTheme& theme, MapView view) {
    // Pointers let the apps be ranked without copying their records or reordering `liveList`.
    std::vector<const AppTraffic*> busiest;
    busiest.reserve(liveList.size());
    for (const AppTraffic& app : liveList) busiest.push_back(&app);
    std::sort(busiest.begin(), busiest.end(), [](const AppTraffic* a, const AppTraffic* b) {
        if (a->rate != b->rate) return a->rate > b->rate;
        return a->app.name < b->app.name;
    });
    // The check matters: with fewer apps than the limit, resize would append null pointers, which
    // the loop below would dereference.
    if (busiest.size() > kBusiestApps) busiest.resize(kBusiestApps);

    nlohmann::ordered_json apps = nlohmann::ordered_json::array();
    for (const AppTraffic* app : busiest) {
        // Without a chip the entry still has both chip keys, with an empty label and the dim text
        // colour.
        const std::optional<SentToChip> chip = SentToChip::of(*app, view);
        apps.push_back({{"name", app->app.name},
                        {"chip", chip ? chip->label : std::string()},
                        {"chipArgb", chipColour(chip, theme)},
                        {"blocked", blockedIds.contains(app->app.id)},
                        {"bars", bars(*app)}});
    }

    // A view into `latest`, which outlives its use here. It is empty both when nothing was sent
    // and when the operator's country is unknown; countryLine() tells those two apart in the text.
    const std::optional<std::string_view> latestCc =
        latest && latest->operatorCc ? std::optional<std::string_view>(*latest->operatorCc)
                                     : std::nullopt;
    // ordered_json keeps insertion order, so the order of these assignments is the key order in
    // the output.
    MenuBarPayload payload = nlohmann::ordered_json::object();
    payload["latestCountry"] = latest ? latest->countryLine() : std::string();
    payload["latestOperator"] = latest ? latest->operatorName : std::string();
    payload["latestArgb"] = jurisdictionColour(latestCc, theme);
    payload["sentence"] = menuBarSentence(summary);
    payload["bars"] = balanceBars(liveList);
    payload["split"] = split(summary, theme);
    payload["apps"] = std::move(apps);
    payload["accentOut"] = theme.accentOut;
    payload["accentIn"] = theme.accentIn;
    payload["homeArgb"] = theme.home;
    payload["externalArgb"] = theme.external;
    payload["mixedArgb"] = theme.mixed;
    payload["blockedArgb"] = theme.blocked;
    payload["surface"] = theme.surface;
    payload["surfaceRaised"] = theme.surfaceRaised;
    payload["border"] = theme.border;
    payload["textStrong"] = theme.textStrong;
    payload["textDim"] = theme.textDim;
    payload["textFaint"] = theme.textFaint;
    payload["controlBorder"] = theme.controlBorder;
    return payload;
}

}  // namespace tovrel
