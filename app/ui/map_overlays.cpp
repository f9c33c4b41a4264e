/*
 * Paints the text and controls laid over the map: a caption, a legend panel and three rounded
 * buttons. The caption and legend are plain functions that draw with the caller's painter and put
 * its state back afterwards, while the buttons are widgets that keep a copy of the theme and
 * repaint when given a new one. Legend wording and legend drawing are separate steps joined only
 * by the position of each line, so the two must change together.
 */
#include "app/ui/map_overlays.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "app/ui/theme_fonts.h"

namespace tovrel {
namespace {

constexpr double kLegendInset = 8;
constexpr double kLegendMaxWidth = 260;
constexpr double kLegendRadius = 8;
constexpr double kLegendFont = 11;
constexpr double kSwatch = 10;
constexpr double kLineGap = 4;
constexpr double kPaneButtonPadding = 12;
constexpr double kPaneButtonFont = 12.5;

// `fromRgba` keeps the alpha byte, which QColor's constructor from a QRgb would drop, so
// translucent theme colours stay translucent.
QColor colour(Argb argb) { return QColor::fromRgba(argb); }

}  // namespace

const char* mapCaptionText(MapView view) {
    return view == MapView::location ? "Server location" : "Operator jurisdiction";
}

// The order is a contract with paintMapLegend, which picks each line's decoration by index: 0 and
// 1 get dots, 2 gets the home band, 3 is dimmed. Inserting a line anywhere but at the end shifts
// those decorations onto the wrong text.
std::vector<std::string> mapLegendLines(MapView view) {
    std::vector<std::string> lines{"Data out", "Data in", "EEA, your home region"};
    if (view == MapView::jurisdiction) {
        lines.emplace_back(
            "Operator jurisdiction: where the operator's parent company is headquartered");
    }
    return lines;
}

void paintMapCaption(QPainter& painter, MapView view, const MapTheme& theme, QPointF topLeft) {
    painter.save();
    const QFont font = themeFont(13, 600);
    painter.setFont(font);
    painter.setPen(colour(theme.panelText));
    // drawText takes a baseline position, so the font's ascent is added to make `topLeft` the
    // corner of the text.
    painter.drawText(topLeft + QPointF(0, QFontMetricsF(font).ascent()), mapCaptionText(view));
    painter.restore();
}

void paintMapLegend(QPainter& painter, MapView view, const MapTheme& theme, QPointF bottomRight) {
    const std::vector<std::string> lines = mapLegendLines(view);
    const QFont font = themeFont(kLegendFont);
    const QFontMetricsF metrics(font);
    // Wrapping width inside the padding: 260 - 2 * 8 = 244, less each line's own indent.
    const double textMax = kLegendMaxWidth - 2 * kLegendInset;
    const double swatchGap = kSwatch + 6;

    // Lay the lines out first: the panel is as narrow as its content.
    struct Line {
        QRectF text;
        QString string;
    };
    std::vector<Line> laid;
    double width = 0;
    double y = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString string = QString::fromStdString(lines[i]);
        // Dots need 10 + 6 = 16 of indent, the home band 6 of padding, and the jurisdiction
        // sentence starts at the edge. The 1000 below is only spare height for wrapping; the
        // bounds that come back are as tall as the text.
        const double indent = i < 2 ? swatchGap : (i == 2 ? 6 : 0);
        const QRectF bounds =
            metrics.boundingRect(QRectF(0, 0, textMax - indent, 1000), Qt::TextWordWrap, string);
        // The extra unit of width keeps rounding from wrapping a line again at paint time when it
        // was measured to fit exactly. Positions are relative to the panel's content corner, which
        // is not known until every line is measured.
        laid.push_back({QRectF(indent, y, bounds.width() + 1, bounds.height()), string});
        // The home band also extends 6 past its text on the right, so the panel has to make room
        // for that.
        width = std::max(width, indent + bounds.width() + 1 + (i == 2 ? 6 : 0));
        y += bounds.height() + kLineGap;
    }
    // Each line added a gap after itself; the last one is taken off so the bottom padding equals
    // the top. There are at least three lines, so this cannot go negative.
    const double height = y - kLineGap;
    const QRectF panel(bottomRight.x() - width - 2 * kLegendInset,
                       bottomRight.y() - height - 2 * kLegendInset, width + 2 * kLegendInset,
                       height + 2 * kLegendInset);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour(theme.panel));
    painter.drawRoundedRect(panel, kLegendRadius, kLegendRadius);
    painter.setFont(font);
    const QPointF origin = panel.topLeft() + QPointF(kLegendInset, kLegendInset);
    for (std::size_t i = 0; i < laid.size(); ++i) {
        const QRectF text = laid[i].text.translated(origin);
        if (i < 2) {
            // Reset for each shape, because the previous pass left the text pen set and it would
            // outline the dot.
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour(i == 0 ? theme.outColor : theme.inColor));
            painter.drawEllipse(QPointF(origin.x() + kSwatch / 2, text.center().y()), kSwatch / 2,
                                kSwatch / 2);
        } else if (i == 2) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour(theme.homeLand));
            // The text sits 6 in from the origin, so starting at the origin and adding 12 to the
            // width leaves 6 on both sides.
            painter.drawRoundedRect(
                QRectF(origin.x(), text.top() - 1, text.width() + 12, text.height() + 2), 3, 3);
        }
        painter.setPen(colour(i == 3 ? theme.panelTextDim : theme.panelText));
        painter.drawText(text, Qt::TextWordWrap, laid[i].string);
    }
    painter.restore();
}

