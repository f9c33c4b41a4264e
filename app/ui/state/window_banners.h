#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/state/window_view_state.h"

namespace tovrel {

enum class BannerKind { endQuestion, update, message, status };
enum class BannerIcon { download, info };

// One banner under the toolbar. A strip (update, message) has a dismiss button and may have
// an action; the status line has neither.
struct Banner {
    BannerKind kind = BannerKind::message;
    std::string text;
    bool warning = false;
    std::optional<std::string> actionLabel;
    std::optional<BannerIcon> icon;  // none: the warning triangle or the check

    bool operator==(const Banner&) const = default;
};

// The question asked before an app's processes are ended, while it waits for an answer.
struct EndQuestionBanner {
    std::string text;
    bool kill = false;
};

// The banners in their order, each only while its state is set. `notice` is the life-cycle
// notice (why traffic is not being read); `runningVersion` the release number of this build.
std::vector<Banner> windowBanners(const WindowViewState& state,
                                  const std::optional<std::string>& notice,
                                  std::string_view runningVersion,
                                  const std::optional<EndQuestionBanner>& endQuestion = {});

// The message shown when the browser cannot be opened for the download address.
std::string browserFailureMessage(std::string_view url);

// The update check's notices: this build is the latest; the release page could not be read.
std::string upToDateMessage();
std::string couldNotCheckMessage(std::string_view releaseHost);

}  // namespace tovrel
