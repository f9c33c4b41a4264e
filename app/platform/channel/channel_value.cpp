/*
 * Decides whether a value may cross a channel by walking it depth first, stopping at the first
 * part that may not.
 */
#include "app/platform/channel/channel_value.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace tovrel {
namespace {

bool isChannelValueAt(const QVariant& value, int depth) {
    // The outermost value has depth 0, so one at depth 64 passes and one at 65 refuses the whole
    // value. This also bounds the recursion.
    if (depth > kMaxChannelValueDepth) return false;
    switch (value.typeId()) {
        case QMetaType::UnknownType:  // a default-constructed QVariant is null
        case QMetaType::Nullptr:
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::QString:
            return true;
        case QMetaType::QVariantList:
            for (const QVariant& item : value.toList()) {
                if (!isChannelValueAt(item, depth + 1)) return false;
            }
            return true;
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                if (!isChannelValueAt(it.value(), depth + 1)) return false;
            }
            return true;
        }
        default:
            // Types that Qt could convert are refused too: a QStringList has its own type id and
            // does not count as a QVariantList.
            return false;
    }
}

}  // namespace

bool isChannelValue(const QVariant& value) { return isChannelValueAt(value, 0); }

}  // namespace tovrel
