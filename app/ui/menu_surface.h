#pragma once

#include <QRectF>

class QPainter;
class QWidget;

namespace tovrel {

struct TovrelTheme;

inline constexpr double kMenuRadius = 10;
inline constexpr int kMenuShadowMargin = 12;  // a menu's elevation

// Without a compositor an X11 window cannot be see-through, so a pop-up menu cuts its corners
// with a mask there and leaves the shadow out.
bool menuCanBeTranslucent();

// Makes `popup` a menu body `width` x `bodyHeight` with room for its shadow where there can be
// one; returns that margin.
int shapeMenuPopup(QWidget& popup, int width, int bodyHeight);

// The body of a pop-up menu at `body` with its soft shadow in the `margin` around it: the menu
// fill, the control border and rounded corners.
void paintMenuBody(QPainter& painter, const QRectF& body, int margin, const TovrelTheme& theme);

}  // namespace tovrel
