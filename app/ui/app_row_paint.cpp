#include "app/ui/app_row_paint.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "app/ui/mirror_meter.h"
#include "app/ui/row_figures.h"
#include "app/ui/row_icons.h"
#include "app/ui/sent_to_chip_view.h"
#include "app/ui/state/latest_dot_look.h"
#include "app/ui/state/row_layout.h"
#include "app/ui/theme_fonts.h"
#include "app/ui/tovrel_theme_data.h"
#include "app/ui/values/sent_to_chip.h"

namespace tovrel {
namespace {

constexpr double kSelectedBarWidth = 3;
constexpr double kTileRadius = 7;
constexpr double kTileIconSize = 15;
constexpr double kChevronSize = 16;
constexpr double kEllipsisSize = 16;

QRectF at(const QRectF& row, const RowBox& box) {
    return {row.x() + box.x, row.y() + box.y, box.width, box.height};
}

void paintBackground(QPainter& p, const QRectF& row, const RowPaint& paint,
                     const TovrelTheme& theme) {
    if (paint.selected > 0) {
        QColor fill = qColor(theme.rowSelected);
        fill.setAlphaF(static_cast<float>(fill.alphaF() * paint.selected));
        p.fillRect(row, fill);
    }
    if (paint.hovered) p.fillRect(row, qColor(theme.rowHover));
    if (paint.selectedNow) {
        p.fillRect(QRectF(row.x(), row.y(), kSelectedBarWidth, row.height()), qColor(theme.accent));
    }
}

void paintElided(QPainter& p, const QRectF& box, const QString& text) {
    const QString shown = QFontMetricsF(p.font()).elidedText(text, Qt::ElideRight, box.width());
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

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
    if (const auto chip = SentToChip::of(record, paint.view)) {
        paintSentToChip(p, at(row, layout.chip), *chip, theme);
    }
}

}  // namespace

void paintAppRow(QPainter& p, const QRectF& row, const RowPaint& paint, const TovrelTheme& theme) {
    p.save();
    paintBackground(p, row, paint, theme);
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

    const QRectF tile = at(row, layout.tile);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor tileFill = qColor(paint.blocked ? theme.blocked : theme.appTile);
    if (paint.blocked) tileFill.setAlphaF(0.18f);
    p.setBrush(tileFill);
    p.drawRoundedRect(tile, kTileRadius, kTileRadius);
    p.restore();
    const QRectF icon(tile.center().x() - kTileIconSize / 2, tile.center().y() - kTileIconSize / 2,
                      kTileIconSize, kTileIconSize);
    if (paint.blocked) {
        paintRowIcon(p, RowIcon::padlock, icon, qColor(theme.blocked));
    } else {
        paintRowIcon(p, RowIcon::wifi, icon, qColor(theme.chipText));
    }

    const bool strong = paint.selectedNow || paint.blocked;
    p.setFont(themeFont(14, strong ? QFont::DemiBold : QFont::Medium));
    p.setPen(qColor(paint.blocked       ? theme.blocked
                    : paint.selectedNow ? theme.textStrong
                                        : theme.text));
    paintElided(p, at(row, layout.name), QString::fromStdString(paint.record->app.name));

    paintColumns(p, row, layout, paint, true, theme);

    const QRectF menu = at(row, layout.menuButton);
    paintRowIcon(p, RowIcon::ellipsis,
                 QRectF(menu.center().x() - kEllipsisSize / 2,
                        menu.center().y() - kEllipsisSize / 2, kEllipsisSize, kEllipsisSize),
                 qColor(theme.textFaint));
    p.restore();
}

void paintOperatorRow(QPainter& p, const QRectF& row, const RowPaint& paint,
                      const TovrelTheme& theme) {
    p.save();
    paintBackground(p, row, paint, theme);
    const RowLayout layout =
        layoutOperatorRow(row.width(), row.height(), paint.fit.numbers, paint.fit.bars);
    p.setFont(themeFont(12.5, paint.selectedNow ? QFont::DemiBold : QFont::Normal));
    p.setPen(qColor(paint.selectedNow ? theme.textStrong : theme.textDim));
    paintElided(p, at(row, layout.name), QString::fromStdString(paint.record->app.name));
    paintColumns(p, row, layout, paint, false, theme);
    p.restore();
}

void paintMoreRow(QPainter& p, const QRectF& row, std::size_t more, bool hovered,
                  const TovrelTheme& theme) {
    p.save();
    if (hovered) p.fillRect(row, qColor(theme.rowHover));
    p.setFont(themeFont(12));
    p.setPen(qColor(theme.textDim));
    p.drawText(row.adjusted(kOperatorRowLeftInset, 0, -kRowSideInset, 0),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::number(more) + QStringLiteral(" more\u2026"));
    p.restore();
}

}  // namespace tovrel
