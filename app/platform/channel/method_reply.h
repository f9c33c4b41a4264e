#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>

#include "app/platform/channel/method_result.h"

namespace tovrel {

class MethodChannel;

// The way a handler answers one incoming call. Copies share one answer: the first answer counts
// and later ones are ignored. A call whose every copy of the reply is destroyed unanswered is
// answered with the error "unanswered", so a caller never waits for ever.
class MethodReply {
  public:
    void success(const QVariant& value = {}) const;
    void error(const QString& code, const QString& message, const QVariant& details = {}) const;
    void notImplemented() const;
    void send(MethodResult result) const;

    // Whether an answer has been sent through any copy.
    bool answered() const;

  private:
    friend class MethodChannel;
    struct State;
    explicit MethodReply(std::shared_ptr<State> state);
    // The reply to call `id` of `caller`.
    static MethodReply forCall(MethodChannel* caller, std::uint64_t id);

    std::shared_ptr<State> m_state;
};

}  // namespace tovrel
