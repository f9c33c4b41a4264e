/*
 * Gives one selection banner a short label and then a very long one, and checks that its width
 * hint stops at the lower and the upper limit. It then shows the banner and clicks its clear
 * child, which must run the constructor's callback once.
 */
#include "app/ui/selection_banner.h"

#include <gtest/gtest.h>

#include <QTest>

#include "widget_test_app.h"

namespace tovrel {
namespace {

TEST(SelectionBanner, StaysBetweenItsWidthsAndCutsLongLabels) {
    ensureWidgetApp();
    int clears = 0;
    // The callback holds a reference to the counter, so the counter is declared first and outlives
    // the banner.
    SelectionBanner banner([&] { ++clears; });

    banner.setLabel(QStringLiteral("Mail"));
    EXPECT_EQ(banner.sizeHint().width(), SelectionBanner::kMinWidth);
    EXPECT_EQ(banner.accessibleName(), QLatin1String("Showing only Mail"));

    const QString longName =
        QStringLiteral("A very long application name · ") + QString(80, QLatin1Char('x'));
    banner.setLabel(longName);
    EXPECT_EQ(banner.sizeHint().width(), SelectionBanner::kMaxWidth);
    banner.resize(banner.sizeHint());
    EXPECT_TRUE(banner.shownLabel().endsWith(QChar(0x2026))) << banner.shownLabel().toStdString();
    EXPECT_LT(banner.shownLabel().size(), longName.size());

    banner.show();
    QWidget* clear = banner.findChild<QWidget*>(QStringLiteral("selection-banner-clear"));
    ASSERT_NE(clear, nullptr);
    // QRect::right() is left + width - 1; the extra 1 makes up for that and leaves a real gap of
    // 5.
    EXPECT_EQ(clear->geometry().right(), banner.width() - 5 - 1);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(clears, 1);
}

}  // namespace
}  // namespace tovrel
