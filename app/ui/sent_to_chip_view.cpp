/*
 * Draws a sent-to chip in two passes: the rounded body goes through a cached drawing named after
 * its two colours, and the label is painted over it on each call, because it differs from chip to
 * chip.
 */
#include "app/ui/sent_to_chip_view.h"

#include <QPainter>

#include "app/ui/cached_drawing.h"
#include "app/ui/row_text.h"
#include "app/ui/tovrel_theme_data.h"

namespace tovrel {
namespace {

std::pair<Argb, Argb> chipColours(ChipKind kind, const TovrelTheme& theme) {
    switch (kind) {
        case ChipKind::local:
            return {theme.localChip, theme.local};
        case ChipKind::home:
            return {theme.homeChip, theme.home};
        case ChipKind::external:
            return {theme.externalChip, theme.external};
        // Leaves the switch so that the return below also serves a value outside the enumerators.
        case ChipKind::mixed:
            break;
    }
    return {theme.mixedChip, theme.mixed};
}

}  // namespace

void paintSentToChip(QPainter& p, const QRectF& box, const SentToChip& chip,
                     const TovrelTheme& theme) {
    const auto [fill, border] = chipColours(chip.kind, theme);
    p.save();
    drawCached(p, box, QStringLiteral("chip-%1-%2").arg(fill).arg(border),
               [fill, border](QPainter& into, const QRectF& at) {
                   into.setRenderHint(QPainter::Antialiasing);
                   into.setPen(QPen(qColor(border), 1));
                   into.setBrush(qColor(fill));
                   // Half a pixel in on each side keeps the 1-pixel border whole: an 80 × 24 box
                   // gives a 79 × 23 outline with radius 11.5.
                   const QRectF outline = at.adjusted(0.5, 0.5, -0.5, -0.5);
                   into.drawRoundedRect(outline, outline.height() / 2, outline.height() / 2);
               });
    p.setClipRect(box);
    p.setPen(qColor(theme.chipText));
    drawRowText(p, box, Qt::AlignHCenter, QString::fromStdString(chip.label), RowFont::chip);
    p.restore();
}

}  // namespace tovrel
