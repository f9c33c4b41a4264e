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

// The first JSON-LD script of the page whose object has the text members "softwareVersion"
// (a dotted version once trimmed) and "downloadUrl" (https on `releasePage`'s host); scripts
// that are not JSON or fail a check are skipped. None when no script passes.
std::optional<PublishedRelease> releaseOf(std::string_view html, std::string_view releasePage);

}  // namespace tovrel
