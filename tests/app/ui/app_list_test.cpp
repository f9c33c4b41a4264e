/*
 * Drives the list of apps as a user would, with real mouse clicks on a shown widget, and checks
 * what it reports and where its rows land. The list gets its data and its selection through
 * setInputs and answers through callbacks, which the fixture records. A click on a head or a row
 * therefore changes the order or selection only once the test feeds it back in. Expanding an app
 * is different: the list does that by itself. Animations read a clock the test moves by hand, so
 * positions in mid-glide can be checked without waiting.
 */
#include "app/ui/app_list.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QScrollBar>
#include <QTest>

#include "app/ui/app_rows_view.h"
#include "app/ui/list_header.h"
#include "tests/app/ui/widget_test_app.h"

namespace tovrel {
namespace {

// Builds an app whose operators are all in the US, sending 100, 99, 98 and so on bytes; sent is
// their sum, so three operators give 297. The id doubles as the shown name, which is why the row
// keys below contain it.
AppTraffic app(const std::string& id, int operators, double rate = 1) {
    AppTraffic r;
    r.app = {id, id, {}};
    for (int i = 0; i < operators; ++i) {
        const int64_t bytes = 100 - i;  // busiest first, in the order given
        r.destinations[{"US", "US", "Op" + std::to_string(i)}] = {bytes, 0};
        r.sent += bytes;
    }
    r.sentBars.assign(kBarSlots, 0);
    r.receivedBars.assign(kBarSlots, 0);
    r.rate = rate;
    return r;
}

class AppListTest : public ::testing::Test {
  protected:
    AppListTest() {
        // Qt needs an application object before the first widget is constructed.
        ensureWidgetApp();
        AppListCallbacks callbacks;
        callbacks.onOrder = [this](const ListOrder& order) { orders.push_back(order); };
        callbacks.onAppSelected = [this](std::optional<std::string> id) { selected.push_back(id); };
        callbacks.onOperatorSelected = [this](const std::string& appId, const std::string& name) {
            operators.push_back(appId + "/" + name);
        };
        list = std::make_unique<AppList>(std::move(callbacks), [this] { return nowMs; });
        // Rows are found and clicked by their real geometry, so the list needs a definite size and
        // must be shown.
        list->resize(480, 700);
        list->rows().setFrameClock([this] { return frameMs; });
        list->show();
    }

    // Hands over the records as an immutable shared snapshot. inputs is kept afterwards, so a test
    // can change one field and call setInputs again with the same records.
    void show(std::vector<AppTraffic> records) {
        inputs.records = std::make_shared<const std::vector<AppTraffic>>(std::move(records));
        inputs.total = inputs.records->size();
        list->setInputs(inputs);
    }

    // Clicks the centre of the part with this key, in viewport coordinates. A key without a
    // rectangle fails the assertion, which leaves this helper but not the calling test.
    void click(const QString& key) {
        AppRowsView& rows = list->rows();
        const auto rect = rows.keyRect(key);
        ASSERT_TRUE(rect) << key.toStdString();
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, rect->center());
    }

    int64_t nowMs = 0;
    int64_t frameMs = 0;  // the animations' clock
    AppListInputs inputs;
    std::unique_ptr<AppList> list;
    std::vector<ListOrder> orders;
    std::vector<std::optional<std::string>> selected;
    std::vector<std::string> operators;
};

TEST_F(AppListTest, HeadsSendTheTappedOrderAndReadItsDirection) {
    show({app("Mail", 1)});
    auto* out = list->header().findChild<QAbstractButton*>(QStringLiteral("head-out"));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(out, Qt::LeftButton);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders.back(), (ListOrder{SortColumn::out, true}));

    // The head's arrow and its next click follow the order in the inputs, so the reported order is
    // put back first. With out descending in force, the same head then asks for ascending.
    inputs.order = orders.back();
    list->setInputs(inputs);
    EXPECT_EQ(out->text(), QStringLiteral("Out \u25BE"));
    QTest::mouseClick(out, Qt::LeftButton);
    EXPECT_EQ(orders.back(), (ListOrder{SortColumn::out, false}));
    auto* clear = list->header().findChild<QAbstractButton*>(QStringLiteral("sort-clear"));
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(clear->isVisibleTo(list.get()));
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(orders.back(), ListOrder{});
}

