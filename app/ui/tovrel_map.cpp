/*
 * Draws the world map as stacked layers and turns mouse, wheel and pinch input into calls on a
 * MapController. New inputs and controller notifications mark the layout dirty and request a
 * repaint; paintEvent then runs prepare, which rebuilds whichever of the raster, the sprites and
 * the layout is out of date. The layout belongs to m_layoutScale, so painting and hit tests reach
 * the live camera through the factor camera.scale / m_layoutScale and a shift. syncTicker starts
 * and stops the frame timer and has to run after a change of data, controller state or visibility.
 */
#include "app/ui/tovrel_map.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <cmath>
#include <utility>

#include "app/session/window_log.h"
#include "app/ui/clickable.h"
#include "app/ui/map_overlays.h"
#include "map/hit_test.h"
#include "map/layers/arcs_painter.h"
#include "map/layers/country_data_asset.h"
#include "map/layers/nodes_painter.h"
#include "map/layers/pulses_painter.h"

namespace tovrel {
namespace {

// About 62 frames a second.
constexpr int kFrameMs = 16;
constexpr double kWheelStep = 2;  // scroll pixels below which the wheel does nothing
constexpr double kDragStart = 3;  // a press that moves less is a tap

}  // namespace

TovrelMap::TovrelMap(Callbacks callbacks, QWidget* parent)
    : QWidget(parent),
      m_callbacks(std::move(callbacks)),
      m_zoomIn(new ZoomButton(true, this)),
      m_zoomOut(new ZoomButton(false, this)) {
    // Without tracking, Qt sends move events only while a button is down, and hovering would not
    // work.
    setMouseTracking(true);
    // Qt skips erasing the background, so paintEvent must cover the whole rectangle; its ocean
    // fill does that before any early return.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(kFrameMs);
    connect(&m_ticker, &QTimer::timeout, this, &TovrelMap::onFrame);
    connect(m_zoomIn, &QAbstractButton::clicked, this, [this] {
        if (m_controller) m_controller->zoomIn();
    });
    connect(m_zoomOut, &QAbstractButton::clicked, this, [this] {
        if (m_controller) m_controller->zoomOut();
    });
    // The shapes arrive through the first callback, which marks the layout dirty so that the next
    // paint builds it. After a failure m_countries stays null and paintEvent stops after the
    // ocean.
    loadCountryData(
        this,
        [this](std::shared_ptr<const CountryData> loaded) {
            m_countries = std::move(loaded);
            m_layoutDirty = true;
            update();
        },
        [](const QString& message) {
            qWarning("the country shapes could not be loaded: %s", qUtf8Printable(message));
        });
}

// Unregisters the listener and detaches, so the controller must still be alive here.
TovrelMap::~TovrelMap() { setController(nullptr); }

// Leaves the old controller completely before taking the new one. m_listener is meaningful only
// while m_controller is set. Attaching is not done here but in prepare, at the next paint.
void TovrelMap::setController(MapController* controller) {
    if (controller == m_controller) return;
    if (m_controller) {
        m_controller->removeListener(m_listener);
        m_controller->detach(this);
    }
    m_controller = controller;
    if (m_controller) {
        // The guarded pointer turns a late notification into a no-op once the widget is gone.
        const QPointer<TovrelMap> self(this);
        m_listener = m_controller->addListener([self] {
            if (self) self->onControllerChanged();
        });
    }
}

void TovrelMap::setInputs(Inputs inputs) {
    // The window rebuilds every second; equal data keeps the layout, so the arcs and nodes
    // layers are not drawn again and a quiet map costs no paint at all.
    if (inputs.data && m_inputs.data && inputs.data != m_inputs.data &&
        *inputs.data == *m_inputs.data) {
        inputs.data = m_inputs.data;
    }
    // The comparisons must come before the move below, which overwrites m_inputs. Equal data has
    // taken over the old pointer by now, so a pointer difference means different contents or a
    // null on one side.
    const bool dataChanged = inputs.data != m_inputs.data;
    const bool lookChanged = !(inputs.theme == m_inputs.theme) || inputs.still != m_inputs.still;
    const bool controllerChanged = inputs.controller != m_controller;
    setController(inputs.controller);
    m_inputs = std::move(inputs);
    if (lookChanged) {
        m_zoomIn->setTheme(m_inputs.theme);
        m_zoomOut->setTheme(m_inputs.theme);
    }
    syncTicker();
    if (dataChanged || lookChanged || controllerChanged) {
        m_layoutDirty = true;
        update();
    }
}

// The layout depends on the controller's view and flip progress, so a notification makes it stale.
// The change may also have started an animation, which needs the ticker.
void TovrelMap::onControllerChanged() {
    m_layoutDirty = true;
    syncTicker();
    update();
}

// Brings the pulse clock and the frame timer in line with the current state; calling it again
// without a change does nothing. The clock's condition ignores visibility, so a map that is hidden
// and shown again continues its pulses at the elapsed time instead of at 0.
void TovrelMap::syncTicker() {
    const bool clockShouldRun =
        !m_inputs.still && m_inputs.data && mapNeedsPulseClock(*m_inputs.data);
    if (clockShouldRun && !m_clockRuns) {
        m_clockStart.start();  // a restarted clock begins again at 0
        m_clock.setSeconds(0);
    }
    m_clockRuns = clockShouldRun;
    const bool animating = m_controller && m_controller->needsFrames();
    const bool tick = isVisible() && (m_clockRuns || animating);
    if (tick && !m_ticker.isActive()) {
        m_ticker.start();
        qCDebug(lcWindow) << "map frames: running";
    }
    if (!tick && m_ticker.isActive()) {
        m_ticker.stop();
        qCDebug(lcWindow) << "map frames: stopped";
    }
}

void TovrelMap::onFrame() {
    ++m_frames;
    if (m_clockRuns) m_clock.setSeconds(static_cast<double>(m_clockStart.nsecsElapsed()) / 1e9);
    if (m_controller && m_controller->needsFrames()) {
        // Started at the first animated frame and not restarted afterwards, so the times passed to
        // tick keep growing from one animation to the next.
        if (!m_frameTime.isValid()) m_frameTime.start();
        m_controller->tick(static_cast<double>(m_frameTime.nsecsElapsed()) / 1e6);
    }
    // Runs after tick so that the timer stops as soon as the last animation has ended; the update
    // below still paints the final state.
    syncTicker();
    update();
}

MapSize TovrelMap::viewSize() const {
    return {static_cast<double>(width()), static_cast<double>(height())};
}

// Inverts the paint transform, view = layout * factor + shift. With a camera scale of 400, a
// layout scale of 200 and a shift of 10, the view x 110 gives (110 - 10) / 2 = 50. Before the
// first layout there is no scale to divide by, and the point comes back unchanged.
MapPoint TovrelMap::toLayout(QPointF viewPoint) const {
    if (!m_controller || m_layoutScale == 0) return {viewPoint.x(), viewPoint.y()};
    const MapCamera& camera = m_controller->camera();
    const MapPoint shift = camera.translate(viewSize());
    const double factor = camera.scale / m_layoutScale;
    return (MapPoint{viewPoint.x(), viewPoint.y()} - shift) / factor;
}

// Applies the same transform forwards to the node's position in the last resolved layout, which
// can lag behind the inputs until the next paint.
std::optional<QPointF> TovrelMap::viewPositionOf(const std::string& id) const {
    if (!m_controller || !m_layout.nodes || m_layoutScale == 0) return std::nullopt;
    const MapCamera& camera = m_controller->camera();
    const MapPoint shift = camera.translate(viewSize());
    for (const ResolvedNode& node : *m_layout.nodes) {
        if (node.id != id) continue;
        const MapPoint p = node.position * (camera.scale / m_layoutScale) + shift;
        return QPointF(p.x, p.y);
    }
    return std::nullopt;
}

// Needs both m_countries and m_controller, which paintEvent checks before the call. The controller
// is given the view size first, and the raster plan comes before the layout because it supplies
// the layout's scale.
void TovrelMap::prepare() {
    const MapSize size = viewSize();
    const double ratio = devicePixelRatioF();
    m_controller->attach(this, size);
    const MapTheme& theme = m_inputs.theme;
    const RasterPlan plan = planRaster(m_rasterKey, m_controller->cameraAnimating(),
                                       m_controller->camera(), size, ratio, theme);
    if (!plan.keep) {
        // Drops this reference to the old raster before rendering, so that the map does not hold
        // two at once.
        m_raster.reset();
        m_raster = CountriesRaster::render(*m_countries, plan.wanted, m_controller->mercator(),
                                           theme, ratio, plan.scale);
        m_rasterKey = RasterKey{plan.scale, theme, ratio, m_raster->rect};
        m_labels.clear();
    }
    if (!m_sprites || m_sprites->ratio != ratio || !(m_spritesTheme == theme)) {
        m_sprites = PulseSprites::build(theme, ratio);
        m_spritesTheme = theme;
    }
    // A camera move that leaves plan.scale alone does not by itself resolve the layout again; the
    // paint transform absorbs the difference. Missing data is replaced by an empty record, so the
    // map resolves without traffic too.
    if (m_layoutDirty || plan.scale != m_layoutScale) {
        const MapData empty;
        const MapData& mapData = m_inputs.data ? *m_inputs.data : empty;
        m_layout = MapLayout::resolve(*m_countries, mapData, m_controller->view(),
                                      m_controller->mercator(), m_controller->shownView(),
                                      plan.scale, m_controller->flipT());
        // Must be stored together with m_layout, since toLayout, viewPositionOf and paintEvent
        // divide by it.
        m_layoutScale = plan.scale;
        m_layoutDirty = false;
    }
}

void TovrelMap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_zoomIn->move(width() - ZoomButton::kSize - 8, 8);
    m_zoomOut->move(width() - ZoomButton::kSize - 8, 8 + ZoomButton::kSize + 4);
}

