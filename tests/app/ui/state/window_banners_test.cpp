/*
 * Checks which banners the window shows for a newer release, a message and a status text, and the
 * wording used when the browser cannot be opened. Each source adds its own banner while it is set,
 * in a fixed order, and none of them hides another.
 */
#include "app/ui/state/window_banners.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(WindowBanners, EachWhileItsStateIsSetInTheirOrder) {
    WindowViewState state;
    EXPECT_TRUE(windowBanners(state, std::nullopt, "1.0.0").empty());

    state.newer = NewerRelease{"1.2.0", "https://example.com/tovrel.dmg"};
    state.message = "Mail was asked to quit.";
    const auto banners = windowBanners(state, std::string("Bad state: boom"), "1.0.0");

    // Stops the test on a wrong count, since the indexing below would otherwise read past the end.
    ASSERT_EQ(banners.size(), 3u);
    EXPECT_EQ(banners[0], (Banner{BannerKind::update, "Tovrel 1.2.0 is out, you have 1.0.0.", false,
                                  "Download", BannerIcon::download}));
    EXPECT_EQ(banners[1], (Banner{BannerKind::message, "Mail was asked to quit.", false,
                                  std::nullopt, BannerIcon::info}));
    EXPECT_EQ(banners[2].kind, BannerKind::status);
    EXPECT_EQ(banners[2].text, "Bad state: boom");
    // The status banner alone is a warning; the two before it expect false in that place.
    EXPECT_TRUE(banners[2].warning);
    EXPECT_FALSE(banners[2].actionLabel);
}

TEST(WindowBanners, BrowserFailureNamesTheAddress) {
    EXPECT_EQ(browserFailureMessage("https://example.com/d"),
              "Could not open the browser. The download is https://example.com/d.");
}

}  // namespace
}  // namespace tovrel
