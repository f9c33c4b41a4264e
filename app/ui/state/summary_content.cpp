/*
 * Turns a traffic summary into the finished texts and proportions of the summary pane.
 * summaryContent fills the headings and rates first, then runs one table of jurisdiction classes
 * through both the split bar and the legend, and ends with the operator lines. A selection label,
 * when given, is worked into the headings.
 */
#include "app/ui/state/summary_content.h"

#include "app/model/text_case.h"
#include "app/model/traffic_labels.h"
#include "app/ui/state/history_strip_text.h"
#include "app/ui/values/byte_format.h"
#include "core/dimensions/eea_countries.h"

namespace tovrel {
namespace {

// The divisor that turns the live byte counts into bytes per second.
constexpr int64_t kLiveWindowSeconds = 5;

struct ClassTotals {
    JurisdictionClass cls;
    const char* label;
    int64_t sent;
    int64_t received;
};

// Without amounts the figure is the class's sent bytes as a share of `moved`; its received bytes
// play no part in it.
std::string legendFigure(const ClassTotals& totals, int64_t moved, bool showAmounts) {
    if (!showAmounts) return sharePercent(totals.sent, moved);
    return formatBytes(totals.sent) + " ↑  " + formatBytes(totals.received) + " ↓";
}

// An operator without a country code gets the unknown code and the plain look. The EEA test runs
// only when a code exists.
OperatorLine operatorLine(const OperatorTotal& total) {
    OperatorLine line;
    line.name = total.operatorName;
    line.sent = formatBytes(total.sent);
    if (!total.operatorCc) {
        line.code = std::string(kUnknownCc);
        line.look = ChipLook::none;
    } else {
        line.code = *total.operatorCc;
        line.look = isEeaCountry(*total.operatorCc) ? ChipLook::home : ChipLook::external;
    }
    return line;
}

}  // namespace

// Whole-number division drops the remainder: 12003 bytes over the window give 2400 per second, and
// fewer than 5 bytes give 0.
std::string liveRateText(int64_t liveBytes) {
    return formatBytes(liveBytes / kLiveWindowSeconds) + "/s";
}

SummaryContent summaryContent(const Summary& summary, Period period,
                              const std::optional<HistoryRange>& range,
                              const std::optional<std::string>& selectionLabel, bool showAmounts) {
    SummaryContent c;
    c.rightNowHeading = selectionLabel ? "Right now · " + *selectionLabel : "Right now";
    c.outRate = liveRateText(summary.liveSent);
    c.inRate = liveRateText(summary.liveReceived);
    c.whereHeading =
        selectionLabel ? "Where " + *selectionLabel + "'s data went" : "Where your data went";
    // All history reads as the strip's sentence names it; "show all" is the menu's command.
    std::string span = lowerCase(label(period));
    // A picked range takes precedence over the period, even when the period is `all`.
    if (range) {
        span = rangePhrase(*range);
    } else if (period == Period::all) {
        span = "all history";
    }
    c.subLine = "by operator jurisdiction, " + span;
    c.total = formatBytes(summary.sent());

    // The bar's order; the legend lists the first three always, the last two when they moved
    // anything.
    const ClassTotals classes[] = {
        {JurisdictionClass::eea, "EEA-based operators", summary.eeaSent, summary.eeaReceived},
        {JurisdictionClass::us, "US-based operators", summary.usSent, summary.usReceived},
        {JurisdictionClass::other, "Other", summary.otherSent, summary.otherReceived},
        {JurisdictionClass::local, "Never left this computer", summary.localSent,
         summary.localReceived},
        {JurisdictionClass::unmapped, "Unmapped", summary.unmappedSent, summary.unmappedReceived},
    };

    const int64_t moved = summary.moved();
    // Keeps the division below from dividing by zero. With nothing moved the split stays empty.
    if (moved > 0) {
        double start = 0;
        for (const ClassTotals& totals : classes) {
            // A class that sent nothing gets no segment, though it may still have a legend row for
            // what it received.
            if (totals.sent <= 0) continue;
            const double length = static_cast<double>(totals.sent) / static_cast<double>(moved);
            c.split.push_back({totals.cls, start, length});
            // Each segment begins where the last one ended. With 1000 moved, classes that sent 600
            // and 300 lie at 0 to 0.6 and 0.6 to 0.9.
            start += length;
        }
    }

    for (std::size_t i = 0; i < std::size(classes); ++i) {
        const ClassTotals& totals = classes[i];
        // Relies on the order of `classes`: moving an entry across the third place changes whether
        // its row can disappear.
        const bool always = i < 3;
        if (!always && totals.sent == 0 && totals.received == 0) continue;
        c.legend.push_back({totals.cls, totals.label, legendFigure(totals, moved, showAmounts)});
    }

    c.operatorsHeading =
        selectionLabel ? "Operators " + *selectionLabel + " sent to" : "Top operators by data sent";
    // Keeps the order and number of the summary's operators; nothing is sorted or cut here.
    for (const OperatorTotal& total : summary.topOperators) {
        c.operators.push_back(operatorLine(total));
    }
    return c;
}

}  // namespace tovrel
