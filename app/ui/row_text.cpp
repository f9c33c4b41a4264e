/*
 * Draws single lines of row text from a cache of laid-out texts shared by all callers. drawRowText
 * looks a text up by its content, font role and cut width, lays it out on a miss, then positions
 * it by its measured size. The cache is static and has no lock, so calls must not overlap across
 * threads.
 */
#include "app/ui/row_text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>

#include <array>
#include <cmath>

#include "app/ui/theme_fonts.h"

namespace tovrel {
namespace {

// A screenful of rows holds a few hundred texts; past this the cache starts again.
constexpr qsizetype kMostTexts = 4096;

struct TextKey {
    QString text;
    int role = 0;
    int width = -1;  // the room an elided text was cut to; -1 when not elided

    bool operator==(const TextKey&) const = default;
};

// Must hash only fields that equality compares, or equal keys could miss each other.
size_t qHash(const TextKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.role, key.width);
}

QHash<TextKey, QStaticText>& laidOut() {
    static QHash<TextKey, QStaticText> cache;
    return cache;
}

}  // namespace

const QFont& rowFont(RowFont role) {
    // The role is used as the index, so this order must match RowFont: nameStrong is 1 and gets
    // the 14-point demi-bold font.
    static const std::array<QFont, 7> fonts{
        themeFont(14, QFont::Medium),
        themeFont(14, QFont::DemiBold),
        themeFont(12.5),
        themeFont(12.5, QFont::DemiBold),
        themeFont(11),
        themeFont(12, QFont::DemiBold),
        themeFont(12),
    };
    return fonts[static_cast<std::size_t>(role)];
}

void drawRowText(QPainter& p, const QRectF& box, Qt::Alignment alignment, const QString& text,
                 RowFont role, bool elide) {
    const QFont& font = rowFont(role);
    // Whole pixels keep small width changes from adding entries: widths of 120.2 and 120.7 share
    // the key 120.
    const TextKey key{text, static_cast<int>(role),
                      elide ? static_cast<int>(std::floor(box.width())) : -1};
    QHash<TextKey, QStaticText>& cache = laidOut();
    auto found = cache.find(key);
    if (found == cache.end()) {
        // Clearing invalidates iterators, but `found` is set again by the insert below.
        if (cache.size() >= kMostTexts) cache.clear();
        const QString shown =
            elide ? QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()) : text;
        QStaticText prepared(shown);
        // Names are shown literally; Qt's automatic format could take one containing tags for rich
        // text.
        prepared.setTextFormat(Qt::PlainText);
        prepared.setPerformanceHint(QStaticText::AggressiveCaching);
        // Prepared with the same font that the painter gets below, as a different one would force
        // a new layout when drawing.
        prepared.prepare(QTransform(), font);
        found = cache.insert(key, prepared);
    }
    const QSizeF size = found->size();
    double x = box.x();
    if (alignment & Qt::AlignRight) {
        x = box.right() - size.width();
    } else if (alignment & Qt::AlignHCenter) {
        x = box.center().x() - size.width() / 2;
    }
    p.setFont(font);
    p.drawStaticText(QPointF(x, box.center().y() - size.height() / 2), *found);
}

}  // namespace tovrel
