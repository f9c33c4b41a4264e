#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/platform/end_plan.h"

namespace tovrel {

// `text` between single quotes, each single quote inside written as '\'': the shell reads it
// back unchanged, whatever it holds.
std::string shellQuoted(std::string_view text);

// Whether a service label may be written into a script as it is: a letter or digit, then
// letters, digits, ".", "_" and "-" (systemd units also "@" and ":").
bool isSafeLaunchdLabel(std::string_view label);
bool isSafeSystemdUnit(std::string_view unit);

// The shell script that ends `adminEnds` as root on macOS: each process without a label is
// signalled only while its pid still runs the same executable; a launchd job is booted out
// (after SIGKILL for `kill`). Every step runs; the script exits with the status of the last that
// failed. None when a label is unsafe or a pid without a label is below 2: then nothing runs.
std::optional<std::string> adminEndScript(const std::vector<AdminEnd>& adminEnds, bool kill);

// The same for Linux, run through pkexec: the executable is read from /proc, and a systemd unit
// stands where a launchd label would (killed with SIGKILL for `kill`, then stopped).
std::optional<std::string> linuxAdminEndScript(const std::vector<AdminEnd>& adminEnds, bool kill);

// `text` as an AppleScript string literal.
std::string appleScriptString(std::string_view text);

}  // namespace tovrel
