/*
 * Shows the app blocks in a scrolling viewport and turns pointer input into callbacks. setInputs
 * carries the running animations over from the old rows to the new ones, then a frame timer
 * repaints until they settle; painting, hit testing and key lookup each work out positions from
 * the clock and the scroll value, so they agree while blocks slide. The path of a click is hitAt
 * on press, hitAt again on release, and a callback when both name the same part. Chips are cached
 * by record address, which ties that cache to the current inputs.
 */
#include "app/ui/app_rows_view.h"
#include "app/ui/thin_scroll_bar.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "app/ui/app_row_paint.h"
#include "app/ui/clickable.h"
#include "app/ui/state/row_layout.h"
#include "app/ui/theme_host.h"
#include "app/ui/tovrel_theme_data.h"
#include "app/ui/values/sent_to_chip.h"

namespace tovrel {
namespace {

constexpr int kFrameMs = 16;
constexpr int kBarWidth = 8;
constexpr int kBarMargin = 2;

// Starts fast and slows towards the end: half the time already covers 1 - 0.5³ = 0.875 of the way.
// Input outside 0..1 is clamped.
double easeOutCubic(double t) {
    const double u = 1 - std::clamp(t, 0.0, 1.0);
    return 1 - u * u * u;
}

// The share of an animation that has passed, held at 0 before the start and at 1 after the end, so
// a finished motion stays on its target. 50 ms into 200 ms gives 0.25. The duration must not be
// zero.
double progress(int64_t now, int64_t start, int durationMs) {
    return std::clamp(static_cast<double>(now - start) / durationMs, 0.0, 1.0);
}

QRectF at(const QRectF& row, const RowBox& box) {
    return {row.x() + box.x, row.y() + box.y, box.width, box.height};
}

}  // namespace

AppRowsView::AppRowsView(AppRowsCallbacks callbacks, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_callbacks(std::move(callbacks)),
      m_bar(new QScrollBar(Qt::Vertical, this)) {
    setObjectName(QStringLiteral("app-rows"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area's own bar stays hidden and takes the wheel; the overlay mirrors it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bar->setObjectName(QStringLiteral("app-rows-scroll-bar"));
    m_bar->hide();
    // The two bars drive each other. This does not loop, because a QScrollBar set to the value it
    // already has emits no valueChanged.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_bar, &QScrollBar::setValue);
    connect(m_bar, &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    // Without tracking, move events would come only while a button is held, and hovering would not
    // work.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    m_clock.start();
    m_frames.setInterval(kFrameMs);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        const int64_t now = nowMs();
        // Asks for the repaint before the timer may stop, so the last tick still gets its frame.
        // Once nothing animates the timer rests until setInputs starts it again.
        viewport()->update(frameRegion(now));
        if (!animating(now)) m_frames.stop();
    });
    m_toolTipTimer.setSingleShot(true);
    m_toolTipTimer.setInterval(kToolTipDelayMs);
    connect(&m_toolTipTimer, &QTimer::timeout, this, [this] {
        const QString text = toolTipOf(m_toolTipHit);
        // During the delay the pointer may have left, or another row may have slid under it, so
        // the tip shows only if the pointer still hits what it was meant for.
        if (text.isEmpty() || !m_pointer || hitAt(*m_pointer) != m_toolTipHit) return;
        // Given the part's rectangle, Qt hides the tip when the cursor leaves it.
        QToolTip::showText(QCursor::pos(), text, viewport(), m_toolTipHit.rect.toAlignedRect());
    });
}

void AppRowsView::setFrameClock(std::function<int64_t()> clockMs) {
    m_frameClock = std::move(clockMs);
}

// Works out a record's chip on first use and caches the answer by the record's address, including
// the answer that it has none. Pass only records held in m_inputs: a copy would be cached under an
// address that soon means something else. The returned pointer is good until setInputs clears the
// cache.
const SentToChip* AppRowsView::chipOf(const AppTraffic& record) const {
    auto found = m_chips.find(&record);
    if (found == m_chips.end()) {
        found = m_chips.emplace(&record, SentToChip::of(record, m_inputs.view)).first;
    }
    return found->second ? &*found->second : nullptr;
}

// Goes from a block's place on screen to its record: blocks are in display order, while
// block.record indexes the unsorted list.
const AppTraffic& AppRowsView::recordOf(std::size_t block) const {
    return (*m_inputs.records)[m_inputs.blocks[block].record];
}

// Builds fresh animation maps for the rows in the new inputs, reading the old maps for where each
// row is now, and swaps them in at the end. Rows that are gone drop out with the old maps, so an
// app that returns later starts in place instead of sliding from its former position.
void AppRowsView::setInputs(AppRowsInputs inputs) {
    const int64_t now = nowMs();
    std::unordered_map<std::string, Motion> motion;
    std::unordered_map<std::string, Motion> selection;
    std::unordered_map<std::string, LatestDotFlash> dots;
    const auto keepSelection = [&](const std::string& rowId, bool selected) {
        const double target = selected ? 1 : 0;
        const auto old = m_selection.find(rowId);
        // A row not seen before starts at its target and so does not fade in.
        if (old == m_selection.end()) {
            selection[rowId] = {target, target, now};
        } else if (old->second.to != target) {
            // A change of target restarts from the strength now on screen, which avoids a jump:
            // deselected at 0.4 of its fade in, a row goes from 0.4 back to 0 over a full fade
            // time.
            selection[rowId] = {selectedAmount(rowId, now), target, now};
        } else {
            // With the target unchanged the old entry keeps its start time; a new one would
            // restart the fade on each update.
            selection[rowId] = old->second;
        }
    };
    const auto keepDots = [&](const AppTraffic& record) {
        for (const auto& [suffix, counter] :
             {std::pair{"|out", record.latestSendMs}, std::pair{"|in", record.latestReceiveMs}}) {
            // Each row has two flashes, one per direction, told apart by a suffix. Painting and
            // frameRegion build the same keys, so the suffixes must change together.
            const std::string key = record.app.id + suffix;
            auto found = m_dots.find(key);
            LatestDotFlash flash = found == m_dots.end() ? LatestDotFlash{} : found->second;
            // The pulse flag comes from the argument, as m_inputs still holds the previous inputs
            // here.
            flash.feed(counter, inputs.pulse, now);
            dots.emplace(key, flash);
        }
    };

    for (const ListBlock& block : inputs.blocks) {
        const AppTraffic& record = (*inputs.records)[block.record];
        const std::string& id = record.app.id;
        const auto old = m_motion.find(id);
        if (old == m_motion.end()) {
            motion[id] = {block.top, block.top, now};
        } else if (old->second.to != block.top) {
            // blockTop reads the old map, which is why the new one is built apart. A block halfway
            // in time from 0 to 88 stands at 77; sent to 44 now, it sets off from 77.
            motion[id] = {blockTop(id, now), block.top, now};
        } else {
            motion[id] = old->second;
        }
        const bool appSelected = inputs.selectedApp == id;
        // With one of its operators selected the app's own row is not highlighted, only the
        // operator's.
        keepSelection(id, appSelected && !inputs.selectedOperator);
        keepDots(record);
        for (const AppTraffic& op : block.operators) {
            keepSelection(op.app.id, appSelected && inputs.selectedOperator == op.app.name);
            keepDots(op);
        }
    }
    m_motion = std::move(motion);
    m_selection = std::move(selection);
    m_dots = std::move(dots);
    // Moved only now, because the loop above reads from inputs.
    m_inputs = std::move(inputs);
    // The keys are addresses of the old records, and the view may have changed too. This must come
    // before hover below, whose hit test looks chips up again.
    m_chips.clear();
    // Comes before hover because a shorter list can lower the scroll value, and hits depend on it.
    updateScrollRange();
    // The pointer may be still while a different row has come under it, so cursor and tip are
    // worked out again.
    if (m_pointer) hover(*m_pointer);
    if (animating(now)) startFrames();
    viewport()->update();
}

// A block's top in content coordinates, eased between its old and new place; callers subtract the
// scroll value. An unknown id gives 0.
double AppRowsView::blockTop(const std::string& id, int64_t now) const {
    const auto found = m_motion.find(id);
    if (found == m_motion.end()) return 0;
    const Motion& m = found->second;
    return m.from + (m.to - m.from) * easeOutCubic(progress(now, m.startMs, kMoveMs));
}

double AppRowsView::selectedAmount(const std::string& rowId, int64_t now) const {
    const auto found = m_selection.find(rowId);
    if (found == m_selection.end()) return 0;
    const Motion& m = found->second;
    // Linear, unlike the eased movement of blocks.
    return m.from + (m.to - m.from) * progress(now, m.startMs, kSelectionFadeMs);
}

bool AppRowsView::moving(int64_t now) const {
    const auto running = [now](const Motion& m, int duration) {
        // New rows have equal ends, so they do not count as running although their start time is
        // recent.
        return m.from != m.to && now - m.startMs < duration;
    };
    for (const auto& [id, m] : m_motion) {
        if (running(m, kMoveMs)) return true;
    }
    for (const auto& [id, m] : m_selection) {
        if (running(m, kSelectionFadeMs)) return true;
    }
    return false;
}

bool AppRowsView::animating(int64_t now) const {
    if (moving(now)) return true;
    for (const auto& [key, flash] : m_dots) {
        if (flash.running(now)) return true;
    }
    return false;
}

QRegion AppRowsView::frameRegion(int64_t now) const {
    // Rows that move or fade repaint whole; flashing dots only around their figures. A flash
    // that ended since the last frame still gets its settled look drawn.
    if (moving(now)) return viewport()->rect();
    const auto flashing = [&](const std::string& rowId) {
        for (const char* suffix : {"|out", "|in"}) {
            // Looks back two frames, 32 ms, so a flash that ended 20 ms ago is still included even
            // when a tick came a little late.
            const auto found = m_dots.find(rowId + suffix);
            if (found != m_dots.end() && found->second.running(now - 2 * kFrameMs)) return true;
        }
        return false;
    };
    constexpr double kGlowReach = 14;
    const double scroll = verticalScrollBar()->value();
    const double width = viewport()->width();
    const double height = viewport()->height();
    const RowLayout app =
        layoutAppRow(width, kAppRowHeight, m_inputs.fit.numbers, m_inputs.fit.bars);
    const RowLayout op =
        layoutOperatorRow(width, kOperatorRowHeight, m_inputs.fit.numbers, m_inputs.fit.bars);
    QRegion region;
    // Adds one rectangle from the left of the sent figure to the right of the received one,
    // widened by the glow's reach and rounded outwards to whole pixels, so no edge is left
    // unpainted.
    const auto add = [&](const RowLayout& layout, double top) {
        const QRectF figures(layout.sentFigure.x, top + layout.sentFigure.y,
                             layout.receivedFigure.right() - layout.sentFigure.x,
                             layout.sentFigure.height);
        region +=
            figures.adjusted(-kGlowReach, -kGlowReach, kGlowReach, kGlowReach).toAlignedRect();
    };
    for (std::size_t b = 0; b < m_inputs.blocks.size(); ++b) {
        const ListBlock& block = m_inputs.blocks[b];
        const AppTraffic& record = recordOf(b);
        const double top = blockTop(record.app.id, now) - scroll;
        // Blocks fully outside the viewport add nothing; one that merely touches an edge counts as
        // outside.
        if (top + block.height <= 0 || top >= height) continue;
        if (flashing(record.app.id)) add(app, top);
        double y = top + kAppRowHeight;
        for (const AppTraffic& operatorRow : block.operators) {
            if (flashing(operatorRow.app.id)) add(op, y);
            y += kOperatorRowHeight;
        }
    }
    return region;
}

void AppRowsView::startFrames() {
    if (!m_frames.isActive()) m_frames.start();
}

// Uses the last block's target place, not its animated one, so the scroll range does not waver
// while blocks slide. It relies on the blocks being ordered from top to bottom.
double AppRowsView::contentHeight() const {
    if (m_inputs.blocks.empty()) return 0;
    const ListBlock& last = m_inputs.blocks.back();
    return last.top + last.height;
}

void AppRowsView::updateScrollRange() {
    // Rounded up so the last fraction of a pixel can be reached: content of 500.4 in a viewport of
    // 300 gives a maximum of 201.
    const int content = static_cast<int>(std::ceil(contentHeight()));
    const int maximum = std::max(0, content - viewport()->height());
    // Both bars need the same range, or one would clamp a value the other accepts and they would
    // drift apart. A single step is half an app row, 22 pixels.
    for (QScrollBar* bar : {verticalScrollBar(), m_bar}) {
        bar->setPageStep(viewport()->height());
        bar->setSingleStep(static_cast<int>(kAppRowHeight) / 2);
        bar->setRange(0, maximum);
    }
    // The overlay lies on top of the viewport rather than beside it, so the rows keep the full
    // width whether or not it shows.
    m_bar->setGeometry(width() - kBarWidth - kBarMargin, kBarMargin, kBarWidth,
                       std::max(0, height() - 2 * kBarMargin));
    m_bar->setVisible(maximum > 0);
    m_bar->raise();
    styleScrollBar();
}

void AppRowsView::styleScrollBar() {
    const QString style = thinScrollBarStyle(tovrelThemeOf(this), kBarWidth);
    // Setting a style sheet makes Qt restyle the widget, so it is done only when the text has
    // changed.
    if (style == m_barStyle) return;
    m_barStyle = style;
    m_bar->setStyleSheet(style);
}

void AppRowsView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

// No pixels are shifted: each row's place is computed from the scroll value when painting, so the
// whole viewport is repainted. The rows also move under a still pointer, hence the hover.
void AppRowsView::scrollContentsBy(int, int) {
    if (m_pointer) hover(*m_pointer);
    viewport()->update();
}

void AppRowsView::paintEvent(QPaintEvent* event) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(viewport());
    p.fillRect(event->rect(), qColor(theme.surface));
    const int64_t now = nowMs();
    const double scroll = verticalScrollBar()->value();
    const double width = viewport()->width();
    const double height = viewport()->height();
    // No pointer is a hit on nothing.
    const Hit hovered = m_pointer ? hitAt(*m_pointer) : Hit{};
    m_paintedBlocks = 0;

    // Paints from first to last, which puts later blocks on top where moving ones overlap; hitAt
    // walks the other way to match.
    for (std::size_t b = 0; b < m_inputs.blocks.size(); ++b) {
        const ListBlock& block = m_inputs.blocks[b];
        const AppTraffic& record = recordOf(b);
        const double top = blockTop(record.app.id, now) - scroll;
        if (top + block.height <= 0 || top >= height) continue;
        ++m_paintedBlocks;

        const auto dot = [&](const std::string& rowId, const char* suffix) {
            const auto found = m_dots.find(rowId + suffix);
            // A row without a flash entry is painted as settled.
            return found == m_dots.end() ? 1.0 : found->second.value(now);
        };
        const bool overBlock = hovered.part != Part::none && hovered.block == b;
        RowPaint row;
        row.record = &record;
        row.chip = chipOf(record);
        row.view = m_inputs.view;
        row.fit = m_inputs.fit;
        row.feedClockMs = m_inputs.feedClockMs;
        row.selected = selectedAmount(record.app.id, now);
        row.selectedNow = m_inputs.selectedApp == record.app.id && !m_inputs.selectedOperator;
        row.hovered = overBlock && (hovered.part == Part::app || hovered.part == Part::chevron ||
                                    hovered.part == Part::menu || hovered.part == Part::chip);
        row.blocked = m_inputs.blocked.contains(record.app.id);
        row.expandable = !record.destinations.empty();
        row.expanded = m_inputs.expanded.contains(record.app.id);
        row.sentDotValue = dot(record.app.id, "|out");
        row.receivedDotValue = dot(record.app.id, "|in");
        paintAppRow(p, QRectF(0, top, width, kAppRowHeight), row, theme);

        double y = top + kAppRowHeight;
        for (std::size_t o = 0; o < block.operators.size(); ++o, y += kOperatorRowHeight) {
            const AppTraffic& op = block.operators[o];
            // Starts as a copy of the app's row to share the view, fit and clock. Whatever differs
            // for an operator must be set again below; blocked is cleared so that only the app row
            // takes the blocked look.
            RowPaint opRow = row;
            opRow.record = &op;
            opRow.chip = chipOf(op);
            opRow.selected = selectedAmount(op.app.id, now);
            opRow.selectedNow =
                m_inputs.selectedApp == record.app.id && m_inputs.selectedOperator == op.app.name;
            opRow.hovered =
                overBlock &&
                (hovered.part == Part::operatorRow || hovered.part == Part::operatorChip) &&
                hovered.operatorIndex == o;
            opRow.blocked = false;
            opRow.sentDotValue = dot(op.app.id, "|out");
            opRow.receivedDotValue = dot(op.app.id, "|in");
            paintOperatorRow(p, QRectF(0, y, width, kOperatorRowHeight), opRow, theme);
        }
        if (block.more > 0) {
            paintMoreRow(p, QRectF(0, y, width, kOperatorRowHeight), block.more,
                         overBlock && hovered.part == Part::more, theme);
            y += kOperatorRowHeight;
        }
        // Closes an expanded block with one line under its last row, and draws nothing for a
        // collapsed one, as the app row has its own. With two operators the block ends at 44 + 2 ×
        // 30 = 104 and the line lies at 103.
        if (y > top + kAppRowHeight) p.fillRect(QRectF(0, y - 1, width, 1), qColor(theme.hairline));
    }
}

// Finds the part under a viewport position, with its rectangle in viewport coordinates. Below the
// last block the result is an empty hit, so callers must check the part before using its block
// index.
AppRowsView::Hit AppRowsView::hitAt(const QPointF& pos) const {
    const int64_t now = nowMs();
    const double scroll = verticalScrollBar()->value();
    const double width = viewport()->width();
    // Blocks in motion may overlap; the one painted last, lowest in the list, is on top.
    for (std::size_t b = m_inputs.blocks.size(); b-- > 0;) {
        const ListBlock& block = m_inputs.blocks[b];
        const AppTraffic& record = recordOf(b);
        const double top = blockTop(record.app.id, now) - scroll;
        // The bottom edge is excluded, so a position on the border of two resting blocks belongs
        // to the lower one.
        if (pos.y() < top || pos.y() >= top + block.height) continue;
        Hit hit;
        hit.block = b;
        if (pos.y() < top + kAppRowHeight) {
            const QRectF row(0, top, width, kAppRowHeight);
            const RowLayout layout =
                layoutAppRow(width, kAppRowHeight, m_inputs.fit.numbers, m_inputs.fit.bars);
            const QPointF local = pos - row.topLeft();
            // Without destinations no chevron is drawn, so its box counts as part of the app row
            // and a tap there selects the app.
            if (!record.destinations.empty() && layout.chevron.contains(local.x(), local.y())) {
                hit.part = Part::chevron;
                hit.rect = at(row, layout.chevron);
            } else if (layout.menuButton.contains(local.x(), local.y())) {
                hit.part = Part::menu;
                hit.rect = at(row, layout.menuButton);
            } else if (layout.chip.contains(local.x(), local.y()) && chipOf(record) != nullptr) {
                hit.part = Part::chip;
                hit.rect = at(row, layout.chip);
            } else {
                hit.part = Part::app;
                hit.rect = row;
            }
            return hit;
        }
        const auto index =
            static_cast<std::size_t>((pos.y() - top - kAppRowHeight) / kOperatorRowHeight);
        const QRectF row(0, top + kAppRowHeight + static_cast<double>(index) * kOperatorRowHeight,
                         width, kOperatorRowHeight);
        if (index < block.operators.size()) {
            const RowLayout layout = layoutOperatorRow(width, kOperatorRowHeight,
                                                       m_inputs.fit.numbers, m_inputs.fit.bars);
            const QPointF local = pos - row.topLeft();
            hit.operatorIndex = index;
            const bool onChip = layout.chip.contains(local.x(), local.y()) &&
                                chipOf(block.operators[index]) != nullptr;
            hit.part = onChip ? Part::operatorChip : Part::operatorRow;
            hit.rect = onChip ? at(row, layout.chip) : row;
        } else if (block.more > 0) {
            hit.part = Part::more;
            hit.rect = row;
        }
        return hit;
    }
    return {};
}

// The hit's indices are looked up in the current inputs, so pass only hits made since the last
// setInputs. Parts without a tip give an empty string, which hover takes as no tip to show.
QString AppRowsView::toolTipOf(const Hit& hit) const {
    switch (hit.part) {
        case Part::chip:
            if (const SentToChip* chip = chipOf(recordOf(hit.block))) {
                return QString::fromStdString(chip->tooltip);
            }
            return {};
        case Part::operatorChip:
            if (const SentToChip* chip =
                    chipOf(m_inputs.blocks[hit.block].operators[hit.operatorIndex])) {
                return QString::fromStdString(chip->tooltip);
            }
            return {};
        case Part::menu:
            return QStringLiteral("What to do with ") +
                   QString::fromStdString(recordOf(hit.block).app.name);
        default:
            return {};
    }
}

// Finds a part by a key made of a prefix and an id, such as "menu-" plus the app's id, in viewport
// coordinates. The rectangle may lie outside the visible area, as rows are not skipped for being
// scrolled away. A chip key gives the chip's box whether or not the record has a chip, but an
// expand key needs destinations.
std::optional<QRect> AppRowsView::keyRect(const QString& key) const {
    const int64_t now = nowMs();
    const double scroll = verticalScrollBar()->value();
    const double width = viewport()->width();
    const std::string wanted = key.toStdString();
    const auto keyed = [&](const char* prefix, const std::string& id) {
        return wanted == prefix + id;
    };
    for (std::size_t b = 0; b < m_inputs.blocks.size(); ++b) {
        const ListBlock& block = m_inputs.blocks[b];
        const AppTraffic& record = recordOf(b);
        const std::string& id = record.app.id;
        const double top = blockTop(id, now) - scroll;
        const QRectF row(0, top, width, kAppRowHeight);
        const RowLayout layout =
            layoutAppRow(width, kAppRowHeight, m_inputs.fit.numbers, m_inputs.fit.bars);
        if (keyed("row-", id)) return row.toAlignedRect();
        if (keyed("expand-", id) && !record.destinations.empty()) {
            return at(row, layout.chevron).toAlignedRect();
        }
        if (keyed("menu-", id)) return at(row, layout.menuButton).toAlignedRect();
        if (keyed("chip-", id)) return at(row, layout.chip).toAlignedRect();
        double y = top + kAppRowHeight;
        for (const AppTraffic& op : block.operators) {
            const QRectF opRow(0, y, width, kOperatorRowHeight);
            if (keyed("operator-", op.app.id)) return opRow.toAlignedRect();
            if (keyed("chip-", op.app.id)) {
                return at(opRow, layoutOperatorRow(width, kOperatorRowHeight, m_inputs.fit.numbers,
                                                   m_inputs.fit.bars)
                                     .chip)
                    .toAlignedRect();
            }
            y += kOperatorRowHeight;
        }
        if (block.more > 0 && keyed("more-", id)) {
            return QRectF(0, y, width, kOperatorRowHeight).toAlignedRect();
        }
    }
    return std::nullopt;
}

QString AppRowsView::toolTipFor(const QString& key) const {
    const auto rect = keyRect(key);
    if (!rect) return {};
    // Goes through the same hit test as the pointer, at the middle of the part, so it gives the
    // tip of whatever lies on top there.
    return toolTipOf(hitAt(QRectF(*rect).center()));
}

// The one place that updates pointer state, reached from mouse moves, scrolling and new inputs, so
// all three treat the cursor and the tip alike.
void AppRowsView::hover(const QPointF& pos) {
    m_pointer = pos;
    const Hit hit = hitAt(pos);
    setClickable(*viewport(), hit.part != Part::none);
    if (hit != m_toolTipHit) {
        // The old tip goes at once, while the new one waits out the delay.
        QToolTip::hideText();
        showToolTipSoon(hit);
    }
    viewport()->update();
}

void AppRowsView::showToolTipSoon(const Hit& hit) {
    // Kept even for a part without a tip, so that hover can tell when the pointer moves on to
    // another part.
    m_toolTipHit = hit;
    m_toolTipTimer.stop();
    if (!toolTipOf(hit).isEmpty()) m_toolTipTimer.start();
}

void AppRowsView::mouseMoveEvent(QMouseEvent* event) { hover(event->position()); }

void AppRowsView::mousePressEvent(QMouseEvent* event) {
    m_toolTipTimer.stop();
    QToolTip::hideText();
    // Pressing another button forgets a left press still held, so its release will not count as a
    // click.
    m_pressed = event->button() == Qt::LeftButton ? hitAt(event->position()) : Hit{};
}

void AppRowsView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Hit hit = hitAt(event->position());
    // Taken and cleared in one step, so a press can serve one release only.
    const Hit pressed = std::exchange(m_pressed, Hit{});
    // A click needs press and release on the same part, so dragging off a row before letting go
    // cancels it.
    if (hit.part == Part::none || hit.part != pressed.part || hit.block != pressed.block ||
        hit.operatorIndex != pressed.operatorIndex) {
        return;
    }
    const ListBlock& block = m_inputs.blocks[hit.block];
    // Copies: a callback rebuilds the inputs these would point into.
    const AppTraffic record = recordOf(hit.block);
    switch (hit.part) {
        case Part::app:
        case Part::chip:
            if (m_callbacks.onAppTap) m_callbacks.onAppTap(record);
            break;
        case Part::chevron:
            if (m_callbacks.onExpandToggle) m_callbacks.onExpandToggle(record.app.id);
            break;
        case Part::menu:
            if (m_callbacks.onMenu) {
                // The menu opens at the bottom left corner of the button's box, wherever in the
                // button the click fell.
                m_callbacks.onMenu(record,
                                   viewport()->mapToGlobal(hit.rect.bottomLeft().toPoint()));
            }
            break;
        case Part::operatorRow:
        case Part::operatorChip:
            if (m_callbacks.onOperatorTap) {
                const std::string name = block.operators[hit.operatorIndex].app.name;
                m_callbacks.onOperatorTap(record, name);
            }
            break;
        case Part::more:
            if (m_callbacks.onShowAllOperators) m_callbacks.onShowAllOperators(record.app.id);
            break;
        case Part::none:
            break;
    }
}

void AppRowsView::contextMenuEvent(QContextMenuEvent* event) {
    const Hit hit = hitAt(event->pos());  // forwarded from the viewport, in its coordinates
    // Operator rows and the row for held-back operators have no menu, so a secondary click there
    // does nothing.
    const bool appRow = hit.part == Part::app || hit.part == Part::chevron ||
                        hit.part == Part::menu || hit.part == Part::chip;
    if (!appRow || !m_callbacks.onMenu) return;
    const AppTraffic record = recordOf(hit.block);
    m_callbacks.onMenu(record, event->globalPos());
}

bool AppRowsView::viewportEvent(QEvent* event) {
    // Returning true marks the event as handled, which keeps Qt's own tip from appearing as well.
    if (event->type() == QEvent::ToolTip) return true;  // the rows show their own, sooner
    if (event->type() == QEvent::Leave) {
        m_pointer.reset();
        m_toolTipTimer.stop();
        // Forgotten so that coming back to the same part counts as a change and starts its tip
        // again.
        m_toolTipHit = {};
        viewport()->update();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void AppRowsView::enterEvent(QEnterEvent* event) {
    QAbstractScrollArea::enterEvent(event);
    // Reports on the whole widget, not the viewport: moving onto the overlay scroll bar clears the
    // row highlight but still counts as hovering.
    if (m_callbacks.onHover) m_callbacks.onHover(true);
}

void AppRowsView::leaveEvent(QEvent* event) {
    QAbstractScrollArea::leaveEvent(event);
    if (m_callbacks.onHover) m_callbacks.onHover(false);
}

}  // namespace tovrel
