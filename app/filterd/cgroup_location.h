#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovrel {

// Where the cgroup v2 hierarchy is mounted, from /proc/self/mountinfo; none when it is not.
std::optional<std::string> cgroup2Mount(std::string_view mountinfo);

// The name `nft` resolves for a group `name` directly under the cgroup v2 root at `mount`:
// relative to /sys/fs/cgroup, where nft looks ("unified/NAME" on a hybrid host), or none when the
// mount lies outside it.
std::optional<std::string> nftCgroupPath(std::string_view mount, std::string_view name);

}  // namespace tovrel
