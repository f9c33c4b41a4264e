/*
 * Holds the map's camera, zoom level and shown view, and moves them over time. Zooms and flips
 * record a goal and start an animation; the host then calls tick() with the time, which
 * interpolates, lands on the goal and notifies the listeners. Animations exist only between attach
 * and detach or dispose, and without them changes apply at once. Lower levels are closer: zooming
 * in subtracts one.
 */
#include "map/map_controller.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tovrel {
namespace {

// One coordinate of a cubic Bézier from 0 to 1 with control values a and b.
double bezier(double a, double b, double s) {
    const double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
}

}  // namespace

// Solves the curve's x for the parameter, then evaluates y there; t = 0.5 gives 0.5 by symmetry.
// The negated test also sends NaN to 0.
double easeInOut(double t) {
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    // x(s) rises monotonically for these control points: bisect for the s with x(s) = t.
    double low = 0;
    double high = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        (bezier(0.42, 0.58, mid) < t ? low : high) = mid;
    }
    return bezier(0, 1, (low + high) / 2);
}

// The first tick sets the start time, so waiting for a frame costs no progress. With a duration of
// 300, starting at 1000, a tick at 1150 gives 0.5. True is returned only by the tick that
// finishes.
bool TickAnimation::tick(double nowMs) {
    if (!m_running) return false;
    if (!m_startMs) m_startMs = nowMs;
    m_value = std::clamp((nowMs - *m_startMs) / m_durationMs, 0.0, 1.0);
    if (m_value < 1) return false;
    m_running = false;
    return true;
}

int MapController::addListener(Listener listener) {
    m_listeners.emplace(m_nextListener, std::move(listener));
    return m_nextListener++;
}

void MapController::removeListener(int id) { m_listeners.erase(id); }

// A listener removed during a round is still called in that round, because the copy was taken
// before it.
void MapController::notify() {
    // A listener may remove itself or others: call a copy.
    std::vector<Listener> listeners;
    for (const auto& [id, listener] : m_listeners) listeners.push_back(listener);
    for (const Listener& listener : listeners) listener();
}

double MapController::flipT() const {
    if (!m_pendingView || !m_flipAnimation || !m_flipAnimation->running()) return 0;
    return easeInOut(m_flipAnimation->value());
}

bool MapController::needsFrames() const {
    return cameraAnimating() || (m_flipAnimation && m_flipAnimation->running());
}

// Positive levels show the whole world and zero the default region. Each negative level doubles
// the region's scale, so -2 is four times closer, and keeps the current centre.
MapCamera MapController::fitLevel(int level) const {
    MapCamera c = MapCamera::fit(level > 0 ? Bounds::world() : kDefaultRegion, m_size, m_mercator);
    if (level < 0) {
        c.scale *= std::pow(2.0, -level);
        // The scale is 1 only before the first fit.
        if (m_camera.scale > 1) c.center = m_camera.center;
    }
    return c.clamped(m_size);
}

// Jumps to the goals before dropping the animations, so an interrupted zoom or flip still takes
// effect. Listeners are not told.
void MapController::releaseAnimations() {
    if (cameraAnimating()) {
        m_camera = m_animTo;
        m_level = m_animLevel;
    }
    if (m_pendingView) {
        m_view = *m_pendingView;
        m_pendingView.reset();
    }
    m_cameraAnimation.reset();
    m_flipAnimation.reset();
}

void MapController::attach(const void* host, MapSize size) {
    if (host != m_host) {
        releaseAnimations();
        m_host = host;
    }
    if (!m_cameraAnimation) m_cameraAnimation.emplace(kCameraMs);
    if (!m_flipAnimation) m_flipAnimation.emplace(kFlipMs);
    if (size == m_size) return;
    m_size = size;
    if (!cameraAnimating()) m_camera = fitLevel(m_level);
}

void MapController::detach(const void* host) {
    // A late detach from a former host is ignored, so it cannot stop the animations of the host
    // that replaced it.
    if (host != m_host || host == nullptr) return;
    releaseAnimations();
    m_host = nullptr;
}

void MapController::flip(MapView view) {
    // A flip requested while another is pending is dropped, not queued.
    if (view == m_view || m_pendingView) return;
    m_pendingView = view;
    if (!m_flipAnimation) {
        m_view = view;
        m_pendingView.reset();
        notify();
        return;
    }
    m_flipAnimation->start();
    notify();
}

void MapController::zoomIn() { zoomAt({m_size.width / 2, m_size.height / 2}, m_level - 1); }

void MapController::zoomOut() { zoomAt({m_size.width / 2, m_size.height / 2}, m_level + 1); }

void MapController::zoomAt(MapPoint viewPoint, int level) {
    level = std::clamp(level, kMinLevel, kMaxLevel);
    if (cameraAnimating() || level == m_level) return;
    const MapCamera target = fitLevel(level);
    // Keeps the world point under `viewPoint` in place. In an 800-wide view centred on 0 at scale
    // 1000, pixel 600 shows 0.2; at scale 2000 the centre becomes 0.2 - 200 / 2000 = 0.1, which
    // puts 0.2 back at 600. Near the world's edge the clamp takes precedence.
    const MapPoint world = m_camera.toWorldPoint(viewPoint, m_size);
    const MapPoint centre =
        world - (viewPoint - MapPoint{m_size.width / 2, m_size.height / 2}) / target.scale;
    animateTo(MapCamera{centre, target.scale}.clamped(m_size), level);
}

void MapController::animateTo(const MapCamera& camera, int level) {
    if (!m_cameraAnimation) {
        m_camera = camera;
        m_level = level;
        notify();
        return;
    }
    // The level changes only when the animation lands; until then the target is kept beside it.
    m_animFrom = m_camera;
    m_animTo = camera;
    m_animLevel = level;
    m_cameraAnimation->start();
    notify();
}

void MapController::panBy(MapPoint delta) {
    // A running animation sets the camera on each tick and would overwrite the pan.
    if (cameraAnimating()) return;
    // The content follows the drag, so the centre moves the other way: 50 pixels right at scale
    // 1000 shifts it by -0.05.
    m_camera = m_camera.copyWith(m_camera.center - delta / m_camera.scale).clamped(m_size);
    notify();
}

void MapController::tick(double nowMs) {
    bool changed = false;
    if (cameraAnimating()) {
        const bool done = m_cameraAnimation->tick(nowMs);
        if (done) {
            // Takes the stored goal itself, so interpolation rounding does not remain in the
            // resting camera.
            m_camera = m_animTo;
            m_level = m_animLevel;
        } else {
            const double t = easeInOut(m_cameraAnimation->value());
            m_camera = {m_animFrom.center + (m_animTo.center - m_animFrom.center) * t,
                        m_animFrom.scale + (m_animTo.scale - m_animFrom.scale) * t};
        }
        changed = true;
    }
    if (m_flipAnimation && m_flipAnimation->running()) {
        if (m_flipAnimation->tick(nowMs)) {
            if (m_pendingView) m_view = *m_pendingView;
            m_pendingView.reset();
            // The arrow resets the animation object and keeps it; a dot would empty the optional,
            // and later flips would switch without animating.
            m_flipAnimation->reset();
        }
        changed = true;
    }
    if (changed) notify();
}

void MapController::dispose() {
    m_cameraAnimation.reset();
    m_flipAnimation.reset();
}

}  // namespace tovrel
