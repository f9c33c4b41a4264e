#pragma once

#include <QString>

#include <functional>
#include <string>
#include <variant>

#include "app/update/fetch_page.h"

namespace tovrel {

// A release newer than the running one.
struct NewerOut {
    std::string version;
    std::string downloadUrl;

    bool operator==(const NewerOut&) const = default;
};
struct UpToDate {
    bool operator==(const UpToDate&) const = default;
};
struct CouldNotCheck {
    bool operator==(const CouldNotCheck&) const = default;
};

using UpdateAnswer = std::variant<NewerOut, UpToDate, CouldNotCheck>;

// Where the check reads from and how long it waits; the defaults are the product's.
struct UpdateSource {
    std::string releasePage;  // also the only host download addresses may be on
    FetchLimits limits;
};

// Fetches the release page, reads its release and compares it with `current`; any failure is
// CouldNotCheck. `onAnswer` runs once, later, on the UI thread, unless `context` is gone.
void checkForUpdate(const std::string& current, const UpdateSource& source, const QObject* context,
                    std::function<void(UpdateAnswer)> onAnswer);

// The source the application uses: kReleasePage with the ten-second limits.
UpdateSource productUpdateSource();

}  // namespace tovrel
