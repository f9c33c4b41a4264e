#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QObject;

namespace tovrel {

// The three limits of one fetch, each on its own phase: connecting and sending the request,
// waiting for the response's head, and reading the body.
struct FetchLimits {
    int connectMs = 10'000;
    int responseMs = 10'000;
    int bodyMs = 10'000;
    qint64 maxBodyBytes = 4 * 1024 * 1024;
};

// What a fetch gave: the page text, or why there is none ("HTTP 404", "timed out", ...).
struct FetchedPage {
    std::optional<std::string> text;  // valid UTF-8
    std::string error;
};

// GETs `address` with a client of its own, closed when the fetch ends. Anything but status 200
// fails with "HTTP " and the code; redirects are not followed; a body that is not strict UTF-8
// or outgrows `maxBodyBytes` fails. `onDone` runs once, later, on the UI thread; nothing runs
// once `context` is gone.
void fetchPage(const QString& address, const FetchLimits& limits, const QObject* context,
               std::function<void(FetchedPage)> onDone);

}  // namespace tovrel
