#include "app/platform/channel/channel_status_meter.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <utility>

#include "app/platform/channel/channel_value.h"
#include "app/platform/channel/method_channel.h"

namespace tovrel {
namespace {

// The payload in the channel's standard values; deeper than the channel carries becomes null,
// which the channel then refuses as a whole.
QVariant channelValue(const nlohmann::ordered_json& value, int depth = 0) {
    if (depth > kMaxChannelValueDepth) return QVariant::fromValue(nullptr);
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::boolean:
            return value.get<bool>();
        case nlohmann::ordered_json::value_t::number_integer:
            return QVariant::fromValue(value.get<qlonglong>());
        case nlohmann::ordered_json::value_t::number_unsigned:
            return QVariant::fromValue(static_cast<qlonglong>(value.get<qulonglong>()));
        case nlohmann::ordered_json::value_t::number_float:
            return value.get<double>();
        case nlohmann::ordered_json::value_t::string:
            return QString::fromStdString(value.get_ref<const std::string&>());
        case nlohmann::ordered_json::value_t::array: {
            QVariantList list;
            list.reserve(static_cast<qsizetype>(value.size()));
            for (const auto& item : value) list.push_back(channelValue(item, depth + 1));
            return list;
        }
        case nlohmann::ordered_json::value_t::object: {
            QVariantMap map;
            for (const auto& item : value.items()) {
                map.insert(QString::fromStdString(item.key()),
                           channelValue(item.value(), depth + 1));
            }
            return map;
        }
        default:
            return QVariant::fromValue(nullptr);
    }
}

}  // namespace

ChannelStatusMeter::ChannelStatusMeter(MethodChannel& channel, std::function<void()> onOpenSettings)
    : m_channel(channel) {
    channel.setMethodCallHandler([onOpenSettings = std::move(onOpenSettings)](
                                     const QString& method, const QVariant&, MethodReply reply) {
        if (method == QLatin1String("openSettings") && onOpenSettings) onOpenSettings();
        reply.success();
    });
}

ChannelStatusMeter::~ChannelStatusMeter() { m_channel.setMethodCallHandler({}); }

void ChannelStatusMeter::push(const nlohmann::ordered_json& payload) {
    try {
        // Not awaited: a refused value or a missing native side answers into the void.
        m_channel.invokeMethod(QStringLiteral("update"), channelValue(payload));
    } catch (...) {
        // Every failure of a push is swallowed; the next second brings fresh data.
    }
}

}  // namespace tovrel
