/*
 * Sends Qt mouse and key events to a real Toolbar and checks where its parts sit and which
 * callbacks run. Control goes out through the callbacks, and state comes back in only through
 * setInputs, so a click alone does not change the shown view. The fixture's callbacks just record
 * what they receive. The last test builds a mascot of its own to control its clock.
 */
#include "app/ui/toolbar.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <optional>
#include <vector>

#include "app/ui/filter_menu.h"
#include "app/ui/search_field.h"
#include "app/ui/title_tovrel.h"
#include "app/ui/toolbar_icon_button.h"
#include "app/ui/view_switch.h"
#include "app/ui/window_title.h"
#include "widget_test_app.h"

namespace tovrel {
namespace {

ToolbarInputs inputs(double sidebarWidth, bool fullScreen = false,
                     MapView shown = MapView::location) {
    ToolbarInputs in;
    in.sidebarWidth = sidebarWidth;
    in.fullScreen = fullScreen;
    in.shownView = shown;
    return in;
}

// Each test gets its own toolbar with empty records, so the counts start from zero.
class ToolbarTest : public ::testing::Test {
  protected:
    // Runs before the first fixture is constructed, which matters because the constructor already
    // creates widgets.
    static void SetUpTestSuite() { ensureWidgetApp(); }

    ToolbarTest() {
        // The callbacks write into this fixture through the captured pointer. The two left empty
        // are not checked by the tests here.
        toolbar.emplace(ToolbarCallbacks{
            .onSearchChanged = [this](const QString& t) { searches.push_back(t); },
            .onClearSearch = [this] { ++clears; },
            .onFilterChanged = {},
            .onFlip = [this](MapView v) { flips.push_back(v); },
            .onOpenSettings = [this] { ++settings; },
            .onDrag = [this] { ++drags; },
            .onDoubleClick = [this] { ++doubleClicks; },
            .onTitleMenu = {},
        });
        toolbar->resize(1200, 52);
        toolbar->setInputs(inputs(400));
        toolbar->show();
    }

    // Finds a part by its object name at any depth. An unknown name gives null, so the names used
    // below must match those the toolbar sets.
    QWidget* child(const char* name) {
        return toolbar->findChild<QWidget*>(QString::fromLatin1(name));
    }

