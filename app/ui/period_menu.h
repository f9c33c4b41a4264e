#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/history/period.h"
#include "app/ui/clickable.h"
#include "app/ui/state/period_menu_entries.h"

namespace tovrel {

// The menu the period button opens below itself: the periods with a check mark at the current
// one, and "Export". Choosing an entry closes the menu and calls `onPeriod` or `onExport`.
// Keyboard: up and down move, Return chooses, Escape closes.
class PeriodMenuPopup : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 200;

    PeriodMenuPopup(std::vector<PeriodMenuEntry> entries, std::function<void(Period)> onPeriod,
                    std::function<void()> onExport, QWidget* parent);

    const std::vector<PeriodMenuEntry>& entries() const { return m_entries; }
    // Chooses the entry at `index` as a click would; dividers do nothing.
    void choose(std::size_t index);
    std::optional<std::size_t> entryAt(const QPoint& point) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QRectF entryRect(std::size_t index) const;
    void moveHover(int step);

    std::vector<PeriodMenuEntry> m_entries;
    std::function<void(Period)> m_onPeriod;
    std::function<void()> m_onExport;
    std::optional<std::size_t> m_hovered;
    int m_margin = 0;
};

// What the period button shows; the window passes a new value on every rebuild.
struct PeriodMenuInputs {
    Period current = Period::all;
    std::optional<int64_t> heldMs;  // now minus the history's oldest time; none while empty

    bool operator==(const PeriodMenuInputs&) const = default;
};

// The period button of the app list: a clock, the current period's label and a chevron in a
// small box. A tap opens the menu.
class PeriodMenu : public Clickable<QAbstractButton> {
    Q_OBJECT

  public:
    static constexpr int kHeight = 22;

    PeriodMenu(std::function<void(Period)> onPeriod, std::function<void()> onExport,
               QWidget* parent = nullptr);

    void setInputs(const PeriodMenuInputs& inputs);
    const PeriodMenuInputs& inputs() const { return m_inputs; }
    // Opens the menu below the button; returns it (it deletes itself when closed).
    PeriodMenuPopup* open();
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    std::function<void(Period)> m_onPeriod;
    std::function<void()> m_onExport;
    PeriodMenuInputs m_inputs;
    bool m_hovered = false;
};

}  // namespace tovrel
