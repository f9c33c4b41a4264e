#pragma once

#include <string>

namespace tovrel {

class FilterControl;
class SettingsStore;

// Blocks or unblocks one app. Blocking needs the filter on: otherwise it asks for the filter
// and stops, leaving the blocked apps as they were (the alerts tell the user to block again once
// the filter runs). Unblocking always works. After a change the filter gets the whole list.
// `control` may be null (no filter on this system): then nothing can be blocked.
void setAppBlocked(FilterControl* control, SettingsStore& settings, const std::string& appId,
                   bool block);

}  // namespace tovrel