    std::optional<Toolbar> toolbar;
    std::vector<QString> searches;
    std::vector<MapView> flips;
    int clears = 0;
    int settings = 0;
    int drags = 0;
    int doubleClicks = 0;
};

TEST_F(ToolbarTest, PlacesItsPartsByTheLayoutRule) {
    const ToolbarLayout& l = toolbar->regions();
    // The tools take the last 320 of the 1200 pixels, so they start at 880.
    EXPECT_EQ(child("toolbar-tools")->geometry(), QRect(880, 0, 320, 52));
    const QRect sw = toolbar->viewSwitch().geometry();
    // Centred between the sidebar edge at 400 and the tools at 880.
    EXPECT_NEAR(sw.center().x(), 640, 1);
    EXPECT_EQ(child("toolbar-left-gap")->geometry().left(), 400);
    // QRect::right() is left + width - 1, so one is added to get the edge where the tools begin.
    EXPECT_EQ(child("toolbar-right-gap")->geometry().right() + 1, 880);
    EXPECT_EQ(l.title.x, 0);

    // The sidebar narrows: the layout follows.
    toolbar->setInputs(inputs(340));
    // Halfway between the new sidebar edge and the tools: (340 + 880) / 2 = 610. The tolerance of
    // 1 covers whole-pixel rounding.
    EXPECT_NEAR(toolbar->viewSwitch().geometry().center().x(), 610, 1);
    // Full screen moves the mascot close to the edge.
    EXPECT_EQ(toolbar->title().mascot().x(), WindowTitle::kInset);
    toolbar->setInputs(inputs(340, true));
    EXPECT_EQ(toolbar->title().mascot().x(), WindowTitle::kFullScreenInset);
}

TEST_F(ToolbarTest, EveryTappableControlShowsThePointingHand) {
    toolbar->searchField().input().setText(QStringLiteral("x"));  // shows the clear button
    const QList<QAbstractButton*> buttons = toolbar->findChildren<QAbstractButton*>();
    // Without a lower bound the loop below would pass even if it found no buttons.
    ASSERT_GE(buttons.size(), 5);  // two segments, search clear, filter, settings
    for (const QAbstractButton* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString() + " " + button->text().toStdString());
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(toolbar->title().mascot().cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(ToolbarTest, ControlsCallBack) {
    QTest::mouseClick(child("settings-button"), Qt::LeftButton);
    EXPECT_EQ(settings, 1);

    QTest::mouseClick(&toolbar->viewSwitch().segment(MapView::jurisdiction), Qt::LeftButton);
    QTest::mouseClick(&toolbar->viewSwitch().segment(MapView::location), Qt::LeftButton);
    // The second click is reported although location was the shown view all along, so clicks are
    // passed on without comparing them with the current view.
    EXPECT_EQ(flips, (std::vector<MapView>{MapView::jurisdiction, MapView::location}));
    // A tap only asks; the shown view changes when the window says so.
    EXPECT_TRUE(toolbar->viewSwitch().segment(MapView::location).isChecked());
    toolbar->setInputs(inputs(400, false, MapView::jurisdiction));
    EXPECT_TRUE(toolbar->viewSwitch().segment(MapView::jurisdiction).isChecked());
    EXPECT_FALSE(toolbar->viewSwitch().segment(MapView::location).isChecked());
}

TEST_F(ToolbarTest, GapsDragAndPassDoubleClicksButTheTitleOnlyDrags) {
    for (const char* area : {"toolbar-left-gap", "toolbar-right-gap", "window-title"}) {
        SCOPED_TRACE(area);
        // The counts start again for each area, so the numbers checked below belong to this area
        // alone.
        drags = 0;
        doubleClicks = 0;
        QWidget* w = child(area);
        // Near the right end, so the move to the left stays inside the area.
        const QPoint at(w->width() - 5, 20);
        // Two quick press-and-moves send two drags; a move without a press sends none.
        for (int i = 0; i < 2; ++i) {
            QTest::mousePress(w, Qt::LeftButton, {}, at);
            // Three pixels more than Qt's drag threshold, so a single move is enough to count as a
            // drag.
            const QPoint to = at + QPoint(-QApplication::startDragDistance() - 3, 2);
            // The event is built by hand to state that the left button is held during the move.
            // Its own button is none, as Qt has it for moves.
            QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(w, &move);
            // The same press moves again and must not start another drag: two presses with two
            // moves each make four moves but two drags.
            QApplication::sendEvent(w, &move);
            QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        }
        // No button is held here, so this move must leave the count at 2.
        QMouseEvent hover(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          {});
        QApplication::sendEvent(w, &hover);
        EXPECT_EQ(drags, 2);
        QTest::mouseDClick(w, Qt::LeftButton, {}, at);
        // The gaps pass the double click on once, the title not at all.
        EXPECT_EQ(doubleClicks, QLatin1String(area) == QLatin1String("window-title") ? 0 : 1);
    }
}

TEST_F(ToolbarTest, APressThatHardlyMovesIsATapNotADrag) {
    // A drag would hand the pointer to the window system and swallow the release, so a tap whose
    // pointer jitters by a pixel or two must stay a tap: on the mascot it is still a poke.
    TitleTovrel& mascot = toolbar->title().mascot();
    const QPoint at = mascot.rect().center();
    // 2 + 1 = 3 pixels of travel, below Qt's usual drag distance of 10.
    const QPoint jitter = at + QPoint(2, 1);
    // Five is just the number of pokes a dive needs, so losing a single jittery tap would make the
    // last check fail.
    for (int i = 0; i < 5; ++i) {
        QTest::mousePress(&mascot, Qt::LeftButton, {}, at);
        QMouseEvent move(QEvent::MouseMove, jitter, mascot.mapToGlobal(jitter), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&mascot, &move);
        QTest::mouseRelease(&mascot, Qt::LeftButton, {}, jitter);
    }
    EXPECT_EQ(drags, 0);
    EXPECT_TRUE(mascot.isDiving());
}

TEST_F(ToolbarTest, SearchFieldCallsBackAndShowsItsClearButtonOnlyWithText) {
    SearchField& field = toolbar->searchField();
    EXPECT_FALSE(field.isClearButtonShown());
    QTest::keyClicks(&field.input(), QStringLiteral("de"));
    // Each key is its own edit, so the callback runs once per letter with the whole text so far.
    EXPECT_EQ(searches, (std::vector<QString>{QStringLiteral("d"), QStringLiteral("de")}));
    EXPECT_TRUE(field.isClearButtonShown());
    QTest::mouseClick(field.findChild<QWidget*>(QStringLiteral("search-clear")), Qt::LeftButton);
    EXPECT_EQ(clears, 1);

    // The window's clear empties the controller; Escape in the empty field still clears.
    field.input().clear();
    // The button follows the text even when code empties the field instead of the user.
    EXPECT_FALSE(field.isClearButtonShown());
    field.focusAndSelectAll();
    // The field is already empty, so this shows that Escape asks for a clear whatever the text is.
    // The count goes from 1 to 2.
    QTest::keyClick(&field.input(), Qt::Key_Escape);
    EXPECT_EQ(clears, 2);
    EXPECT_EQ(searches.size(), 2u) << "clearing from the window is not an edit";
}

TEST_F(ToolbarTest, FiveTapsOnTheMascotMakeItDive) {
    std::int64_t now = 0;
    // The mascot reads the time through this function. It captures now by reference, so changing
    // the variable moves the mascot's clock.
    TitleTovrel mascot(nullptr, [&] { return now; });
    // Taps count only while the mascot is on screen, so it has to be shown first.
    mascot.show();
    // These taps fall at 500, 1000, 1500 and 2000. The fifth, after the loop, also comes at 2000,
    // so all five lie within 1.5 seconds.
    for (int i = 0; i < 4; ++i) {
        now += 500;
        QTest::mouseClick(&mascot, Qt::LeftButton);
    }
    EXPECT_FALSE(mascot.isDiving());
    QTest::mouseClick(&mascot, Qt::LeftButton);
    EXPECT_TRUE(mascot.isDiving());
    EXPECT_EQ(mascot.imageKey(), QLatin1String("tovrel-dive"));
    // Moving the clock alone changes nothing on screen. The call to advance makes the mascot look
    // at the new time, which is exactly the end of the dive.
    now += TitleTovrelState::kDiveFor;
    mascot.advance();
    EXPECT_EQ(mascot.imageKey(), QLatin1String("tovrel-idle"));
}

}  // namespace
}  // namespace tovrel
