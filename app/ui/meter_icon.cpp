/*
 * Lays out and paints the square tray icon. meterIconSlots turns the picture's fractions into
 * whole-pixel rectangles, measured from the bottom up, and meterIcon fills them on a transparent
 * image. The space kept free above the tracks is where the caps of dominated slots go.
 */
#include "app/ui/meter_icon.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tovrel {

std::array<MeterIconSlot, 6> meterIconSlots(const MeterPicture& picture, double side) {
    // Whole pixels, so that the small sizes a tray shows stay crisp.
    const int size = std::max(6, static_cast<int>(side));
    const int margin = std::max(1, size / 12);
    const int gap = std::max(1, size / 24);
    // For a side of 24 the margin is 2 and the gap 1, so a column is (24 - 4 - 5) / 6 = 2 wide.
    // The six start at x = 3, which shares out the pixels lost in the division.
    const int column = std::max(1, (size - 2 * margin - 5 * gap) / 6);
    const int left = (size - 6 * column - 5 * gap) / 2;
    const int capRoom = std::max(2, size / 8);  // room for a dominated slot's cap
    const int top = margin + capRoom;
    const int bottom = size - margin;
    const int height = bottom - top;
    std::array<MeterIconSlot, 6> columns;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const MeterPicture::Slot& slot = picture.bars[i];
        const int x = left + static_cast<int>(i) * (column + gap);
        const double homeShare = std::clamp(slot.home, 0.0, 1.0);
        // Limited to what home leaves over, so the stack cannot rise above the track.
        const double externalShare = std::clamp(slot.external, 0.0, 1.0 - homeShare);
        const int home = static_cast<int>(std::lround(homeShare * height));
        // The sum is rounded, not the external part alone, so the parts meet without a gap. With
        // height 17 and both shares 0.2, home is 3, the stack 7 and external 4.
        const int both = static_cast<int>(std::lround((homeShare + externalShare) * height));
        columns[i].track = QRectF(x, top, column, height);
        columns[i].home = QRectF(x, bottom - home, column, home);
        columns[i].external = QRectF(x, bottom - both, column, both - home);
        columns[i].dominated = slot.dominated;
    }
    return columns;
}

QImage meterIcon(const MeterPicture& picture, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QColor track = picture.textFaint;
    track.setAlphaF(0.25f);
    // The cap and the one-pixel gap below it must fit in the room above a full slot, so change
    // this together with capRoom.
    const int capHeight = std::max(1, side / 16);
    for (const MeterIconSlot& slot : meterIconSlots(picture, side)) {
        painter.fillRect(slot.track, track);
        painter.fillRect(slot.home, picture.home);
        painter.fillRect(slot.external, picture.external);
        if (slot.dominated) {
            // One country abroad holds most of the slot: a cap just above it.
            const QRectF cap(slot.track.left(), slot.external.top() - capHeight - 1,
                             slot.track.width(), capHeight);
            painter.fillRect(cap, picture.external);
        }
    }
    return image;
}

}  // namespace tovrel
