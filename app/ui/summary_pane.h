#pragma once

#include <QWidget>

#include <optional>
#include <string>

#include "app/history/history_range.h"
#include "app/history/period.h"
#include "app/model/app_traffic.h"
#include "app/model/summary.h"
#include "app/ui/state/summary_content.h"
#include "app/ui/summary_layout.h"

class QScrollArea;

namespace tovrel {

class SummaryColumn;
class UnitToggle;

// What the window hands the summary pane on every rebuild: the period (or picked days) and the
// live list, both already reduced to the selection when there is one.
struct SummaryPaneInputs {
    TrafficList periodList;
    TrafficList liveList;
    Period period = Period::all;
    std::optional<HistoryRange> range;  // the days picked on the history strip, if any
    std::optional<std::string> selectionLabel;
};

// The fixed column at the window's right edge: "Right now" with the live rates, "Where your
// data went" by operator jurisdiction with its split bar and legend, the top operators, and the
// footnote, in a vertically scrolling column. The shares-or-amounts choice lives as long as the
// pane; nothing here changes anything outside it.
class SummaryPane : public QWidget {
    Q_OBJECT

  public:
    explicit SummaryPane(QWidget* parent = nullptr);

    void setInputs(const SummaryPaneInputs& inputs);

    const SummaryContent& content() const;
    const SummaryLayout& layout() const;
    bool showAmounts() const { return m_showAmounts; }
    UnitToggle& unitToggle();
    QScrollArea& scrollArea() { return *m_scroll; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void chooseAmounts(bool showAmounts);
    void rebuildContent();

    SummaryPaneInputs m_inputs;
    Summary m_summary;
    SummaryBuilder m_summaries;
    bool m_showAmounts = false;
    QScrollArea* m_scroll;
    SummaryColumn* m_column;
};

}  // namespace tovrel
