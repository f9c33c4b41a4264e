#pragma once

#include <functional>
#include <map>
#include <optional>

#include "app/model/map_view.h"
#include "map/bounds.h"
#include "map/map_camera.h"
#include "map/map_geometry.h"
#include "map/mercator.h"

namespace tovrel {

// CSS's ease-in-out, the cubic Bézier (0.42, 0, 0.58, 1), at progress t in 0..1.
double easeInOut(double t);

// A fixed-length animation from 0 to 1, advanced by frame ticks. It starts counting at the
// first tick after start(), so a slow first frame does not skip it forward.
class TickAnimation {
  public:
    explicit TickAnimation(double durationMs) : m_durationMs(durationMs) {}

    void start() {
        m_running = true;
        m_startMs.reset();
        m_value = 0;
    }
    void reset() {
        m_running = false;
        m_startMs.reset();
        m_value = 0;
    }
    // Advances to `nowMs`; true when this tick completed it.
    bool tick(double nowMs);
    bool running() const { return m_running; }
    double value() const { return m_value; }

  private:
    double m_durationMs;
    bool m_running = false;
    std::optional<double> m_startMs;
    double m_value = 0;
};

// Owns the map's camera, zoom level and view, animates changes of both and tells its listeners
// about every change. The attached map view (its host) drives the animations with tick() on its
// display frames while needsFrames() is true; without a host, changes take effect at once.
class MapController {
  public:
    static constexpr int kMinLevel = -6;
    static constexpr int kMaxLevel = 1;
    static constexpr double kCameraMs = 300;
    static constexpr double kFlipMs = 600;
    static constexpr Bounds kDefaultRegion{-125, 65, -33, 71};

    using Listener = std::function<void()>;

    // Listeners are called after every change; the id removes one.
    int addListener(Listener listener);
    void removeListener(int id);

    const Mercator& mercator() const { return m_mercator; }
    const MapCamera& camera() const { return m_camera; }
    MapSize size() const { return m_size; }
    int level() const { return m_level; }
    MapView view() const { return m_view; }
    std::optional<MapView> pendingView() const { return m_pendingView; }
    // What the toolbar, caption, legend and lists show: the flip's target as soon as it starts.
    MapView shownView() const { return m_pendingView.value_or(m_view); }
    bool cameraAnimating() const { return m_cameraAnimation && m_cameraAnimation->running(); }
    // The running flip's eased progress; 0 when none runs.
    double flipT() const;
    bool needsFrames() const;

    // Called by the map view on every build; never notifies.
    void attach(const void* host, MapSize size);
    void detach(const void* host);
    void flip(MapView view);
    void zoomIn();
    void zoomOut();
    void zoomAt(MapPoint viewPoint, int level);
    void panBy(MapPoint delta);
    void tick(double nowMs);
    void dispose();

  private:
    MapCamera fitLevel(int level) const;
    void releaseAnimations();
    void animateTo(const MapCamera& camera, int level);
    void notify();

    Mercator m_mercator;
    MapCamera m_camera{{0, 0}, 1};
    MapSize m_size;
    int m_level = 0;
    MapView m_view = MapView::location;
    std::optional<MapView> m_pendingView;
    std::optional<TickAnimation> m_cameraAnimation;
    std::optional<TickAnimation> m_flipAnimation;
    const void* m_host = nullptr;
    MapCamera m_animFrom;
    MapCamera m_animTo;
    int m_animLevel = 0;
    std::map<int, Listener> m_listeners;
    int m_nextListener = 0;
};

}  // namespace tovrel