// Paints from bottom to top: ocean, countries, arcs, pulses, nodes, then the caption and legend.
// prepare must come before the factor is computed, because it sets m_layoutScale.
void TovrelMap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const MapTheme& theme = m_inputs.theme;
    painter.fillRect(rect(), QColor::fromRgba(theme.ocean));
    if (!m_countries || !m_controller || width() <= 0 || height() <= 0) return;
    prepare();

    const MapCamera& camera = m_controller->camera();
    const MapPoint shift = camera.translate(viewSize());
    const double factor = camera.scale / m_layoutScale;
    QTransform transform;
    transform.translate(shift.x, shift.y);
    transform.scale(factor, factor);
    const double ratio = devicePixelRatioF();

    painter.save();
    painter.setTransform(transform);
    RasterPainter(m_raster).paint(painter);
    painter.restore();
    // The painter is back in view coordinates here; the cached layers receive the transform as an
    // argument instead.
    m_arcsLayer.paint(painter,
                      std::make_shared<ArcsPainter>(m_layout.arcs, theme, m_layout.hasSelection),
                      transform, size(), ratio);
    painter.save();
    painter.setTransform(transform);
    // Pulses are drawn directly, without a layer cache, because their places change with the
    // clock.
    PulsesPainter(m_layout.pulseArcs, &m_clock, m_inputs.still, m_outPulses, m_inPulses, factor,
                  m_sprites, theme)
        .paint(painter);
    painter.restore();
    m_nodesLayer.paint(painter,
                       std::make_shared<NodesPainter>(m_layout.nodes, m_layout.origin, theme,
                                                      m_hovered, m_labels, m_layout.hasSelection),
                       transform, size(), ratio);

    const OverlayKey overlay{m_controller->shownView(), theme, size(), ratio};
    // An empty m_overlayKey differs from any key, so the first paint builds the image. Its size is
    // in device pixels, rounded up: a width of 801 at ratio 1.5 gives 1202. The device pixel ratio
    // then lets the caption and legend be placed in logical coordinates.
    if (overlay != m_overlayKey) {
        m_overlay = QImage(static_cast<int>(std::ceil(width() * ratio)),
                           static_cast<int>(std::ceil(height() * ratio)),
                           QImage::Format_ARGB32_Premultiplied);
        m_overlay.setDevicePixelRatio(ratio);
        m_overlay.fill(Qt::transparent);
        QPainter layer(&m_overlay);
        paintMapCaption(layer, overlay.view, theme, QPointF(14, 12));
        paintMapLegend(layer, overlay.view, theme, QPointF(width() - 12, height() - 12));
        layer.end();
        m_overlayKey = overlay;
    }
    painter.drawImage(QPointF(0, 0), m_overlay);
}

