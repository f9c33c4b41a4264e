/*
 * Gathers the banners a window shows from its state and words the messages about updates. Each
 * source adds at most one banner, and none of them suppresses another, so up to four can appear
 * together. The order of the checks is the order of the list: end question, newer version,
 * message, notice.
 */
#include "app/ui/state/window_banners.h"

namespace tovrel {

std::vector<Banner> windowBanners(const WindowViewState& state,
                                  const std::optional<std::string>& notice,
                                  std::string_view runningVersion,
                                  const std::optional<EndQuestionBanner>& endQuestion) {
    std::vector<Banner> banners;
    if (endQuestion) {
        // The question's `kill` flag decides only the button's label; the text is taken as it
        // comes.
        banners.push_back({BannerKind::endQuestion, endQuestion->text, true,
                           endQuestion->kill ? "Kill" : "Quit", std::nullopt});
    }
    if (state.newer) {
        banners.push_back({BannerKind::update,
                           "Tovrel " + state.newer->version + " is out, you have " +
                               std::string(runningVersion) + ".",
                           false, "Download", BannerIcon::download});
    }
    if (state.message) {
        banners.push_back(
            {BannerKind::message, *state.message, false, std::nullopt, BannerIcon::info});
    }
    if (notice) banners.push_back({BannerKind::status, *notice, true, std::nullopt, std::nullopt});
    return banners;
}

std::string browserFailureMessage(std::string_view url) {
    // The address is part of the text, so it can still be read when no browser opens.
    return "Could not open the browser. The download is " + std::string(url) + ".";
}

std::string upToDateMessage() { return "You're up to date."; }

std::string couldNotCheckMessage(std::string_view releaseHost) {
    return "Could not reach " + std::string(releaseHost) + " to check for updates.";
}

}  // namespace tovrel
