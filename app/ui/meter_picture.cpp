/*
 * Turns an untyped payload into a MeterPicture, or into nothing when its shape is wrong. A Reader
 * wraps one map and remembers the first failure, so a run of reads can be checked once at the end.
 * Nested maps get Readers of their own, and each of those has to be checked separately, because
 * its failure does not reach the outer one.
 */
#include "app/ui/meter_picture.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace tovrel {
namespace {

constexpr qsizetype kMaxApps = 3;
constexpr qsizetype kMaxShares = 8;

// Reads typed values out of one map; the first missing or mistyped key spoils the whole read.
class Reader {
  public:
    // A value that is not a map leaves m_map empty, and m_ok is never set back to true.
    explicit Reader(const QVariant& value) : m_ok(value.typeId() == QMetaType::QVariantMap) {
        if (m_ok) m_map = value.toMap();
    }
    bool ok() const { return m_ok; }

    QString text(const char* key) {
        const QVariant v = take(key, QMetaType::QString);
        return v.toString();
    }
    bool flag(const char* key) { return take(key, QMetaType::Bool).toBool(); }
    double fraction(const char* key) {
        const QVariant v = m_map.value(QLatin1String(key));
        // Whole numbers count as fractions too. A missing key gives an invalid QVariant, which
        // matches none of these types.
        if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::LongLong &&
            v.typeId() != QMetaType::Int) {
            m_ok = false;
            return 0;
        }
        const double x = v.toDouble();
        // Out-of-range and non-finite numbers are tolerated: 1.2 becomes 1, and NaN becomes 0
        // without failing the read.
        return std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0.0;
    }
    QColor colour(const char* key) {
        const QVariant v = m_map.value(QLatin1String(key));
        bool converted = false;
        const qlonglong argb = v.toLongLong(&converted);
        // The range check keeps the cast to 32 bits exact. Opaque black, 0xFF000000, is 4278190080
        // and so needs the LongLong type; a negative Int is refused.
        if ((v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int) || !converted ||
            argb < 0 || argb > 0xFFFFFFFFLL) {
            m_ok = false;
            return {};
        }
        // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb ignores.
        return QColor::fromRgba(static_cast<QRgb>(argb));
    }
    QVariantList list(const char* key) { return take(key, QMetaType::QVariantList).toList(); }

  private:
    QVariant take(const char* key, QMetaType::Type type) {
        const QVariant v = m_map.value(QLatin1String(key));
        if (v.typeId() != type) m_ok = false;
        return v;
    }

    QVariantMap m_map;
    bool m_ok;
};

}  // namespace

std::optional<MeterPicture> MeterPicture::of(const QVariant& payload) {
    Reader r(payload);
    if (!r.ok()) return std::nullopt;
    MeterPicture p;
    p.latestCountry = r.text("latestCountry");
    p.latestOperator = r.text("latestOperator");
    p.latestColour = r.colour("latestArgb");
    p.sentence = r.text("sentence");

    const QVariantList bars = r.list("bars");
    // Exactly six are required, since the loop below indexes the list by the array's size.
    if (bars.size() != static_cast<qsizetype>(p.bars.size())) return std::nullopt;
    for (std::size_t i = 0; i < p.bars.size(); ++i) {
        Reader slot(bars[static_cast<qsizetype>(i)]);
        p.bars[i] = {slot.fraction("home"), slot.fraction("external"), slot.flag("dominated")};
        if (!slot.ok()) return std::nullopt;
    }
    // Entries past the limit are dropped unread, so a malformed ninth share does not spoil the
    // payload. A missing list gives no entries here and is caught by the last check of r.
    for (const QVariant& entry : r.list("split").mid(0, kMaxShares)) {
        Reader share(entry);
        p.split.push_back({share.fraction("fraction"), share.colour("argb")});
        if (!share.ok()) return std::nullopt;
    }
    for (const QVariant& entry : r.list("apps").mid(0, kMaxApps)) {
        Reader app(entry);
        App a{app.text("name"), app.text("chip"), app.colour("chipArgb"), app.flag("blocked"), {}};
        const QVariantList columns = app.list("bars");
        // The app's own keys and the number of its columns are checked before a column is indexed.
        if (!app.ok() || columns.size() != static_cast<qsizetype>(a.bars.size()))
            return std::nullopt;
        for (std::size_t i = 0; i < a.bars.size(); ++i) {
            Reader slot(columns[static_cast<qsizetype>(i)]);
            a.bars[i] = {slot.fraction("out"), slot.fraction("in")};
            if (!slot.ok()) return std::nullopt;
        }
        p.apps.push_back(std::move(a));
    }
    p.accentOut = r.colour("accentOut");
    p.accentIn = r.colour("accentIn");
    p.home = r.colour("homeArgb");
    p.external = r.colour("externalArgb");
    p.mixed = r.colour("mixedArgb");
    p.blocked = r.colour("blockedArgb");
    p.surface = r.colour("surface");
    p.surfaceRaised = r.colour("surfaceRaised");
    p.border = r.colour("border");
    p.textStrong = r.colour("textStrong");
    p.textDim = r.colour("textDim");
    p.textFaint = r.colour("textFaint");
    p.controlBorder = r.colour("controlBorder");
    // Covers all the reads made through r, including the texts and lists further up.
    if (!r.ok()) return std::nullopt;
    return p;
}

}  // namespace tovrel
