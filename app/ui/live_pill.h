#pragma once

#include <QAbstractButton>

namespace tovrel {

// The strip's "Live" control (`_LivePill`). While no range is picked it shows live and cannot
// be tapped; while one is, it reads as the way back, with the pointing hand, and a tap emits
// `clicked`.
class LivePill : public QAbstractButton {
    Q_OBJECT

  public:
    static constexpr int kHeight = 28;

    explicit LivePill(QWidget* parent = nullptr);

    void setLive(bool live);
    bool isLive() const { return m_live; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

  private:
    bool m_live = true;
};

}  // namespace tovrel
