/*
 * Takes a handler's answer back to the channel that made the call. Every way of answering goes
 * through send into State::answer, which takes one result and queues its delivery to the caller by
 * call id. The state is shared by the copies of a reply, so its destructor runs when the last copy
 * goes and supplies an answer if none was given.
 */
#include "app/platform/channel/method_reply.h"

#include <QMetaObject>
#include <QPointer>

#include <utility>

#include "app/platform/channel/channel_value.h"
#include "app/platform/channel/method_channel.h"

namespace tovrel {

struct MethodReply::State {
    QPointer<MethodChannel> caller;
    std::uint64_t id = 0;
    bool answered = false;

    void answer(MethodResult result) {
        // The flag is set before the result is even checked, so a refused value still uses up the
        // one answer, and the destructor's own call does nothing after a real one.
        if (answered) return;
        answered = true;
        if (result.isValue() && !isChannelValue(result.value())) {
            result = MethodResult::failure(
                {QStringLiteral("invalid-argument"),
                 QStringLiteral("The answer holds a value that a channel cannot carry"),
                 {}});
        }
        if (caller.isNull()) return;
        // Delivery waits for the caller's event loop, so receiveAnswer does not run inside the
        // handler. The lambda copies the guard and the id instead of capturing this, because the
        // state may be destroyed before the queue is served, as it is when the destructor answers.
        QMetaObject::invokeMethod(
            caller.data(),
            [target = caller, callId = id, r = std::move(result)] {
                if (target) target->receiveAnswer(callId, r);
            },
            Qt::QueuedConnection);
    }

    ~State() {
        answer(MethodResult::failure(
            {QStringLiteral("unanswered"),
             QStringLiteral("The other side dropped the call without answering"),
             {}}));
    }
};

MethodReply::MethodReply(std::shared_ptr<State> state) : m_state(std::move(state)) {}

MethodReply MethodReply::forCall(MethodChannel* caller, std::uint64_t id) {
    auto state = std::make_shared<State>();
    state->caller = caller;
    state->id = id;
    return MethodReply(std::move(state));
}

void MethodReply::success(const QVariant& value) const { send(MethodResult::success(value)); }

void MethodReply::error(const QString& code, const QString& message,
                        const QVariant& details) const {
    send(MethodResult::failure({code, message, details}));
}

void MethodReply::notImplemented() const { send(MethodResult::notImplemented()); }

void MethodReply::send(MethodResult result) const { m_state->answer(std::move(result)); }

bool MethodReply::answered() const { return m_state->answered; }

}  // namespace tovrel
