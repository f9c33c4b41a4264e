#pragma once

#include <QWidget>

#include <cstddef>
#include <string>

#include "app/history/period.h"

class QLabel;

namespace tovrel {

struct PeriodBarInputs {
    Period period = Period::all;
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

    explicit PeriodBar(QWidget* parent = nullptr);

    void setInputs(const PeriodBarInputs& inputs);
    // Puts the period menu after "Showing"; the bar takes it over. Until one is given the
    // bar names the period in plain text.
    void setPeriodMenu(QWidget* menu);

    QLabel& count() const { return *m_count; }
    QLabel& periodText() const { return *m_period; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void relayout();
    void applyTheme();

    PeriodBarInputs m_inputs;
    QLabel* m_showing;
    QLabel* m_period;
    QWidget* m_menu = nullptr;
    QLabel* m_count;
};

}  // namespace tovrel
