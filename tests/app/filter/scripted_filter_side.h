#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "app/platform/channel/method_channel.h"

namespace tovrel::testing {

// The native end of "tovrel/filter" driven by the test: answers each method with the next
// scripted answer (null when none is left) and records every call.
class ScriptedFilterSide {
  public:
    struct Call {
        QString method;
        QVariant argument;
    };

    explicit ScriptedFilterSide(MethodChannel& appEnd) : end(QStringLiteral("tovrel/filter")) {
        MethodChannel::link(appEnd, end);
        end.setMethodCallHandler(
            [this](const QString& method, const QVariant& argument, MethodReply reply) {
                calls.push_back({method, argument});
                auto& queue = answers[method];
                if (queue.empty()) {
                    reply.success();
                    return;
                }
                MethodResult answer = std::move(queue.front());
                queue.pop_front();
                reply.send(std::move(answer));
            });
    }

    static QVariantMap status(const char* state, const char* detail = nullptr) {
        QVariantMap map{{QStringLiteral("state"), QString::fromLatin1(state)}};
        if (detail != nullptr) map.insert(QStringLiteral("detail"), QString::fromUtf8(detail));
        return map;
    }
    void answer(const QString& method, MethodResult result) {
        answers[method].push_back(std::move(result));
    }
    void answer(const QString& method, const char* state) {
        answer(method, MethodResult::success(status(state)));
    }
    std::vector<Call> callsOf(const QString& method) const {
        std::vector<Call> found;
        for (const Call& call : calls) {
            if (call.method == method) found.push_back(call);
        }
        return found;
    }
    // Pushes a status from the native side, as a later change of state.
    void push(const QVariant& argument) { end.invokeMethod(QStringLiteral("state"), argument); }

    MethodChannel end;
    std::map<QString, std::deque<MethodResult>> answers;
    std::vector<Call> calls;
};

}  // namespace tovrel::testing
