#pragma once

#include <QPixmap>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "app/ui/title_tovrel_state.h"

namespace tovrel {

// The mascot beside the title. It dives every five minutes while on screen, for five seconds,
// and when tapped five times within five seconds; a change of picture cross-fades over 240 ms.
class TitleTovrel : public QWidget {
    Q_OBJECT

  public:
    static constexpr double kSize = 34;            // height
    static constexpr double kWidth = 1.1 * kSize;  // 37.4
    static constexpr int kFadeMs = 240;

    // `clock` gives monotonic milliseconds; tests pass their own.
    explicit TitleTovrel(QWidget* parent = nullptr, std::function<std::int64_t()> clock = {});

    bool isDiving() const { return m_state.isDiving(); }
    // "tovrel-idle" or "tovrel-dive": the picture shown, or faded to.
    QString imageKey() const;
    // Catches up with the clock, as the timer does when it fires.
    void advance();
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void sync();

    std::function<std::int64_t()> m_clock;
    TitleTovrelState m_state;
    QTimer m_timer;
    QVariantAnimation m_fade;  // 0: at rest, 1: diving
    double m_diveness = 0;
    bool m_shownDiving = false;
    QPixmap m_idle;
    QPixmap m_dive;
};

}  // namespace tovrel
