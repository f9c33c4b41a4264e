#pragma once

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/history/period.h"

class QLabel;

namespace tovrel {

class PeriodMenu;

struct PeriodBarInputs {
    Period period = Period::all;
    std::optional<int64_t> heldMs;  // the span of history held, for the period menu
    std::size_t shown = 0;
    std::size_t total = 0;
    std::string search;
    bool filterActive = false;

    bool operator==(const PeriodBarInputs&) const = default;
};

// The 32-pixel bar at the top of the app list: "Showing", the period menu, and while search or
// filter hide apps, "7 of 10" with a tooltip saying what hides them.
class PeriodBar : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kHeight = 32;

    PeriodBar(std::function<void(Period)> onPeriod, std::function<void()> onExport,
              QWidget* parent = nullptr);

    void setInputs(const PeriodBarInputs& inputs);

    QLabel& count() const { return *m_count; }
    PeriodMenu& periodMenu() const { return *m_menu; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void relayout();
    void applyTheme();

    PeriodBarInputs m_inputs;
    QLabel* m_showing;
    PeriodMenu* m_menu;
    QLabel* m_count;
};

}  // namespace tovrel
