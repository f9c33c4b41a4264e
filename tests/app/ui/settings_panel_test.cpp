/*
 * Checks that the labels of a settings panel take the new theme's colour after a switch, and that
 * the reset button starts at the left edge. Labels are found by their text and their colour is
 * read from the palette. Part of the panel's work is queued, so events have to run before the
 * result is read.
 */
#include "app/ui/settings_panel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include "app/ui/theme_host.h"
#include "widget_test_app.h"

namespace tovrel {
namespace {

// Named, not a temporary: GCC 12 takes a braced temporary's set of blocked apps for unset.
const SettingsPanelInputs kDefaults;

// isVisibleTo() asks whether a label would show if the panel did, which works in the theme test,
// where the panel is never shown. With no match the test is marked as failed and an invalid colour
// comes back, which differs from any theme colour.
QColor textColour(const SettingsPanel& panel, const QString& content) {
    for (const QLabel* label : panel.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&panel) && label->text() == content) {
            return label->palette().color(QPalette::WindowText);
        }
    }
    ADD_FAILURE() << "no label " << content.toStdString();
    return {};
}

TEST(SettingsPanel, EveryTextFollowsAChangeOfTheme) {
    ensureWidgetApp();
    ThemeHost host(Brightness::light);
    SettingsPanel panel({});
    host.attach(panel);
    panel.setInputs(kDefaults);
    const QColor lightStrong = qColor(TovrelTheme::light().textStrong);
    EXPECT_EQ(textColour(panel, QStringLiteral("Settings")), lightStrong);
    EXPECT_EQ(textColour(panel, QStringLiteral("Appearance")), lightStrong);

    host.setBrightness(Brightness::dark, false);
    // The palette change, the rebuild it queues and the old sections' deletion.
    for (int turn = 0; turn < 3; ++turn) {
        QApplication::processEvents();
        // processEvents() does not carry out deferred deletions here, so they are sent by hand.
        // One turn can queue work for the next, hence the loop.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const QColor darkStrong = qColor(TovrelTheme::dark().textStrong);
    EXPECT_EQ(textColour(panel, QStringLiteral("Settings")), darkStrong) << "the title";
    EXPECT_EQ(textColour(panel, QStringLiteral("Appearance")), darkStrong);
}

TEST(SettingsPanel, ResetButtonStartsTheControlColumn) {
    ensureWidgetApp();
    SettingsPanel panel({});
    panel.setInputs(kDefaults);
    panel.resize(560, 620);
    panel.show();
    // Lets pending layout work finish before the button's position is read.
    QApplication::processEvents();
    const QWidget* row = panel.findChild<QWidget*>(QStringLiteral("settings-reset"));
    ASSERT_NE(row, nullptr);
    const auto* button = row->findChild<QAbstractButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Reset history"));
    EXPECT_EQ(button->x(), 0) << "the row is " << row->width() << " wide";
}

}  // namespace
}  // namespace tovrel
