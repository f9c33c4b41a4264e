#pragma once

#include <QPixmap>
#include <memory>

#include "app/ui/values/map_theme.h"

namespace tovrel {

// The two pulse images, drawn once per theme and device pixel ratio. Each is a square of the
// pulse's diameter × ratio pixels, with a device pixel ratio of 1: the pulse buffers scale
// them by size factor / ratio.
struct PulseSprites {
    QPixmap outSprite;  // a soft halo of radius outPulseRadius with a solid core of half that
    QPixmap inSprite;   // a solid dot of half inPulseRadius
    double ratio = 1;

    static std::shared_ptr<const PulseSprites> build(const MapTheme& theme, double ratio);
};

}  // namespace tovrel
