#pragma once

#include <QImage>
#include <QRectF>

#include <array>

#include "app/ui/meter_picture.h"

namespace tovrel {

// Where the six slots of the whole computer stand in a square icon of `side` pixels, on whole
// pixels: per slot the home part (bottom) and the external part stacked on it, the tallest
// slot at full height.
struct MeterIconSlot {
    QRectF home;
    QRectF external;
    QRectF track;  // the slot's full column, drawn faintly so a quiet meter still shows
    bool dominated = false;
};
std::array<MeterIconSlot, 6> meterIconSlots(const MeterPicture& picture, double side);

// The tray icon: the six slots in the payload's home and external colours on a clear ground;
// a slot that one country outside the EEA dominates gets a cap in the external colour.
QImage meterIcon(const MeterPicture& picture, int side);

}  // namespace tovrel
