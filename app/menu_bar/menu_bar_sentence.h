#pragma once

#include <string>

#include "app/model/summary.h"

namespace tovrel {

// "Today, 60.00% of what you sent went to EEA-based operators." for the class that got the
// most of what left the computer (US, then EEA, then elsewhere on ties); "" when nothing left
// it or everything went to unmapped operators.
std::string menuBarSentence(const Summary& summary);

}  // namespace tovrel
