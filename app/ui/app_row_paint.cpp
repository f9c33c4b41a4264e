/*
 * Paints single rows of the app list from a RowPaint value and a theme, keeping no state of its
 * own between calls. App rows and operator rows take the same path: background first, then the
 * name, then the shared columns, each placed by a layout computed from the row's size and the
 * column fit. The app row adds a hairline, a chevron, a tile, a meter and a menu icon. The order
 * of drawing matters, as later parts lie over earlier ones, and each painter saves and restores
 * the QPainter so that no pen leaks into the next row.
 */
#include "app/ui/app_row_paint.h"

#include <QPainter>

#include <cmath>

#include "app/ui/cached_drawing.h"
#include "app/ui/mirror_meter.h"
#include "app/ui/row_figures.h"
#include "app/ui/row_icons.h"
#include "app/ui/row_text.h"
#include "app/ui/sent_to_chip_view.h"
#include "app/ui/state/latest_dot_look.h"
#include "app/ui/state/row_layout.h"
#include "app/ui/tovrel_theme_data.h"
#include "app/ui/values/sent_to_chip.h"

namespace tovrel {
namespace {

constexpr double kSelectedBarWidth = 3;
constexpr double kTileRadius = 7;
constexpr double kTileIconSize = 15;
constexpr double kChevronSize = 16;
constexpr double kEllipsisSize = 16;

// Layout boxes are relative to the row's corner; this moves one to where the row is painted. A box
// at y 8 in a row at y 88 lands at y 96.
QRectF at(const QRectF& row, const RowBox& box) {
    return {row.x() + box.x, row.y() + box.y, box.width, box.height};
}

void paintBackground(QPainter& p, const QRectF& row, const RowPaint& paint,
                     const TovrelTheme& theme) {
    if (paint.selected > 0) {
        QColor fill = qColor(theme.rowSelected);
        // Scales the theme colour's own alpha, so a translucent selection colour stays translucent
        // at full strength: an alpha of 0.5 at selected 0.4 is painted at 0.2.
        fill.setAlphaF(static_cast<float>(fill.alphaF() * paint.selected));
        p.fillRect(row, fill);
    }
    if (paint.hovered) p.fillRect(row, qColor(theme.rowHover));
    // The bar follows selectedNow, not the fading amount, so it appears and goes at once while the
    // fill fades. Painted last, it is not tinted by the hover fill.
    if (paint.selectedNow) {
        p.fillRect(QRectF(row.x(), row.y(), kSelectedBarWidth, row.height()), qColor(theme.accent));
    }
}

void paintName(QPainter& p, const QRectF& box, const std::string& name, RowFont font) {
    drawRowText(p, box, Qt::AlignLeft, QString::fromStdString(name), font, true);
}

// Shared by both row kinds. The meter needs both the caller's flag, which operator rows pass as
// false, and room in the fit; the chip depends only on the record having one.
void paintColumns(QPainter& p, const QRectF& row, const RowLayout& layout, const RowPaint& paint,
                  bool meter, const TovrelTheme& theme) {
    const AppTraffic& record = *paint.record;
    if (meter && paint.fit.bars) {
        paintMirrorMeter(p, at(row, layout.meter), record.sentBars, record.receivedBars, theme);
    }
    if (paint.fit.numbers) {
        paintRowFigure(p, at(row, layout.sentFigure),
                       {record.sent, latestPlace(record.latestSendTo, paint.view),
                        latestIsFresh(record.latestSendMs, paint.feedClockMs), paint.sentDotValue},
                       theme);
        paintRowFigure(
            p, at(row, layout.receivedFigure),
            {record.received, latestPlace(record.latestReceiveFrom, paint.view),
             latestIsFresh(record.latestReceiveMs, paint.feedClockMs), paint.receivedDotValue},
            theme);
    }
    if (paint.chip) paintSentToChip(p, at(row, layout.chip), *paint.chip, theme);
}

}  // namespace

void paintAppRow(QPainter& p, const QRectF& row, const RowPaint& paint, const TovrelTheme& theme) {
    p.save();
    paintBackground(p, row, paint, theme);
    // Drawn over the background so that selection and hover do not hide it. It takes the row's
    // last pixel: y 43 to 44 for a 44-pixel row at 0.
    p.fillRect(QRectF(row.x(), row.bottom() - 1, row.width(), 1), qColor(theme.hairline));

    const RowLayout layout =
        layoutAppRow(row.width(), row.height(), paint.fit.numbers, paint.fit.bars);
    if (paint.expandable) {
        const QRectF chevron = at(row, layout.chevron);
        paintRowIcon(p, paint.expanded ? RowIcon::chevronDown : RowIcon::chevronRight,
                     QRectF(chevron.center().x() - kChevronSize / 2,
                            chevron.center().y() - kChevronSize / 2, kChevronSize, kChevronSize),
                     qColor(theme.textFaint));
    }

    const Argb tileColour = paint.blocked ? theme.blocked : theme.appTile;
    const Argb iconColour = paint.blocked ? theme.blocked : theme.chipText;
    drawCached(
        p, at(row, layout.tile),
        QStringLiteral("app-tile-%1-%2-%3").arg(paint.blocked).arg(tileColour).arg(iconColour),
        [&](QPainter& into, const QRectF& tile) {
            into.setRenderHint(QPainter::Antialiasing);
            into.setPen(Qt::NoPen);
            QColor fill = qColor(tileColour);
            // A blocked tile and its padlock use the same colour, so the fill is thinned to let
            // the icon stand out.
            if (paint.blocked) fill.setAlphaF(0.18f);
            into.setBrush(fill);
            into.drawRoundedRect(tile, kTileRadius, kTileRadius);
            const QRectF icon(tile.center().x() - kTileIconSize / 2,
                              tile.center().y() - kTileIconSize / 2, kTileIconSize, kTileIconSize);
            paintRowIcon(into, paint.blocked ? RowIcon::padlock : RowIcon::wifi, icon,
                         qColor(iconColour));
        });

    const bool strong = paint.selectedNow || paint.blocked;
    // Blocked wins over selected for the colour, though either one makes the name strong.
    p.setPen(qColor(paint.blocked       ? theme.blocked
                    : paint.selectedNow ? theme.textStrong
                                        : theme.text));
    paintName(p, at(row, layout.name), paint.record->app.name,
              strong ? RowFont::nameStrong : RowFont::name);

    paintColumns(p, row, layout, paint, true, theme);

    const QRectF menu = at(row, layout.menuButton);
    // The icon is centred in the button's box, which may be larger than the icon: a box 28 wide at
    // x 100 puts the 16-pixel icon at x 106.
    paintRowIcon(p, RowIcon::ellipsis,
                 QRectF(menu.center().x() - kEllipsisSize / 2,
                        menu.center().y() - kEllipsisSize / 2, kEllipsisSize, kEllipsisSize),
                 qColor(theme.textFaint));
    p.restore();
}

void paintOperatorRow(QPainter& p, const QRectF& row, const RowPaint& paint,
                      const TovrelTheme& theme) {
    p.save();
    // No hairline here: the view draws one line below the whole expanded block instead.
    paintBackground(p, row, paint, theme);
    const RowLayout layout =
        layoutOperatorRow(row.width(), row.height(), paint.fit.numbers, paint.fit.bars);
    p.setPen(qColor(paint.selectedNow ? theme.textStrong : theme.textDim));
    // An operator row's record carries the operator's name in app.name.
    paintName(p, at(row, layout.name), paint.record->app.name,
              paint.selectedNow ? RowFont::operatorNameStrong : RowFont::operatorName);
    paintColumns(p, row, layout, paint, false, theme);
    p.restore();
}

void paintMoreRow(QPainter& p, const QRectF& row, std::size_t more, bool hovered,
                  const TovrelTheme& theme) {
    p.save();
    if (hovered) p.fillRect(row, qColor(theme.rowHover));
    p.setPen(qColor(theme.textDim));
    // This row has no layout of its own, just the row insets.
    drawRowText(p, row.adjusted(kOperatorRowLeftInset, 0, -kRowSideInset, 0), Qt::AlignLeft,
                QString::number(more) + QStringLiteral(" more\u2026"), RowFont::more, true);
    p.restore();
}

}  // namespace tovrel
