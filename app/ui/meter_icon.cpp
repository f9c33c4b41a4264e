#include "app/ui/meter_icon.h"

#include <QPainter>

#include <algorithm>

namespace tovrel {

std::array<MeterIconSlot, 6> meterIconSlots(const MeterPicture& picture, double side) {
    std::array<MeterIconSlot, 6> columns;
    const double margin = side / 11.0;
    const double gap = side / 22.0;
    const double column = (side - 2 * margin - 5 * gap) / 6.0;
    const double top = margin * 1.5;  // room for a dominated slot's cap
    const double bottom = side - margin;
    const double height = bottom - top;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const MeterPicture::Slot& slot = picture.bars[i];
        const double x = margin + static_cast<double>(i) * (column + gap);
        const double home = std::clamp(slot.home, 0.0, 1.0) * height;
        const double external = std::clamp(slot.external, 0.0, 1.0 - slot.home) * height;
        columns[i].track = QRectF(x, top, column, height);
        columns[i].home = QRectF(x, bottom - home, column, home);
        columns[i].external = QRectF(x, bottom - home - external, column, external);
        columns[i].dominated = slot.dominated;
    }
    return columns;
}

QImage meterIcon(const MeterPicture& picture, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor track = picture.textFaint;
    track.setAlphaF(0.35f);
    const double capHeight = std::max(1.0, side / 16.0);
    for (const MeterIconSlot& slot : meterIconSlots(picture, side)) {
        painter.fillRect(slot.track, track);
        painter.fillRect(slot.home, picture.home);
        painter.fillRect(slot.external, picture.external);
        if (slot.dominated) {
            const QRectF cap(slot.track.left(), slot.external.top() - 2 * capHeight,
                             slot.track.width(), capHeight);
            painter.fillRect(cap, picture.external);
        }
    }
    return image;
}

}  // namespace tovrel
