/*
 * Chains the page fetch, the release reader and the version comparison into one answer. The work
 * goes on in the fetch's callback after checkForUpdate has returned, so the callback holds its own
 * copies of the version and the page address.
 */
#include "app/update/check_for_update.h"

#include <utility>

#include "app/update/release_number.h"
#include "app/update/release_of.h"
#include "app/update/release_page.h"

namespace tovrel {

void checkForUpdate(const std::string& current, const UpdateSource& source, const QObject* context,
                    std::function<void(UpdateAnswer)> onAnswer) {
    fetchPage(
        QString::fromStdString(source.releasePage), source.limits, context,
        [current, page = source.releasePage, onAnswer = std::move(onAnswer)](FetchedPage fetched) {
            if (!fetched.text) {
                onAnswer(CouldNotCheck{});
                return;
            }
            const auto release = releaseOf(*fetched.text, page);
            if (!release) {
                // The page arrived, but no script on it passed releaseOf's checks.
                onAnswer(CouldNotCheck{});
            } else if (isNewer(release->version, current)) {
                onAnswer(NewerOut{release->version, release->downloadUrl});
            } else {
                // Also the answer when `current` is not a dotted version, as isNewer is then
                // false.
                onAnswer(UpToDate{});
            }
        });
}

UpdateSource productUpdateSource() { return {std::string(kReleasePage), FetchLimits{}}; }

}  // namespace tovrel