bool TovrelMap::event(QEvent* event) {
    if (event->type() != QEvent::NativeGesture) return QWidget::event(event);
    // A trackpad pinch: past 1.25 times it zooms in one level at its centre, below 0.8 out; a
    // sustained pinch steps at most once per camera animation.
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    if (gesture->gestureType() == Qt::BeginNativeGesture) m_pinchScale = 1;
    if (gesture->gestureType() == Qt::ZoomNativeGesture && m_controller) {
        // Gesture values are relative changes and multiply up: two of 0.12 give 1.2544, which
        // passes 1.25 and steps once. The reset to 1 makes the next step need a full pinch again.
        m_pinchScale *= 1 + gesture->value();
        const MapPoint at{gesture->position().x(), gesture->position().y()};
        const int level = m_controller->level();
        if (m_pinchScale > 1.25) {
            m_controller->zoomAt(at, level - 1);
            m_pinchScale = 1;
        } else if (m_pinchScale < 0.8) {
            m_controller->zoomAt(at, level + 1);
            m_pinchScale = 1;
        }
    }
    event->accept();
    return true;
}

void TovrelMap::wheelEvent(QWheelEvent* event) {
    event->accept();  // nothing behind the map scrolls
    if (!m_controller) return;
    // Scroll pixels, positive downwards: a wheel notch is 120 eighths of a degree.
    const double dy = event->pixelDelta().isNull() ? -event->angleDelta().y() / 8.0
                                                   : -static_cast<double>(event->pixelDelta().y());
    const MapPoint at{event->position().x(), event->position().y()};
    // A lower level is closer in. One notch upwards is 120, so dy is -15 and the map zooms in one
    // level. Each event is judged alone: several small scrolls of up to 2 pixels do not add up to
    // a step.
    if (dy < -kWheelStep) {
        m_controller->zoomAt(at, m_controller->level() - 1);
    } else if (dy > kWheelStep) {
        m_controller->zoomAt(at, m_controller->level() + 1);
    }
}

