/*
 * Turns one request into a new blocked set, stores it in the settings first and then hands the
 * stored set to the filter.
 */
#include "app/filter/block_app.h"

#include <set>

#include "app/filter/filter_control.h"
#include "app/settings/settings_store.h"

namespace tovrel {

void setAppBlocked(FilterControl* control, SettingsStore& settings, const std::string& appId,
                   bool block) {
    if (block && (control == nullptr || control->status().state != FilterState::filtering)) {
        if (control != nullptr) control->askForFilter();
        return;
    }
    std::set<std::string> blocked = settings.settings().blockedApps;
    if (block) {
        blocked.insert(appId);
    } else {
        blocked.erase(appId);
    }
    settings.update(settings.settings().copyWith({.blockedApps = blocked}));
    // Read back after the update, so the filter gets what the settings now hold.
    if (control != nullptr) control->setBlocked(settings.settings().blockedApps);
}

}  // namespace tovrel
