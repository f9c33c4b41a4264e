#pragma once

#include <QAbstractButton>
#include <QSize>
#include <functional>

#include "app/model/map_view.h"
#include "app/ui/clickable.h"
#include "app/ui/values/map_theme.h"

class QPainter;

namespace tovrel {

// "Server location" or "Operator jurisdiction".
const char* mapCaptionText(MapView view);
// The legend's lines: data out, data in, the home band, and in the jurisdiction view the line
// that says what a jurisdiction is.
std::vector<std::string> mapLegendLines(MapView view);

// The caption with its top-left corner at (left, top).
void paintMapCaption(QPainter& painter, MapView view, const MapTheme& theme, QPointF topLeft);
// The legend panel with its bottom-right corner at `bottomRight`.
void paintMapLegend(QPainter& painter, MapView view, const MapTheme& theme, QPointF bottomRight);

// One of the map's zoom buttons: a rounded panel with a plus or a minus.
class ZoomButton : public Clickable<QAbstractButton> {
    Q_OBJECT

  public:
    static constexpr int kSize = 30;

    ZoomButton(bool zoomIn, QWidget* parent = nullptr);
    void setTheme(const MapTheme& theme);
    QSize sizeHint() const override { return {kSize, kSize}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool m_zoomIn;
    MapTheme m_theme = MapTheme::light();
};

// The button at the lower left of the map's area that switches between map and table: a table
// icon while the map shows, a map icon while the table does.
class MapTableToggle : public Clickable<QAbstractButton> {
    Q_OBJECT

  public:
    static constexpr int kSize = 32;

    explicit MapTableToggle(QWidget* parent = nullptr);
    void setState(bool tableShown, const MapTheme& theme);
    bool tableShown() const { return m_tableShown; }
    QSize sizeHint() const override { return {kSize, kSize}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool m_tableShown = false;
    MapTheme m_theme = MapTheme::light();
};

// The "Export" button above the toggle: saves the country table as a CSV file.
class MapExportButton : public Clickable<QAbstractButton> {
    Q_OBJECT

  public:
    static constexpr int kHeight = 32;

    explicit MapExportButton(QWidget* parent = nullptr);
    void setTheme(const MapTheme& theme);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    MapTheme m_theme = MapTheme::light();
};

}  // namespace tovrel
