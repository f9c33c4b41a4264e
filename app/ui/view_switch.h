#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>
#include <QWidget>

#include <array>
#include <functional>

#include "app/model/map_view.h"
#include "app/ui/clickable.h"

namespace tovrel {

// One half of the view switch. It reports itself as a checkable button that is checked while
// its view is shown; a tap asks for its view but never toggles the check itself.
class ViewSegment : public Clickable<QAbstractButton> {
    Q_OBJECT

  public:
    static constexpr int kHeight = 24;
    static constexpr int kSideInset = 14;

    ViewSegment(MapView view, const QString& label, QWidget* parent);

    MapView view() const { return m_view; }
    // Shows the segment as chosen or not, animated over 150 ms.
    void setShown(bool shown, bool animate);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

  private:
    MapView m_view;
    QVariantAnimation m_look;  // 0: other, 1: shown
    double m_shownness = 0;
};

// The switch between the two map views: a track holding "Location" and "Jurisdiction", with the
// shown view's segment raised. A tap on a segment calls `onFlip` with its view; the map
// controller ignores a flip to the view already shown.
class ViewSwitch : public QWidget {
    Q_OBJECT

  public:
    explicit ViewSwitch(std::function<void(MapView)> onFlip, QWidget* parent = nullptr);

    // The controller's target view while a flip runs, else its current view.
    void setShownView(MapView view);
    MapView shownView() const { return m_shown; }
    ViewSegment& segment(MapView view);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::array<ViewSegment*, 2> m_segments{};
    MapView m_shown = MapView::location;
};

}  // namespace tovrel
