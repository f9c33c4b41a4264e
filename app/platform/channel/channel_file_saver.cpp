#include "app/platform/channel/channel_file_saver.h"

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <stdexcept>

#include "app/platform/channel/method_channel.h"

namespace tovrel {

ChannelFileSaver::ChannelFileSaver(MethodChannel& channel) : m_channel(channel) {}

std::optional<std::string> ChannelFileSaver::askWhereToSave(const std::string& suggestedName) {
    const QString method = QStringLiteral("savePanel");
    std::optional<MethodResult> answer;
    QEventLoop loop;
    // The channel always answers, unless this end itself goes away while we wait.
    QObject::connect(&m_channel, &QObject::destroyed, &loop, &QEventLoop::quit);
    m_channel.invokeMethod(
        method, QVariantMap{{QStringLiteral("name"), QString::fromStdString(suggestedName)}}, &loop,
        [&](const MethodResult& result) {
            answer = result;
            loop.quit();
        });
    loop.exec();

    if (!answer) throw std::runtime_error("The save panel's channel closed");
    if (!answer->isValue()) {
        throw std::runtime_error(answer->describe(method, m_channel.name()).toStdString());
    }
    const QVariant& value = answer->value();
    if (value.isNull()) return std::nullopt;
    if (value.typeId() != QMetaType::QString) {
        throw std::runtime_error("savePanel answered with a value that is not a path");
    }
    return value.toString().toStdString();
}

}  // namespace tovrel
