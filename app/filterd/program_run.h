#pragma once

#include <string>
#include <vector>

namespace tovrel {

// Runs argv[0] (an absolute path) with the rest as its arguments, without a shell, with
// nothing on its input; its exit code, or −1 when it could not run or was killed.
int runProgram(const std::vector<std::string>& argv);

}  // namespace tovrel
