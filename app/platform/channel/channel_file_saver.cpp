/*
 * Asks the native side where to save and sorts the answer into a path, a cancel or a failure; it
 * writes no file itself.
 */
#include "app/platform/channel/channel_file_saver.h"

#include <QString>
#include <QVariantMap>

#include <utility>

#include "app/platform/channel/method_channel.h"

namespace tovrel {
namespace {

const QString kSavePanel = QStringLiteral("savePanel");

}  // namespace

ChannelFileSaver::ChannelFileSaver(MethodChannel& channel) : m_channel(channel) {}

void ChannelFileSaver::askWhereToSave(const std::string& suggestedName, Chosen onChosen,
                                      Failure onError) {
    // The callback holds copies and not `this`, so it can still run after this object has gone, as
    // long as the channel exists.
    m_channel.invokeMethod(
        kSavePanel, QVariantMap{{QStringLiteral("name"), QString::fromStdString(suggestedName)}},
        &m_channel,
        [onChosen = std::move(onChosen), onError = std::move(onError),
         channelName = m_channel.name()](const MethodResult& result) {
            if (!result.isValue()) {
                if (onError) onError(result.describe(kSavePanel, channelName).toStdString());
                return;
            }
            const QVariant& value = result.value();
            if (value.isNull()) {
                if (onChosen) onChosen(std::nullopt);
            } else if (value.typeId() == QMetaType::QString) {
                // An empty string is passed on as it came; only null is a cancel.
                if (onChosen) onChosen(value.toString().toStdString());
            } else if (onError) {
                // A number ends here, although toString() could have turned it into text.
                onError("savePanel answered with a value that is not a path");
            }
        });
}

}  // namespace tovrel