TEST_F(AppListTest, ExpandingShowsFiveOperatorsThenAllAndRowsSelect) {
    show({app("Busy", 7, 9), app("Calm", 1)});
    AppRowsView& rows = list->rows();
    EXPECT_FALSE(rows.keyRect(QStringLiteral("operator-Busy/Op0")));
    click(QStringLiteral("expand-Busy"));
    EXPECT_TRUE(rows.keyRect(QStringLiteral("operator-Busy/Op4")));
    EXPECT_FALSE(rows.keyRect(QStringLiteral("operator-Busy/Op5")));
    click(QStringLiteral("more-Busy"));
    EXPECT_TRUE(rows.keyRect(QStringLiteral("operator-Busy/Op6")));
    // Busy takes 44 for its own row and 7 * 30 for its operators, 254 in all, and Calm adds 44.
    // The height is final at once, while the rows are still moving.
    EXPECT_EQ(rows.contentHeight(), 254 + 44);
    // The block below glides to its new place; half way through it is on its way.
    frameMs += 110;
    const int calmTop = rows.keyRect(QStringLiteral("row-Calm"))->top();
    // 224 is the place below Busy's row, five operators and a further row of 30; 254 is the place
    // below all seven.
    EXPECT_GT(calmTop, 44 + 5 * 30 + 30);
    EXPECT_LT(calmTop, 254);
    frameMs += 110;
    EXPECT_EQ(rows.keyRect(QStringLiteral("row-Calm"))->top(), 254);

    // An operator that is not selected is reported with its app. Once the inputs name it as
    // selected, the same click goes to onAppSelected with no id instead, so operators keeps its
    // single entry.
    click(QStringLiteral("operator-Busy/Op2"));
    EXPECT_EQ(operators, std::vector<std::string>{"Busy/Op2"});
    inputs.selectedApp = "Busy";
    inputs.selectedOperator = "Op2";
    list->setInputs(inputs);
    click(QStringLiteral("operator-Busy/Op2"));  // the selected operator row clears
    click(QStringLiteral("row-Calm"));
    EXPECT_EQ(selected, (std::vector<std::optional<std::string>>{std::nullopt, "Calm"}));

    click(QStringLiteral("expand-Busy"));
    EXPECT_FALSE(rows.keyRect(QStringLiteral("operator-Busy/Op0")));
}

TEST_F(AppListTest, RowsShowThePointingHandAndTheirToolTips) {
    show({app("Mail", 1)});
    AppRowsView& rows = list->rows();
    EXPECT_EQ(rows.toolTipFor(QStringLiteral("chip-Mail")), QStringLiteral("US 100%"));
    EXPECT_EQ(rows.toolTipFor(QStringLiteral("menu-Mail")), QStringLiteral("What to do with Mail"));
    EXPECT_TRUE(rows.toolTipFor(QStringLiteral("row-Mail")).isEmpty());

    QTest::mouseMove(rows.viewport(), rows.keyRect(QStringLiteral("row-Mail"))->center());
    EXPECT_EQ(rows.viewport()->cursor().shape(), Qt::PointingHandCursor);
    // One row of 44 leaves the bottom of the viewport empty, so the hand must give way to the
    // arrow.
    QTest::mouseMove(rows.viewport(), QPoint(100, rows.viewport()->height() - 5));
    EXPECT_EQ(rows.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(AppListTest, OnlyRowsInTheViewportArePainted) {
    std::vector<AppTraffic> records;
    // Counting from 1000 keeps the names equally long, so sorting by name and by number agree and
    // App1199 is last.
    for (int i = 0; i < 200; ++i) records.push_back(app("App" + std::to_string(1000 + i), 1));
    show(std::move(records));
    AppRowsView& rows = list->rows();
    rows.grab();
    // Rows are 44 high, and a scrolled view can cut one at both ends, hence the extra one: a
    // viewport of 650 gives 15 + 1 = 16.
    const int visible = static_cast<int>(std::ceil(rows.viewport()->height() / 44.0)) + 1;
    EXPECT_GT(rows.paintedBlocks(), 0);
    EXPECT_LE(rows.paintedBlocks(), visible);
    EXPECT_EQ(rows.contentHeight(), 200 * 44);

    // Scrolled to the end, the last rows are the ones painted, and a rebuild keeps the place.
    ASSERT_TRUE(rows.scrollBar().isVisibleTo(list.get()));
    rows.scrollBar().setValue(rows.scrollBar().maximum());
    list->setInputs(inputs);
    rows.grab();
    EXPECT_EQ(rows.scrollBar().value(), rows.scrollBar().maximum());
    EXPECT_LE(rows.paintedBlocks(), visible);
    const auto last = rows.keyRect(QStringLiteral("row-App1199"));
    ASSERT_TRUE(last);
    // QRect::bottom() is the last row of pixels inside, so one more is the edge, flush with the
    // viewport.
    EXPECT_EQ(last->bottom() + 1, rows.viewport()->height());
}

}  // namespace
}  // namespace tovrel
