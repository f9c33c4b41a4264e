/*
 * Checks that the texts of the banner and the status line take their size from the theme's font
 * function.
 */
#include "app/ui/banner_strip.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "app/ui/theme_fonts.h"
#include "widget_test_app.h"

namespace tovrel {
namespace {

TEST(BannerStrip, TextsTakeTheThemesTwelveNotTwelvePoints) {
    ensureWidgetApp();
    const TovrelTheme theme = TovrelTheme::light();
    Banner banner;
    banner.text = "Tovrel 2.0 is out, you have 1.0.";
    banner.actionLabel = "Download";
    BannerStrip strip(
        banner, theme, [] {}, [] {});
    StatusLine line(QStringLiteral("ipinfo_lite.mmdb not found."), theme);
    // The expected size is asked of themeFont, not written as 12, because a theme size of 12 need
    // not be 12 points.
    const double twelve = themeFont(12).pointSizeF();

    // Found by type alone, so the test relies on the message being the first label in the strip.
    const auto* message = strip.findChild<QLabel*>();
    ASSERT_NE(message, nullptr);
    EXPECT_DOUBLE_EQ(message->font().pointSizeF(), twelve);
    const auto* action = strip.findChild<QPushButton*>();
    ASSERT_NE(action, nullptr);
    EXPECT_DOUBLE_EQ(action->font().pointSizeF(), twelve);
    EXPECT_EQ(action->font().weight(), QFont::DemiBold);
    const auto* notice = line.findChild<QLabel*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_DOUBLE_EQ(notice->font().pointSizeF(), twelve);
}

}  // namespace
}  // namespace tovrel
