#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace tovrel {

// The fonts of the app list's rows, made once.
enum class RowFont { name, nameStrong, operatorName, operatorNameStrong, figure, chip, more };

const QFont& rowFont(RowFont role);

// One line of row text in `box`, aligned as asked and vertically centred, cut with an
// ellipsis when `elide` is set and it does not fit. Laid-out texts are kept between paints:
// the list repaints the same names and figures every second, and laying each out again cost
// more than the rest of a row.
void drawRowText(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text,
                 RowFont role, bool elide = false);

}  // namespace tovrel
