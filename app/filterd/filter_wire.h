#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tovrel {

// The filter helper's socket speaks frames: a 4-byte big-endian length, then that many bytes of
// one JSON object. Requests are {"method": text, "argument": value}; answers are {"ok": true,
// "value": value} or {"ok": false, "error": sentence}. The status value is the channel's status
// map: {"state", "detail", "inApplications"}.
inline constexpr std::size_t kMaxFrame = 64 * 1024;
// The longest app id the helper keeps, and the most it keeps.
inline constexpr std::size_t kMaxAppId = 256;
inline constexpr std::size_t kMaxBlockedApps = 1024;

// The socket and the state file of an installed helper.
inline constexpr const char* kFilterSocket = "/run/tovrel-filterd.sock";
inline constexpr const char* kFilterStateFile = "/var/lib/tovrel-filterd/state.json";

std::string encodeFrame(const nlohmann::json& message);

// Collects frames from a byte stream. A frame longer than kMaxFrame or that is not a JSON object
// makes the reader fail for good: the connection is to be closed.
class FrameReader {
  public:
    void append(std::string_view bytes);
    // The next complete message, if any.
    std::optional<nlohmann::json> next();
    bool failed() const { return m_failed; }

  private:
    std::string m_buffer;
    bool m_failed = false;
};

nlohmann::json statusValue(std::string_view state, std::string_view detail = {});
nlohmann::json okAnswer(nlohmann::json value = nullptr);
nlohmann::json errorAnswer(std::string_view sentence);

// Whether an app id may be kept: non-empty, at most kMaxAppId bytes, valid UTF-8 without
// control characters.
bool isAcceptableAppId(std::string_view appId);

}  // namespace tovrel
