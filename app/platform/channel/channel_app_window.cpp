/*
 * Carries window requests to the native side as channel calls, and turns the native side's calls
 * into callbacks. listen() installs one handler for both incoming methods, while isFullScreen()
 * sorts its answer into a flag, none or an error. drag() and doubleClick() pass no callback, so
 * their failures go unseen.
 */
#include "app/platform/channel/channel_app_window.h"

#include <QString>
#include <QVariant>

#include <utility>

#include "app/platform/channel/method_channel.h"

namespace tovrel {
namespace {

const QString kFullScreen = QStringLiteral("fullScreen");
const QString kCheckForUpdates = QStringLiteral("checkForUpdates");
const QString kIsFullScreen = QStringLiteral("isFullScreen");

}  // namespace

ChannelAppWindow::ChannelAppWindow(MethodChannel& channel) : m_channel(channel) {}

void ChannelAppWindow::listen(UpdateCheck onCheckForUpdates, FullScreenChanged onFullScreen) {
    // The channel holds a single handler, so this also replaces one that other code has set on the
    // same channel.
    m_channel.setMethodCallHandler(
        [onCheckForUpdates = std::move(onCheckForUpdates), onFullScreen = std::move(onFullScreen)](
            const QString& method, const QVariant& argument, MethodReply reply) {
            if (method == kFullScreen) {
                // Only a real boolean true counts; 1, "true" or null clear the flag.
                const bool fullScreen = argument.typeId() == QMetaType::Bool && argument.toBool();
                if (onFullScreen) onFullScreen(fullScreen);
                reply.success();
            } else if (method == kCheckForUpdates) {
                if (onCheckForUpdates) {
                    // The lambda holds its own copy of `reply`, so the check may finish long after
                    // this handler has returned. The caller stays unanswered until `done` is
                    // called.
                    onCheckForUpdates([reply] { reply.success(); });
                } else {
                    // With no check to run, the answer goes out at once.
                    reply.success();
                }
            } else {
                reply.success();
            }
        });
}

// Removes whichever handler the channel has; later calls are answered with "not implemented".
void ChannelAppWindow::stopListening() { m_channel.setMethodCallHandler({}); }

void ChannelAppWindow::isFullScreen(FullScreenAnswer onAnswer, Failure onError) {
    // The callback captures copies and not `this`, so an answer may arrive after this object has
    // gone. The channel is the context: once it is destroyed, the callback is dropped.
    m_channel.invokeMethod(
        kIsFullScreen, {}, &m_channel,
        [onAnswer = std::move(onAnswer), onError = std::move(onError),
         channelName = m_channel.name()](const MethodResult& result) {
            if (!result.isValue()) {
                if (onError) onError(result.describe(kIsFullScreen, channelName).toStdString());
                return;
            }
            const QVariant& value = result.value();
            if (value.isNull()) {
                if (onAnswer) onAnswer(std::nullopt);
            } else if (value.typeId() == QMetaType::Bool) {
                if (onAnswer) onAnswer(value.toBool());
            } else if (onError) {
                // The type is tested rather than converted, so an answer of 1 ends here and is not
                // read as true.
                onError("isFullScreen answered with a value that is not a boolean");
            }
        });
}

void ChannelAppWindow::drag() { m_channel.invokeMethod(QStringLiteral("drag")); }

void ChannelAppWindow::doubleClick() { m_channel.invokeMethod(QStringLiteral("doubleClick")); }

}  // namespace tovrel
