#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tovrel {

// Helper and content processes fold into their app; these suffixes are tried in this order and
// only the first that matches is removed.
inline constexpr std::array<std::string_view, 7> kProcessSuffixes{
    " Helper (Renderer)", " Helper (GPU)", " Helper (Plugin)", " Helper", " H",
    " Web Content",       " Networking",
};

// System daemons shown together as "macOS" (exact, case-sensitive names).
inline constexpr std::array<std::string_view, 22> kSystemDaemons{
    "apsd",
    "mDNSResponder",
    "nsurlsessiond",
    "trustd",
    "timed",
    "syspolicyd",
    "cloudd",
    "bird",
    "akd",
    "identityservicesd",
    "rapportd",
    "sharingd",
    "AirPlayXPCHelper",
    "netbiosd",
    "symptomsd",
    "locationd",
    "configd",
    "softwareupdated",
    "CommCenter",
    "mediaremoted",
    "remoted",
    "searchpartyd",
};

inline constexpr std::string_view kSystemAppName = "macOS";

// The app display name for a process name: trimmed, one helper suffix removed, or "macOS" for
// a system daemon.
std::string displayNameFor(std::string_view processName);

}  // namespace tovrel
