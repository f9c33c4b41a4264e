#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/history/history_range.h"
#include "app/history/period.h"
#include "app/model/jurisdiction_class.h"
#include "app/model/summary.h"

namespace tovrel {

// One part of the split bar: its class and where it lies, as fractions of the bar's length.
struct SplitSegment {
    JurisdictionClass cls = JurisdictionClass::eea;
    double start = 0;
    double length = 0;

    bool operator==(const SplitSegment&) const = default;
};

struct LegendRow {
    JurisdictionClass cls = JurisdictionClass::eea;
    std::string label;
    std::string figure;  // a share, or the amounts sent and received

    bool operator==(const LegendRow&) const = default;
};

// How a jurisdiction chip is drawn: EEA, any other code, or no code at all.
enum class ChipLook { home, external, none };

struct OperatorLine {
    std::string name;
    std::string code;  // the jurisdiction, "??" when there is none
    ChipLook look = ChipLook::none;
    std::string sent;

    bool operator==(const OperatorLine&) const = default;
};

// Every text and proportion the summary pane shows, from one Summary.
struct SummaryContent {
    std::string rightNowHeading;
    std::string outRate;  // "1.2 KB/s"
    std::string inRate;
    std::string whereHeading;
    std::string subLine;
    std::string total;
    std::vector<SplitSegment> split;  // empty: nothing moved, the bar is an empty track
    std::vector<LegendRow> legend;
    std::string operatorsHeading;
    std::vector<OperatorLine> operators;  // empty: "Nothing attributed yet."

    bool operator==(const SummaryContent&) const = default;
};

// `liveBytes` cover the live feed's five one-second samples; the rate is their fifth.
std::string liveRateText(int64_t liveBytes);

// With days picked on the history strip the sub-line names them rather than the period.
SummaryContent summaryContent(const Summary& summary, Period period,
                              const std::optional<HistoryRange>& range,
                              const std::optional<std::string>& selectionLabel, bool showAmounts);

}  // namespace tovrel
