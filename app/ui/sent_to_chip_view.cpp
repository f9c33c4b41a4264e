#include "app/ui/sent_to_chip_view.h"

#include <QPainter>

#include "app/ui/theme_fonts.h"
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
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(qColor(border), 1));
    p.setBrush(qColor(fill));
    const QRectF outline = box.adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(outline, outline.height() / 2, outline.height() / 2);
    p.setClipRect(box);
    p.setFont(themeFont(12, QFont::DemiBold));
    p.setPen(qColor(theme.chipText));
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(chip.label));
    p.restore();
}

}  // namespace tovrel
