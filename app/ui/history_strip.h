#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/history/history_day.h"
#include "app/history/history_range.h"
#include "app/history/period.h"
#include "app/model/traffic_filter.h"
#include "app/ui/history_bars_painter.h"
#include "app/ui/history_strip_layout.h"

namespace tovrel {

class LivePill;

// What the window hands the history strip on every rebuild.
struct HistoryStripInputs {
    std::vector<HistoryDay> days;  // oldest first, today last
    Period period = Period::all;
    std::string search;
    TrafficFilter filter;
    std::optional<HistoryRange> range;
    int height = 164;
    std::optional<std::string> selectionLabel;
    std::optional<int64_t> periodStart;  // none for all history
    int64_t sent = 0;
    int64_t received = 0;
    double leftWidth = 0;  // the sidebar's, so that the totals sit under the app list

    bool operator==(const HistoryStripInputs&) const = default;
};

// The bars area of the strip: the bars, and the days picked on them by a click or a horizontal
// drag, which it reports once, at the release.
class HistoryBarsArea : public QWidget {
    Q_OBJECT

  public:
    HistoryBarsArea(std::function<void(int first, int last)> onPicked, QWidget* parent);

    void setInputs(HistoryBarsInputs inputs);
    const HistoryBarsInputs& inputs() const { return m_inputs; }
    std::optional<int> dragStart() const { return m_dragStart; }
    std::optional<int> dragEnd() const { return m_dragEnd; }

  signals:
    void dragChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int dayUnder(double x) const;

    std::function<void(int, int)> m_onPicked;
    HistoryBarsInputs m_inputs;
    std::optional<double> m_pressX;
    bool m_dragging = false;
    std::optional<int> m_dragStart;
    std::optional<int> m_dragEnd;
};

// The band along the window's foot: on the left the totals of
// what is on screen and the sentence saying what they cover; in the middle one pair of bars per
// day kept, on which days are picked; on the right the live pill and what is shown. A pick or
// the pill's tap calls `onRange` with the new range or none.
class HistoryStrip : public QWidget {
    Q_OBJECT

  public:
    explicit HistoryStrip(std::function<void(std::optional<HistoryRange>)> onRange,
                          QWidget* parent = nullptr);

    void setInputs(const HistoryStripInputs& inputs);
    const HistoryStripInputs& inputs() const { return m_inputs; }
    const HistoryStripLayout& stripLayout() const { return m_layout; }

    HistoryBarsArea& bars() { return *m_bars; }
    LivePill& livePill() { return *m_pill; }
    // The texts as last shown.
    QString title() const;
    QString sentence() const;
    QString phrase() const;
    // The sentence's lines as drawn (at most four, the last cut with an ellipsis).
    const QStringList& sentenceLines() const { return m_sentenceLines; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void relayout();
    void refreshBars();
    void layOutSentence();

    std::function<void(std::optional<HistoryRange>)> m_onRange;
    HistoryStripInputs m_inputs;
    HistoryStripLayout m_layout;
    HistoryBarsArea* m_bars;
    LivePill* m_pill;
    QStringList m_sentenceLines;
};

}  // namespace tovrel
