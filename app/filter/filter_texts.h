#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/filter/filter_state.h"

namespace tovrel {

// The words that differ between systems: who reports an error, and what the user does to
// approve and start the filter.
struct FilterWords {
    std::string system;            // "macOS reported: …"
    std::string awaitingApproval;  // the approval alert's message
    std::string notInApplications;
    std::string needsReboot;
    std::string notInApplicationsSentence;
    std::string installingSentence;
    std::string awaitingSentence;
};

// The words of macOS, with its network extension and System Settings.
FilterWords macosFilterWords();
// The words of Linux, with Tovrel's own filter helper installed through a password prompt.
FilterWords linuxFilterWords();

// What the user must do before blocking works.
struct FilterAlert {
    std::string title;
    std::string message;
    bool opensSettings = false;  // the alert offers to open the system's settings

    bool operator==(const FilterAlert&) const = default;
};

// The alert for a status, or none when the user has nothing to do.
std::optional<FilterAlert> filterAlert(const FilterStatus& status, const FilterWords& words);

// A detail as the end of a sentence: trimmed, with a full stop unless it ends with one, "!" or
// "?" (or is empty).
std::string stopped(const std::string& detail);

// The status as one sentence for the settings panel.
std::string filterSentence(const FilterStatus& status, const FilterWords& words);

// The settings panel's second note on blocking: how many apps are marked blocked and whether
// anything is dropped; none when no app is.
std::optional<std::string> blockedAppsNote(std::size_t blockedCount, FilterState state);

// The buttons the settings panel offers for a state, in order.
enum class FilterButton { install, enable, disable };
std::vector<FilterButton> filterButtons(FilterState state);

// The apps shown as blocked: the blocked ones while the filter drops their traffic, else none.
std::set<std::string> blockedOnScreen(const std::set<std::string>& blocked, FilterState state);

}  // namespace tovrel
