#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tovrel {

// The running jobs of `launchctl print system`: pid → label, from the "services = {" block.
// Rows without a pid ("-") and pids ≤ 1 are left out.
std::map<int64_t, std::string> launchdJobs(std::string_view text);

}  // namespace tovrel
