/*
 * Finds a release in the page's HTML by plain text search for script blocks, handing each block to
 * a JSON check until one passes. The host is taken from the release page's address, and releaseOf
 * and isReleaseDownload apply the same isDownloadOn test to download addresses.
 */
#include "app/update/release_of.h"

#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include "app/update/release_number.h"

namespace tovrel {
namespace {

// Matched character for character: a tag with other spacing, quotes or further attributes is not
// found.
constexpr std::string_view kScriptOpen = R"(<script type="application/ld+json">)";
constexpr std::string_view kScriptClose = "</script>";

// Strict mode makes a malformed address invalid, where QUrl's default would try to correct it.
QUrl strictUrl(std::string_view text) {
    return QUrl(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                QUrl::StrictMode);
}

bool isDownloadOn(const QUrl& url, const QString& host) {
    return url.isValid() && url.scheme() == QStringLiteral("https") && !url.host().isEmpty() &&
           url.host() == host && url.userInfo().isEmpty();
}

std::optional<PublishedRelease> releaseOfScript(std::string_view script, const QString& host) {
    // The parser works without recursion; no exceptions, a bad script is skipped.
    const nlohmann::json value = nlohmann::json::parse(script, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    const auto version = value.find("softwareVersion");
    const auto download = value.find("downloadUrl");
    // The type checks must come before get_ref, which throws on a value that is not a string.
    if (version == value.end() || download == value.end() || !version->is_string() ||
        !download->is_string()) {
        return std::nullopt;
    }
    const QUrl url = strictUrl(download->get_ref<const std::string&>());
    if (!isDownloadOn(url, host)) return std::nullopt;
    const std::string& published = version->get_ref<const std::string&>();
    if (!isDottedVersion(published)) return std::nullopt;
    // The version keeps any white space around it; isNewer trims it when comparing.
    return PublishedRelease{url.toString(QUrl::FullyEncoded).toStdString(), published};
}

}  // namespace

bool isReleaseDownload(std::string_view address, std::string_view releasePage) {
    const QString host = strictUrl(releasePage).host();
    return !host.isEmpty() && isDownloadOn(strictUrl(address), host);
}

std::string releaseHost(std::string_view releasePage) {
    return strictUrl(releasePage).host().toStdString();
}

std::optional<PublishedRelease> releaseOf(std::string_view html, std::string_view releasePage) {
    const QString host = strictUrl(releasePage).host();
    if (host.isEmpty()) return std::nullopt;
    std::size_t from = 0;
    while (true) {
        const std::size_t open = html.find(kScriptOpen, from);
        if (open == std::string_view::npos) return std::nullopt;
        const std::size_t body = open + kScriptOpen.size();
        const std::size_t close = html.find(kScriptClose, body);
        if (close == std::string_view::npos) return std::nullopt;
        if (auto release = releaseOfScript(html.substr(body, close - body), host)) return release;
        // Continues after the closing tag, so each round moves forward and the loop ends.
        from = close + kScriptClose.size();
    }
}

}  // namespace tovrel
