/*
 * Builds the three kinds of channel answer and words the failures. The factories fill just the
 * field that belongs to the kind and leave the other empty, which the accessors rely on.
 */
#include "app/platform/channel/method_result.h"

#include <utility>

namespace tovrel {

MethodResult::MethodResult(Kind kind, QVariant value, MethodError error)
    : m_kind(kind), m_value(std::move(value)), m_error(std::move(error)) {}

MethodResult MethodResult::success(QVariant value) {
    return MethodResult(Kind::value, std::move(value), {});
}

MethodResult MethodResult::failure(MethodError error) {
    return MethodResult(Kind::error, {}, std::move(error));
}

MethodResult MethodResult::notImplemented() { return MethodResult(Kind::notImplemented, {}, {}); }

QString MethodResult::describe(const QString& method, const QString& channel) const {
    switch (m_kind) {
        case Kind::value:
            return {};
        case Kind::error:
            // Both texts go into one arg call, so a code that itself contains "%2" is not replaced
            // by the message.
            return QStringLiteral("PlatformException(%1, %2)").arg(m_error.code, m_error.message);
        case Kind::notImplemented:
            return QStringLiteral(
                       "MissingPluginException(No implementation found for method %1 on "
                       "channel %2)")
                .arg(method, channel);
    }
    // Reached only when m_kind holds none of the named kinds.
    return {};
}

}  // namespace tovrel
