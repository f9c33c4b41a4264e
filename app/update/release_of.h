#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovrel {

// A release as the product site publishes it.
struct PublishedRelease {
    std::string downloadUrl;  // https, on the release page's host, in its encoded form
    std::string version;      // as published

    bool operator==(const PublishedRelease&) const = default;
};

// Whether `address` may be offered as a download: it parses strictly as an address, over
// https, on `releasePage`'s host, without user info. Nothing else ever reaches the browser.
bool isReleaseDownload(std::string_view address, std::string_view releasePage);

// The host name of the release page, as the notices name it.
std::string releaseHost(std::string_view releasePage);

// The first JSON-LD script of the page whose object has the text members "softwareVersion"
// (a dotted version once trimmed) and "downloadUrl" (https on `releasePage`'s host); scripts
// that are not JSON or fail a check are skipped. None when no script passes.
std::optional<PublishedRelease> releaseOf(std::string_view html, std::string_view releasePage);

}  // namespace tovrel
