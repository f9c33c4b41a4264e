#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ui/values/map_theme.h"
#include "map/country_data.h"
#include "map/country_raster_plan.h"
#include "map/layers/countries_raster.h"
#include "map/layers/label_cache.h"
#include "map/layers/layer_cache.h"
#include "map/layers/pulse_clock.h"
#include "map/layers/pulse_sprites.h"
#include "map/map_controller.h"
#include "map/map_data.h"
#include "map/map_layout.h"
#include "map/pulse_buffer.h"

namespace tovrel {

class ZoomButton;

// The world map: countries, arcs, pulses and nodes under the controller's camera, with the
// caption, the legend and the zoom buttons over it. It loads the country shapes itself and
// shows only the ocean until they arrive. Its frame ticker runs only while pulses move or the
// controller animates, so a map without live traffic costs no frames.
class TovrelMap : public QWidget {
    Q_OBJECT

  public:
    struct Inputs {
        std::shared_ptr<const MapData> data;
        MapController* controller = nullptr;  // must outlive the map, or be replaced first
        MapTheme theme = MapTheme::light();
        bool still = false;  // pulses stay at fixed places
    };
    struct Callbacks {
        std::function<void(const std::optional<std::string>& id)> onHover;
        std::function<void(const std::string& id)> onSelect;
    };

    explicit TovrelMap(Callbacks callbacks, QWidget* parent = nullptr);
    ~TovrelMap() override;

    void setInputs(Inputs inputs);

    bool hasCountries() const { return m_countries != nullptr; }
    // The loaded country shapes, or none yet.
    const CountryData* countries() const { return m_countries.get(); }
    bool tickerRunning() const { return m_ticker.isActive(); }
    int framesTicked() const { return m_frames; }
    const std::optional<std::string>& hovered() const { return m_hovered; }
    // The point of the layout under a view position, for the current camera and scale.
    MapPoint toLayout(QPointF viewPoint) const;
    // Where the node `id` is drawn in the view; none before the first build or without it.
    std::optional<QPointF> viewPositionOf(const std::string& id) const;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void setController(MapController* controller);
    void onControllerChanged();
    void syncTicker();
    void onFrame();
    void hover(std::optional<QPointF> viewPoint);
    // The raster, the sprites and the layout for the current size and camera.
    void prepare();
    MapSize viewSize() const;

    Callbacks m_callbacks;
    Inputs m_inputs;
    std::shared_ptr<const CountryData> m_countries;
    MapController* m_controller = nullptr;
    int m_listener = -1;

    QTimer m_ticker;
    QElapsedTimer m_clockStart;
    QElapsedTimer m_frameTime;  // the controller's animations, in milliseconds
    bool m_clockRuns = false;
    int m_frames = 0;
    PulseClock m_clock;

    std::shared_ptr<const PulseSprites> m_sprites;
    MapTheme m_spritesTheme = MapTheme::light();
    std::shared_ptr<const CountriesRaster> m_raster;
    std::optional<RasterKey> m_rasterKey;
    LabelCache m_labels;
    PulseBuffer m_outPulses;
    PulseBuffer m_inPulses;
    LayerCache m_arcsLayer;
    LayerCache m_nodesLayer;

    // The caption and legend, drawn again only when the view, the look or the size change.
    struct OverlayKey {
        MapView view = MapView::location;
        MapTheme theme = MapTheme::light();
        QSize size;
        double ratio = 0;
        bool operator==(const OverlayKey&) const = default;
    };
    QImage m_overlay;
    std::optional<OverlayKey> m_overlayKey;

    bool m_layoutDirty = true;
    MapLayout m_layout;
    double m_layoutScale = 0;

    std::optional<std::string> m_hovered;
    bool m_clickable = false;
    std::optional<QPointF> m_pressAt;
    QPointF m_lastDrag;
    bool m_dragged = false;
    double m_pinchScale = 1;  // of the running pinch since its last zoom step

    ZoomButton* m_zoomIn;
    ZoomButton* m_zoomOut;
};

}  // namespace tovrel
