/*
 * Checks, mostly by tables of cases, the functions that turn a filter state and its detail into
 * channel strings, next steps, alerts, sentences, notes and buttons. They are called with plain
 * values, so no channel, window or event loop is needed. Wording is compared in full, so a change
 * to a text has to be made here as well.
 */
#include "app/filter/filter_texts.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

const std::string kTitle = "Blocking needs Tovrel's filter";

// Checks the way from channel text to state and from state to next step. Matching is exact:
// "Filtering" with a capital is not recognised and gives unknown, for which nothing is done.
TEST(FilterState, ChannelStringsAndNudges) {
    const struct {
        const char* text;
        FilterState state;
        FilterNudge nudge;
    } cases[] = {
        {"notInApplications", FilterState::notInApplications, FilterNudge::nothing},
        {"notInstalled", FilterState::notInstalled, FilterNudge::install},
        {"installing", FilterState::installing, FilterNudge::nothing},
        {"awaitingApproval", FilterState::awaitingApproval, FilterNudge::install},
        {"needsReboot", FilterState::needsReboot, FilterNudge::nothing},
        {"disabled", FilterState::disabled, FilterNudge::enable},
        {"filtering", FilterState::filtering, FilterNudge::nothing},
        {"error", FilterState::error, FilterNudge::install},
        {"Filtering", FilterState::unknown, FilterNudge::nothing},
        {"", FilterState::unknown, FilterNudge::nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(filterStateFromChannel(c.text), c.state);
        EXPECT_EQ(nudgeFor(c.state), c.nudge);
        // The way back is checked only for known states, since several texts lead to unknown and
        // it cannot return them all.
        if (c.state != FilterState::unknown) {
            EXPECT_EQ(channelString(c.state), c.text);
        }
    }
}

// The detail matters only in the error rows. It is trimmed and given a full stop, "denied!" keeps
// its own mark, and one made of blanks counts as empty and gets the general wording. States
// without an alert expect nullopt, and only the approval alert has its last flag set.
TEST(FilterTexts, AlertsForEveryState) {
    const FilterWords words = macosFilterWords();
    // The detail is plain text here: aggregate arrays of nested strings set off GCC 12's
    // -Wmaybe-uninitialized in optimised builds.
    const struct {
        FilterState state;
        const char* detail;
        std::optional<FilterAlert> alert;
    } cases[] = {
        {FilterState::awaitingApproval, "",
         FilterAlert{kTitle,
                     "macOS is waiting for you to approve it. In System Settings → General → "
                     "Login Items & Extensions → Network Extensions, turn on Tovrel, then block "
                     "again.",
                     true}},
        {FilterState::notInApplications, "",
         FilterAlert{kTitle,
                     "macOS only installs it for a copy in your Applications folder. Move Tovrel "
                     "there, open it from there, then block again.",
                     false}},
        {FilterState::needsReboot, "",
         FilterAlert{kTitle,
                     "It is installed and starts after you restart this computer. Block again "
                     "after the restart.",
                     false}},
        {FilterState::error, "  the extension crashed ",
         FilterAlert{kTitle, "macOS reported: the extension crashed.", false}},
        {FilterState::error, "denied!", FilterAlert{kTitle, "macOS reported: denied!", false}},
        {FilterState::error, " \t",
         FilterAlert{kTitle, "macOS reported an error while setting it up.", false}},
        {FilterState::unknown, "", std::nullopt},
        {FilterState::notInstalled, "", std::nullopt},
        {FilterState::installing, "", std::nullopt},
        {FilterState::disabled, "", std::nullopt},
        {FilterState::filtering, "", std::nullopt},
    };
    for (const auto& c : cases) {
        // The detail is part of the trace because the error state occurs in more than one row.
        SCOPED_TRACE(std::string(channelString(c.state)) + " " + c.detail);
        EXPECT_EQ(filterAlert({c.state, c.detail, false}, words), c.alert);
    }
}

// Unlike alerts, sentences also exist for states that need nothing from the user, such as
// filtering or installing. For errors the detail is built in: "no permission" gains a full stop,
// "why?" keeps its question mark, and an empty detail gives a sentence without a colon.
TEST(FilterTexts, SentencesAndStoppedDetails) {
    const FilterWords words = macosFilterWords();
    const struct {
        FilterState state;
        const char* detail;
        std::string sentence;
    } cases[] = {
        {FilterState::unknown, "", "Checking the filter."},
        {FilterState::notInApplications, "",
         "Move Tovrel to your Applications folder to block anything. macOS will not install a "
         "filter from anywhere else."},
        {FilterState::notInstalled, "",
         "Blocking needs Tovrel's filter, which is not installed yet."},
        {FilterState::installing, "",
         "Installing the filter. Approve Tovrel in System Settings, under Login Items & "
         "Extensions."},
        {FilterState::awaitingApproval, "",
         "Waiting for you in System Settings, under Login Items & Extensions."},
        {FilterState::needsReboot, "",
         "The filter is installed and starts after you restart this computer."},
        {FilterState::disabled, "",
         "The filter is installed but switched off, so nothing is blocked."},
        {FilterState::filtering, "", "The filter is on. Blocked apps are blocked."},
        {FilterState::error, "no permission", "The filter reported: no permission."},
        {FilterState::error, "why?", "The filter reported: why?"},
        {FilterState::error, "", "The filter reported an error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(filterSentence({c.state, c.detail, false}, words), c.sentence);
    }
    // Outer blanks go, and a full stop that is already there is not doubled. An empty text stays
    // empty and does not become a lone full stop.
    EXPECT_EQ(stopped(" done. "), "done.");
    EXPECT_EQ(stopped(""), "");
    // Linux names itself where macOS would.
    EXPECT_EQ(filterAlert({FilterState::error, "x", false}, linuxFilterWords())->message,
              "Linux reported: x.");
}

// The note depends on count and state: none at 0, singular at 1, plural at 3. While filtering it
// speaks of the present; in the disabled and error states it says that blocking is still to come.
TEST(FilterTexts, BlockingSectionNotesAndButtons) {
    EXPECT_EQ(blockedAppsNote(0, FilterState::filtering), std::nullopt);
    EXPECT_EQ(blockedAppsNote(1, FilterState::filtering), "1 process is marked blocked.");
    EXPECT_EQ(blockedAppsNote(3, FilterState::disabled),
              "3 processes will be blocked once the filter is on. Nothing is being dropped.");
    EXPECT_EQ(blockedAppsNote(1, FilterState::error),
              "1 process will be blocked once the filter is on. Nothing is being dropped.");
    using B = FilterButton;
    // The buttons follow the next steps tested above, with one addition: filtering needs no nudge
    // but does offer disable. An error offers install again.
    const struct {
        FilterState state;
        std::vector<FilterButton> buttons;
    } cases[] = {
        {FilterState::notInstalled, {B::install}},
        {FilterState::error, {B::install}},
        {FilterState::disabled, {B::enable}},
        {FilterState::filtering, {B::disable}},
        {FilterState::installing, {}},
        {FilterState::unknown, {}},
    };
    // The whole list is compared, so an extra button fails as much as a missing one.
    for (const auto& c : cases) EXPECT_EQ(filterButtons(c.state), c.buttons);
}

// The set of blocked apps is kept in any state, but the screen marks them only while the filter is
// really running; otherwise the result is empty.
TEST(FilterTexts, AppsShowBlockedOnlyWhileFiltering) {
    const std::set<std::string> blocked{"Arc", "Zoom"};
    // Walks the enum by number, which relies on its values running without gaps from 0 and on
    // error being the last; a new state has to go before it to be covered here.
    for (int i = 0; i <= static_cast<int>(FilterState::error); ++i) {
        const auto state = static_cast<FilterState>(i);
        SCOPED_TRACE(std::string(channelString(state)));
        EXPECT_EQ(blockedOnScreen(blocked, state),
                  state == FilterState::filtering ? blocked : std::set<std::string>{});
    }
}

}  // namespace
}  // namespace tovrel
