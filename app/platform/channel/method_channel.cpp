/*
 * Passes calls and answers between two linked ends through queued events. invokeMethod stores a
 * pending record under a new id and queues receiveCall on the peer, whose handler gets a reply
 * bound to the caller and that id. Answers end in receiveAnswer, which removes the record and runs
 * the callback. Local failures and the loss of the peer take the same path, so a callback runs at
 * most once per call.
 */
#include "app/platform/channel/method_channel.h"

#include <QMetaObject>
#include <QtDebug>

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "app/platform/channel/channel_value.h"

namespace tovrel {
namespace {

MethodError channelClosed(const QString& name) {
    return {QStringLiteral("channel-closed"),
            QStringLiteral("No other side is connected to channel %1").arg(name),
            {}};
}

}  // namespace

MethodChannel::MethodChannel(QString name, QObject* parent)
    : QObject(parent), m_name(std::move(name)) {}

MethodChannel::~MethodChannel() {
    if (m_peer) {
        // Queued, so no callback of the peer runs during this destruction. `gone` is only
        // compared, never dereferenced. This end's own pending calls vanish without an answer.
        QMetaObject::invokeMethod(
            m_peer.data(),
            [peer = m_peer, gone = static_cast<const void*>(this)] {
                if (peer) peer->failCallsSentTo(gone);
            },
            Qt::QueuedConnection);
    }
}

void MethodChannel::link(MethodChannel& a, MethodChannel& b) {
    Q_ASSERT(a.m_name == b.m_name);
    for (MethodChannel* end : {&a, &b}) {
        // If a was linked to a third end c, c forgets a here; otherwise c would go on sending to
        // an end that no longer points back. Linking the same pair again clears nothing.
        if (end->m_peer && end->m_peer != &a && end->m_peer != &b) {
            end->m_peer->m_peer.clear();
        }
    }
    a.m_peer = &b;
    b.m_peer = &a;
}

void MethodChannel::invokeMethod(const QString& method, const QVariant& argument,
                                 const QObject* context, ResultCallback onResult) {
    const std::uint64_t id = m_nextId++;
    // Stored before the checks below, because their failures find the callback through this id.
    m_pending.emplace(
        id, Pending{context, context != nullptr, std::move(onResult), method, m_peer.data()});
    // Checked before the link, so a bad argument is reported as such even when there is no peer.
    if (!isChannelValue(argument)) {
        answerLocally(id, MethodResult::failure(
                              {QStringLiteral("invalid-argument"),
                               QStringLiteral("The argument of %1 holds a value that a channel "
                                              "cannot carry")
                                   .arg(method),
                               {}}));
        return;
    }
    if (!m_peer) {
        answerLocally(id, MethodResult::failure(channelClosed(m_name)));
        return;
    }
    // The peer may be destroyed before this event is handled; the handler then never runs, and the
    // peer's destructor has the call failed instead.
    QMetaObject::invokeMethod(
        m_peer.data(),
        [peer = m_peer, from = QPointer<MethodChannel>(this), id, method, argument] {
            if (peer) peer->receiveCall(from, id, method, argument);
        },
        Qt::QueuedConnection);
}

void MethodChannel::invokeMethod(const QString& method, const QVariant& argument) {
    // Even without a callback the call is recorded, and its record is removed when the answer
    // comes.
    invokeMethod(method, argument, this, {});
}

void MethodChannel::setMethodCallHandler(Handler handler) { m_handler = std::move(handler); }

void MethodChannel::receiveCall(const QPointer<MethodChannel>& from, std::uint64_t id,
                                const QString& method, const QVariant& argument) {
    // Made first, so that a missing handler and a throwing one can both be answered.
    const MethodReply reply = MethodReply::forCall(from.data(), id);
    if (!m_handler) {
        reply.notImplemented();
        return;
    }
    // A copy, so that a handler that replaces itself keeps running on a live function.
    const Handler handler = m_handler;
    // An exception must not escape into the event loop, so it becomes the caller's error.
    try {
        handler(method, argument, reply);
    } catch (const std::exception& e) {
        reply.error(QStringLiteral("exception"), QString::fromUtf8(e.what()));
    } catch (...) {
        reply.error(QStringLiteral("exception"), QStringLiteral("Unknown exception"));
    }
}

void MethodChannel::receiveAnswer(std::uint64_t id, const MethodResult& result) {
    auto it = m_pending.find(id);
    if (it == m_pending.end()) return;  // already failed when the other end went away
    // Taken out before the callback runs: the callback may send new calls, which can invalidate
    // `it`, and a second answer for this id must find nothing.
    Pending pending = std::move(it->second);
    m_pending.erase(it);
    // A destroyed context and one never given both read as null here; hasContext tells them apart.
    if (pending.hasContext && pending.context.isNull()) return;
    if (!pending.onResult) return;
    try {
        pending.onResult(result);
    } catch (const std::exception& e) {
        qWarning("%s: the answer handler of %s threw: %s", qUtf8Printable(m_name),
                 qUtf8Printable(pending.method), e.what());
    } catch (...) {
        qWarning("%s: the answer handler of %s threw", qUtf8Printable(m_name),
                 qUtf8Printable(pending.method));
    }
}

void MethodChannel::answerLocally(std::uint64_t id, MethodResult result) {
    // With `this` as the receiver, Qt drops the event if this end is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, id, r = std::move(result)] { receiveAnswer(id, r); }, Qt::QueuedConnection);
}

void MethodChannel::failCallsSentTo(const void* gone) {
    // Collected first, since receiveAnswer erases records and callbacks may add some, either of
    // which would disturb a loop over the map.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, pending] : m_pending) {
        // Calls sent to a later peer have another `sentTo` and stay pending.
        if (pending.sentTo == gone) ids.push_back(id);
    }
    for (std::uint64_t id : ids) receiveAnswer(id, MethodResult::failure(channelClosed(m_name)));
}

}  // namespace tovrel
