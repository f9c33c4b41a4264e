#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTimer>

class QRegion;
class QScrollBar;

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/model/app_traffic.h"
#include "app/model/map_view.h"
#include "app/ui/state/column_fit.h"
#include "app/ui/state/latest_dot_look.h"
#include "app/ui/state/list_blocks.h"
#include "app/ui/values/sent_to_chip.h"

namespace tovrel {

// What the rows show; the app list passes a new value on every rebuild.
struct AppRowsInputs {
    TrafficList records;
    std::vector<ListBlock> blocks;  // in display order, with their target positions
    MapView view = MapView::location;
    ColumnFit fit;
    std::optional<int64_t> feedClockMs;
    bool pulse = false;  // the order has a column: latest dots flash on new sends
    std::optional<std::string> selectedApp;
    std::optional<std::string> selectedOperator;
    std::set<std::string> blocked;
    std::set<std::string> expanded;
};

struct AppRowsCallbacks {
    std::function<void(const AppTraffic& record)> onAppTap;
    std::function<void(const AppTraffic& record, const std::string& operatorName)> onOperatorTap;
    std::function<void(const std::string& appId)> onExpandToggle;
    std::function<void(const std::string& appId)> onShowAllOperators;
    // The row menu of an app, to open with its corner at a global position.
    std::function<void(const AppTraffic& record, const QPoint& globalPos)> onMenu;
    std::function<void(bool hovering)> onHover;
};

// The app list's rows in one scrolling, custom-painted viewport: only blocks that reach into
// the viewport are painted, so hundreds of apps scroll smoothly. The scroll bar lies over the
// rows' right inset, so rows keep the width the column header is laid out for. Blocks keep their
// identity by app id and glide to new places over 220 ms; the selected background fades over 200
// ms; the latest-send dots flash over 800 ms. One frame timer runs while anything moves.
class AppRowsView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    static constexpr int kMoveMs = 220;
    static constexpr int kSelectionFadeMs = 200;
    static constexpr int kToolTipDelayMs = 400;

    explicit AppRowsView(AppRowsCallbacks callbacks, QWidget* parent = nullptr);

    void setInputs(AppRowsInputs inputs);
    // The clock the animations run on, in milliseconds; a monotonic one unless set.
    void setFrameClock(std::function<int64_t()> clockMs);
    const AppRowsInputs& inputs() const { return m_inputs; }

    // Where a tappable part is, in viewport coordinates: "row-" + app id, "expand-" + app id,
    // "menu-" + app id, "more-" + app id, "operator-" + operator row id, "chip-" + row id.
    std::optional<QRect> keyRect(const QString& key) const;
    // The tooltip a part shows, as `keyRect` names parts.
    QString toolTipFor(const QString& key) const;
    // How many blocks the last paint drew.
    int paintedBlocks() const { return m_paintedBlocks; }
    double contentHeight() const;
    // The thin bar over the rows' right inset; it scrolls with the wheel too.
    QScrollBar& scrollBar() const { return *m_bar; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    enum class Part { none, app, chevron, menu, chip, operatorRow, operatorChip, more };
    struct Hit {
        Part part = Part::none;
        std::size_t block = 0;
        std::size_t operatorIndex = 0;
        QRectF rect;  // the part, in viewport coordinates
        bool operator==(const Hit&) const = default;
    };
    struct Motion {
        double from = 0;
        double to = 0;
        int64_t startMs = 0;
    };

    int64_t nowMs() const { return m_frameClock ? m_frameClock() : m_clock.elapsed(); }
    double blockTop(const std::string& id, int64_t now) const;
    double selectedAmount(const std::string& rowId, int64_t now) const;
    bool moving(int64_t now) const;  // blocks gliding or selections fading
    bool animating(int64_t now) const;
    QRegion frameRegion(int64_t now) const;
    void startFrames();
    void updateScrollRange();
    void styleScrollBar();
    Hit hitAt(const QPointF& pos) const;
    const AppTraffic& recordOf(std::size_t block) const;
    // The record's chip under the view, worked out once per inputs; none without one.
    const SentToChip* chipOf(const AppTraffic& record) const;
    QString toolTipOf(const Hit& hit) const;
    void hover(const QPointF& pos);
    void showToolTipSoon(const Hit& hit);

    AppRowsCallbacks m_callbacks;
    AppRowsInputs m_inputs;
    QElapsedTimer m_clock;
    std::function<int64_t()> m_frameClock;
    QTimer m_frames;
    QTimer m_toolTipTimer;
    std::unordered_map<std::string, Motion> m_motion;
    std::unordered_map<std::string, Motion> m_selection;     // 0..1 per row id
    std::unordered_map<std::string, LatestDotFlash> m_dots;  // row id + "|out" or "|in"
    QScrollBar* m_bar;
    QString m_barStyle;
    mutable std::unordered_map<const AppTraffic*, std::optional<SentToChip>> m_chips;
    std::optional<QPointF> m_pointer;
    Hit m_pressed;
    Hit m_toolTipHit;
    int m_paintedBlocks = 0;
};

}  // namespace tovrel
