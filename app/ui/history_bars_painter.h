#pragma once

#include <QSizeF>

#include <optional>
#include <vector>

#include "app/history/history_day.h"
#include "app/ui/state/history_strip_days.h"
#include "app/ui/values/tovrel_theme.h"

class QPainter;

namespace tovrel {

// What the history bars show. The bars area repaints only when this changes (or the theme).
struct HistoryBarsInputs {
    std::vector<HistoryDay> days;
    std::optional<DaySpan> shaded;
    bool noRange = true;
    std::optional<DaySpan> periodSpan;

    bool operator==(const HistoryBarsInputs&) const = default;
};

// Draws one pair of bars per day (sent up, received down, each with its home part), the base
// line, the shaded span, the period line and the date labels, on an area of `size`. Nothing at
// all without days.
class HistoryBarsPainter {
  public:
    HistoryBarsPainter(const HistoryBarsInputs& inputs, const TovrelTheme& theme)
        : m_inputs(inputs), m_theme(theme) {}

    void paint(QPainter& painter, QSizeF size) const;

  private:
    const HistoryBarsInputs& m_inputs;
    const TovrelTheme& m_theme;
};

}  // namespace tovrel
