/*
 * Chooses the wording and the buttons for each filter state. Texts that depend on the system come
 * from a FilterWords value, built by one of two functions; the rest are fixed here. The results
 * depend on the arguments alone. Each switch lists every state, so a new state has to be given a
 * place in each of them.
 */
#include "app/filter/filter_texts.h"

namespace tovrel {
namespace {

// Cuts white space at both ends, so " a b\n" becomes "a b". Text of white space alone has no first
// character to keep and gives an empty string.
std::string trimmed(const std::string& text) {
    constexpr const char* kSpace = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string::npos) return {};
    // The last position is inclusive, hence the + 1: in "  ab " first is 2 and last is 3, so 2
    // characters are kept.
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

// The values are positional and must follow the field order of FilterWords: the system's name,
// three alert messages, then three panel sentences. All seven are strings, so a swapped pair would
// still compile.
FilterWords macosFilterWords() {
    return {
        "macOS",
        "macOS is waiting for you to approve it. In System Settings → General → Login Items & "
        "Extensions → Network Extensions, turn on Tovrel, then block again.",
        "macOS only installs it for a copy in your Applications folder. Move Tovrel there, open "
        "it from there, then block again.",
        "It is installed and starts after you restart this computer. Block again after the "
        "restart.",
        "Move Tovrel to your Applications folder to block anything. macOS will not install a "
        "filter from anywhere else.",
        "Installing the filter. Approve Tovrel in System Settings, under Login Items & "
        "Extensions.",
        "Waiting for you in System Settings, under Login Items & Extensions.",
    };
}

// The same seven positions as in macosFilterWords().
FilterWords linuxFilterWords() {
    return {
        "Linux",
        "Linux is waiting for an administrator's password to install it. Enter it in the "
        "password prompt, then block again.",
        "Linux only installs it for an installed copy of Tovrel. Install Tovrel, open it from "
        "there, then block again.",
        "It is installed and starts after you restart this computer. Block again after the "
        "restart.",
        "Install Tovrel to block anything. Linux will not install a filter for a copy that is "
        "not installed.",
        "Installing the filter. Enter an administrator's password in the prompt.",
        "Waiting for an administrator's password in the prompt.",
    };
}

// "disk full" becomes "disk full." while "Retry?" stays as it is. White space alone comes back
// empty, which filterSentence() uses to tell that there is nothing to quote.
std::string stopped(const std::string& detail) {
    std::string text = trimmed(detail);
    if (text.empty() || text.ends_with('.') || text.ends_with('!') || text.ends_with('?')) {
        return text;
    }
    return text + ".";
}

std::optional<FilterAlert> filterAlert(const FilterStatus& status, const FilterWords& words) {
    const std::string title = "Blocking needs Tovrel's filter";
    switch (status.state) {
        case FilterState::awaitingApproval:
            // Approval is the one case in which the alert offers to open the settings.
            return FilterAlert{title, words.awaitingApproval, true};
        case FilterState::notInApplications:
            return FilterAlert{title, words.notInApplications, false};
        case FilterState::needsReboot:
            return FilterAlert{title, words.needsReboot, false};
        case FilterState::error:
            // White space alone counts as no detail; otherwise the message would end after
            // "reported: ".
            if (trimmed(status.detail).empty()) {
                return FilterAlert{title, words.system + " reported an error while setting it up.",
                                   false};
            }
            return FilterAlert{title, words.system + " reported: " + stopped(status.detail), false};
        // For a pending alert in FilterControl, none means waiting for the next status. Filtering
        // is settled there before this function is called.
        case FilterState::unknown:
        case FilterState::notInstalled:
        case FilterState::installing:
        case FilterState::disabled:
        case FilterState::filtering:
            return std::nullopt;
    }
    return std::nullopt;
}

std::string filterSentence(const FilterStatus& status, const FilterWords& words) {
    switch (status.state) {
        case FilterState::unknown:
            return "Checking the filter.";
        case FilterState::notInApplications:
            return words.notInApplicationsSentence;
        case FilterState::notInstalled:
            return "Blocking needs Tovrel's filter, which is not installed yet.";
        case FilterState::installing:
            return words.installingSentence;
        case FilterState::awaitingApproval:
            return words.awaitingSentence;
        case FilterState::needsReboot:
            return "The filter is installed and starts after you restart this computer.";
        case FilterState::disabled:
            return "The filter is installed but switched off, so nothing is blocked.";
        case FilterState::filtering:
            return "The filter is on. Blocked apps are blocked.";
        case FilterState::error:
            if (stopped(status.detail).empty()) return "The filter reported an error.";
            return "The filter reported: " + stopped(status.detail);
    }
    return {};
}

std::optional<std::string> blockedAppsNote(std::size_t blockedCount, FilterState state) {
    if (blockedCount == 0) return std::nullopt;
    const std::string count = std::to_string(blockedCount);
    const bool one = blockedCount == 1;
    if (state == FilterState::filtering) {
        // One app gives "1 process is marked blocked." and three give "3 processes are marked
        // blocked."
        return count + (one ? " process is" : " processes are") + " marked blocked.";
    }
    // "will be" fits both numbers, so only the noun changes here: "1 process will be", "2
    // processes will be".
    return count + (one ? " process" : " processes") +
           " will be blocked once the filter is on. Nothing is being dropped.";
}

std::vector<FilterButton> filterButtons(FilterState state) {
    switch (state) {
        case FilterState::notInstalled:
        // After an error the button is the same step that nudgeFor() picks: installing again.
        case FilterState::error:
            return {FilterButton::install};
        case FilterState::disabled:
            return {FilterButton::enable};
        case FilterState::filtering:
            return {FilterButton::disable};
        case FilterState::unknown:
        case FilterState::notInApplications:
        case FilterState::installing:
        // No button here, although nudgeFor() answers this state with an install.
        case FilterState::awaitingApproval:
        case FilterState::needsReboot:
            return {};
    }
    return {};
}

// An empty result says nothing about the caller's own set, which comes back into view once the
// state is filtering.
std::set<std::string> blockedOnScreen(const std::set<std::string>& blocked, FilterState state) {
    return state == FilterState::filtering ? blocked : std::set<std::string>{};
}

}  // namespace tovrel