ZoomButton::ZoomButton(bool zoomIn, QWidget* parent) : m_zoomIn(zoomIn) {
    setParent(parent);
    const QString label = zoomIn ? QStringLiteral("Zoom in") : QStringLiteral("Zoom out");
    setToolTip(label);
    setAccessibleName(label);
    setFixedSize(kSize, kSize);
}

void ZoomButton::setTheme(const MapTheme& theme) {
    m_theme = theme;
    update();
}

void ZoomButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen is centred on its path, so the half-pixel inset puts the border on whole
    // pixels and inside the widget: a 30-pixel button gets a box from 0.5 to 29.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colour(m_theme.panelBorder), 1));
    painter.setBrush(colour(m_theme.panel));
    painter.drawRoundedRect(box, 8, 8);
    // A 16-pixel plus or minus.
    QPen pen(colour(isDown() ? m_theme.panelText : m_theme.panelTextDim), 1.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QPointF c = box.center();
    painter.drawLine(c - QPointF(6, 0), c + QPointF(6, 0));
    if (m_zoomIn) painter.drawLine(c - QPointF(0, 6), c + QPointF(0, 6));
}

MapTableToggle::MapTableToggle(QWidget* parent) {
    setParent(parent);
    setFixedSize(kSize, kSize);
    // Goes through setState so the tooltip and accessible name exist before the owner first sets a
    // state.
    setState(false, MapTheme::light());
}

// The label and the icon describe what a click leads to, not what is on screen, so both change
// with `tableShown`. This only records the state; switching the panes is up to the caller.
void MapTableToggle::setState(bool tableShown, const MapTheme& theme) {
    m_tableShown = tableShown;
    m_theme = theme;
    const QString label =
        tableShown ? QStringLiteral("Show the map") : QStringLiteral("Show as a table");
    setToolTip(label);
    setAccessibleName(label);
    update();
}

void MapTableToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colour(m_theme.panelBorder), 1));
    painter.setBrush(colour(m_theme.panel));
    painter.drawRoundedRect(box, 8, 8);
    QPen pen(colour(m_theme.panelText), 1.4);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // An 18-pixel icon.
    const QRectF icon(box.center().x() - 9, box.center().y() - 9, 18, 18);
    if (m_tableShown) {
        // A folded map: three panels.
        QPolygonF folds;
        // Runs along the top edge from left to right and back along the bottom. The heights
        // alternate by 2 at x = 1, 6, 12 and 17, which gives the zigzag, and the two lines drawn
        // afterwards join the corners at 6 and 12 as folds.
        folds << QPointF(icon.left() + 1, icon.top() + 3)
              << QPointF(icon.left() + 6, icon.top() + 1)
              << QPointF(icon.left() + 12, icon.top() + 3)
              << QPointF(icon.right() - 1, icon.top() + 1)
              << QPointF(icon.right() - 1, icon.bottom() - 3)
              << QPointF(icon.left() + 12, icon.bottom() - 1)
              << QPointF(icon.left() + 6, icon.bottom() - 3)
              << QPointF(icon.left() + 1, icon.bottom() - 1);
        painter.drawPolygon(folds);
        painter.drawLine(QPointF(icon.left() + 6, icon.top() + 1),
                         QPointF(icon.left() + 6, icon.bottom() - 3));
        painter.drawLine(QPointF(icon.left() + 12, icon.top() + 3),
                         QPointF(icon.left() + 12, icon.bottom() - 1));
    } else {
        // A table: a frame with a header line and rows.
        const QRectF frame = icon.adjusted(1, 2, -1, -2);
        painter.drawRoundedRect(frame, 2, 2);
        // Three lines split the 14-high frame into four bands of 3.5, the top one being the
        // header.
        for (int i = 1; i < 4; ++i) {
            const double y = frame.top() + frame.height() * i / 4;
            painter.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
        }
        painter.drawLine(QPointF(frame.left() + frame.width() / 3, frame.top()),
                         QPointF(frame.left() + frame.width() / 3, frame.bottom()));
    }
}

MapExportButton::MapExportButton(QWidget* parent) {
    setParent(parent);
    setObjectName(QStringLiteral("map-table-export"));
    setText(QStringLiteral("Export"));
    setAccessibleName(QStringLiteral("Export the table"));
    // Must follow setText, since sizeHint measures the current text. The size is fixed here once,
    // so a later change of text would need it set again.
    setFixedSize(sizeHint());
}

void MapExportButton::setTheme(const MapTheme& theme) {
    m_theme = theme;
    update();
}

// Measures with the same font that paintEvent draws with; change both together or the label no
// longer fits its padding. The width is rounded up, so a 38.2-wide text gives 62.2 and then 63,
// and is never less than the height.
QSize MapExportButton::sizeHint() const {
    const double textWidth =
        QFontMetricsF(themeFont(kPaneButtonFont, QFont::Medium)).horizontalAdvance(text());
    return {std::max(kHeight, static_cast<int>(std::ceil(textWidth + 2 * kPaneButtonPadding))),
            kHeight};
}

void MapExportButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colour(m_theme.panelBorder), 1));
    painter.setBrush(colour(m_theme.panel));
    painter.drawRoundedRect(box, 8, 8);
    painter.setFont(themeFont(kPaneButtonFont, QFont::Medium));
    painter.setPen(colour(m_theme.panelText));
    painter.drawText(box, Qt::AlignCenter, text());
}

}  // namespace tovrel
