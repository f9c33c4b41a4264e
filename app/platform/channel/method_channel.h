#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "app/platform/channel/method_reply.h"
#include "app/platform/channel/method_result.h"

namespace tovrel {

// One end of a named method channel. Two ends joined by `link` form a channel: the application's
// end and the native side's end, both in this process. Every call and every answer crosses to the
// other end through the event loop, so an answer never arrives inside the call that asked for it
// and a handler never runs inside a send. Both ends live on the UI thread.
//
// Values must satisfy isChannelValue; a call or answer carrying anything else fails with the
// error "invalid-argument" on the calling side.
//
// An end may be destroyed at any time: calls still waiting on it are answered with the error
// "channel-closed", and answers for a destroyed end are dropped.
class MethodChannel : public QObject {
    Q_OBJECT

  public:
    using ResultCallback = std::function<void(const MethodResult&)>;
    using Handler =
        std::function<void(const QString& method, const QVariant& argument, MethodReply reply)>;

    explicit MethodChannel(QString name, QObject* parent = nullptr);
    ~MethodChannel() override;

    // Joins two ends with the same name; each end's earlier peer, if any, is let go.
    static void link(MethodChannel& a, MethodChannel& b);

    const QString& name() const { return m_name; }
    bool isLinked() const { return !m_peer.isNull(); }

    // Sends a call to the other end. `onResult` runs later on the UI thread with the answer:
    // "not implemented" when the other end has no handler, the error "channel-closed" when there
    // is no other end. When `context` is destroyed first, `onResult` never runs.
    void invokeMethod(const QString& method, const QVariant& argument, const QObject* context,
                      ResultCallback onResult);
    // Sends a call whose answer nobody waits for.
    void invokeMethod(const QString& method, const QVariant& argument = {});

    // The handler for calls from the other end, replacing any earlier one; an empty function
    // removes it. Calls that arrive without a handler are answered with "not implemented".
    void setMethodCallHandler(Handler handler);
    bool hasMethodCallHandler() const { return static_cast<bool>(m_handler); }

  private:
    friend class MethodReply;
    struct Pending {
        QPointer<const QObject> context;
        bool hasContext = false;
        ResultCallback onResult;
        QString method;
        const void* sentTo = nullptr;  // identity of the end that should answer
    };

    void receiveCall(const QPointer<MethodChannel>& from, std::uint64_t id, const QString& method,
                     const QVariant& argument);
    void receiveAnswer(std::uint64_t id, const MethodResult& result);
    // Answers a call of this end from this end itself, still through the event loop.
    void answerLocally(std::uint64_t id, MethodResult result);
    // The end `gone` has been destroyed: nothing will answer the calls sent to it.
    void failCallsSentTo(const void* gone);

    QString m_name;
    QPointer<MethodChannel> m_peer;
    Handler m_handler;
    std::uint64_t m_nextId = 1;
    std::unordered_map<std::uint64_t, Pending> m_pending;
};

}  // namespace tovrel
