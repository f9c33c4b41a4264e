#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <array>
#include <functional>

#include "app/ui/clickable.h"

namespace tovrel {

// One segment of the unit toggle, checked while its unit is shown.
class UnitSegment : public Clickable<QAbstractButton> {
    Q_OBJECT

  public:
    static constexpr int kHeight = 20;

    UnitSegment(const QString& label, QWidget* parent);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}
};

// The summary pane's switch between shares ("%") and amounts ("bytes"). A tap on a segment
// calls `onShowAmounts` with false or true; tapping the chosen one changes nothing.
class UnitToggle : public QWidget {
    Q_OBJECT

  public:
    explicit UnitToggle(std::function<void(bool showAmounts)> onShowAmounts,
                        QWidget* parent = nullptr);

    void setShowAmounts(bool showAmounts);
    bool showAmounts() const { return m_showAmounts; }
    UnitSegment& shares() { return *m_segments[0]; }
    UnitSegment& amounts() { return *m_segments[1]; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::array<UnitSegment*, 2> m_segments{};
    bool m_showAmounts = false;
};

}  // namespace tovrel