void TovrelMap::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressAt = event->position();
    m_lastDrag = event->position();
    m_dragged = false;
}

void TovrelMap::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressAt && (event->buttons() & Qt::LeftButton)) {
        const QPointF moved = event->position() - *m_pressAt;
        // Once set, the flag stays until the next press, so returning to the starting point does
        // not turn a drag into a tap. A move by (2, 2) is about 2.8 pixels and still a tap.
        if (!m_dragged && std::hypot(moved.x(), moved.y()) >= kDragStart) m_dragged = true;
        if (m_dragged && m_controller) {
            const QPointF delta = event->position() - m_lastDrag;
            m_controller->panBy({delta.x(), delta.y()});
        }
        // Also updated before the drag threshold is reached, so the first pan covers only the
        // latest movement and the map does not jump.
        m_lastDrag = event->position();
        return;
    }
    hover(event->position());
}

// Only a press that never became a drag selects. Nodes are tested before arcs, so a node wins
// where both are hit.
void TovrelMap::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressAt) return;
    const bool tap = !m_dragged;
    m_pressAt.reset();
    if (!tap || !m_layout.nodes) return;
    const MapPoint at = toLayout(event->position());
    std::optional<std::string> id = hitNode(*m_layout.nodes, at);
    if (!id && m_layout.arcs) id = hitArc(*m_layout.arcs, at);
    if (id && m_callbacks.onSelect) m_callbacks.onSelect(*id);
}

void TovrelMap::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // Clears the highlight and the clickable state, and reports an empty id if a node was hovered.
    hover(std::nullopt);
}

void TovrelMap::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    syncTicker();
}

void TovrelMap::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden map ticks no frames: running animations finish at once and later changes take
    // effect without animating, until the map is built again.
    if (m_controller) m_controller->detach(this);
    // The widget no longer counts as visible here, so this stops the timer.
    syncTicker();
}

// Only a node yields a hovered id; an arc merely makes the spot clickable. Moves that change
// neither return early and cost no repaint. The callback comes last, when the stored state is
// already up to date.
void TovrelMap::hover(std::optional<QPointF> viewPoint) {
    std::optional<std::string> id;
    bool clickable = false;
    if (viewPoint && m_layout.nodes && m_layout.arcs) {
        const MapPoint at = toLayout(*viewPoint);
        id = hitNode(*m_layout.nodes, at);
        clickable = id.has_value() || hitArc(*m_layout.arcs, at).has_value();
    }
    if (id == m_hovered && clickable == m_clickable) return;
    const bool idChanged = id != m_hovered;
    m_hovered = id;
    m_clickable = clickable;
    setClickable(*this, clickable);
    update();
    if (idChanged && m_callbacks.onHover) m_callbacks.onHover(m_hovered);
}

}  // namespace tovrel
