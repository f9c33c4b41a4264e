#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "app/ui/segmented_control.h"

namespace tovrel {

// The summary pane's switch between shares ("%") and amounts ("bytes"). A tap on a segment
// calls `onShowAmounts` with false or true; tapping the chosen one changes nothing.
class UnitToggle : public QWidget {
    Q_OBJECT

  public:
    explicit UnitToggle(std::function<void(bool showAmounts)> onShowAmounts,
                        QWidget* parent = nullptr);

    void setShowAmounts(bool showAmounts);
    bool showAmounts() const { return m_showAmounts; }
    ChoiceSegment& shares() { return *m_segments[0]; }
    ChoiceSegment& amounts() { return *m_segments[1]; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<ChoiceSegment*> m_segments;
    bool m_showAmounts = false;
};

}  // namespace tovrel
