#include "app/ui/main_window.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/history/history_store.h"
#include "app/platform/app_window.h"
#include "app/platform/channel/channel_file_saver.h"
#include "app/platform/channel/method_channel.h"
#include "app/platform/url_opener.h"
#include "app/session/start_notices.h"
#include "app/session/traffic_session.h"
#include "app/ui/app_list.h"
#include "app/ui/banner_strip.h"
#include "app/ui/cross_button.h"
#include "app/ui/middle_area.h"
#include "app/ui/search_field.h"
#include "app/ui/selection_banner.h"
#include "app/ui/toolbar.h"
#include "tests/app/update/loopback_server.h"
#include "tests/app/window_fixture.h"

namespace tovrel {
namespace {

using testing::WindowFixture;

// The loopback address makes this local traffic, so a test that wants the app on screen must turn
// showLocal on.
LiveFlow localFlow(int64_t sent, int64_t received) {
    return {"Mail", 42, "127.0.0.1", sent, received};
}

class MainWindowTest : public ::testing::Test, protected WindowFixture {
  protected:
    std::unique_ptr<MainWindow> open(int width = 1200, int height = 800,
                                     std::optional<MainWindowSetup> windowSetup = {}) {
        return openWindow(width, height, std::move(windowSetup));
    }

    // The visible labels outside the app list, which has labels of its own.
    static std::vector<const QLabel*> bannerLabels(const MainWindow& window) {
        std::vector<const QLabel*> labels;
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            // A strip that has been created but not yet shown is left out here, so callers process
            // events before they compare.
            if (label->isVisibleTo(&window) && !window.appList().isAncestorOf(label)) {
                labels.push_back(label);
            }
        }
        return labels;
    }

    std::vector<QString> bannerTexts(const MainWindow& window) const {
        std::vector<QString> texts;
        // The order is that of findChildren(), and tests with two texts compare it too: a message
        // comes before the status line.
        for (const QLabel* label : bannerLabels(window)) texts.push_back(label->text());
        return texts;
    }
};

TEST_F(MainWindowTest, WithoutDatabaseTheNoticeShowsInTheStatusLine) {
    auto window = open();
    EXPECT_EQ(bannerTexts(*window),
              std::vector<QString>{QString::fromStdString(std::string(kMissingDatabaseNotice))});
}

TEST_F(MainWindowTest, DeliveredListsShowAndStreamErrorsLastUntilTheNextList) {
    writeDatabase();
    auto window = open();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(bannerTexts(*window).empty());

    emit source->flows({localFlow(5000, 7000)});
    // Local traffic is recorded but left off the screen unless the settings show it.
    EXPECT_TRUE(window->derivation().visible->empty());
    // The settings change alone brings the app up. The list was already ingested, and no new one
    // is sent.
    settings.update(settings.settings().copyWith({.showLocal = true}));
    ASSERT_EQ(window->derivation().visible->size(), 1u);
    EXPECT_EQ(window->derivation().visible->front().app.id, "Mail");

    emit source->failed(QStringLiteral("sock_diag failed five times"));
    QCoreApplication::processEvents();
    // The window puts "Bad state: " in front of the source's own words.
    EXPECT_EQ(bannerTexts(*window),
              std::vector<QString>{QStringLiteral("Bad state: sock_diag failed five times")});
    // A list of a single byte each way is enough to clear the error.
    emit source->flows({localFlow(1, 1)});
    QCoreApplication::processEvents();
    EXPECT_TRUE(bannerTexts(*window).empty());
}

TEST_F(MainWindowTest, ClosingTheWindowOrQuitSavesWhatWasRecorded) {
    const struct {
        const char* name;
        std::function<void(MainWindow&)> request;
    } requests[] = {
        {"window closed", [](MainWindow& w) { w.close(); }},
        {"Quit shortcut",
         [](MainWindow& w) { QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier); }},
    };
    writeDatabase();
    for (const auto& path : requests) {
        SCOPED_TRACE(path.name);
        // SQLite can hold recent commits in the -wal file, so all three files go. Otherwise the
        // second round could find what the first one saved.
        for (const char* file : {"history.sqlite", "history.sqlite-wal", "history.sqlite-shm"}) {
            std::filesystem::remove(dir() / file);
        }
        auto window = open();
        emit source->flows({localFlow(5000, 7000)});
        path.request(*window);
        // The session still exists at this point, so what is read from the store below was saved
        // by the request and not by the session's destruction.
        ASSERT_NE(session, nullptr);

        auto store = HistoryStore::open(dir() / "history.sqlite", nowMs);
        ASSERT_TRUE(store);
        const HistorySnapshot saved = store->load();
        ASSERT_EQ(saved.apps.size(), 1u);
        EXPECT_EQ(saved.apps.front().app.id, "Mail");
        ASSERT_EQ(saved.minuteRecords.size(), 1u);
        EXPECT_EQ(saved.minuteRecords.front().sent, 1000);  // a fifth of the five-sample total
    }
}

TEST_F(MainWindowTest, TrafficArrivingWhileTheSavePanelIsOpenIsIngestedAsUsual) {
    // The real channel client against a native side whose panel stays open until answered.
    MethodChannel appEnd(QStringLiteral("tovrel/window"));
    // Both ends carry the same channel name and are linked in the process, so a call on appEnd
    // arrives at the handler set on nativeEnd.
    MethodChannel nativeEnd(QStringLiteral("tovrel/window"));
    MethodChannel::link(appEnd, nativeEnd);
    std::optional<MethodReply> panel;
    nativeEnd.setMethodCallHandler([&](const QString& method, const QVariant&, MethodReply reply) {
        // Keeping the reply without answering it is what holds the panel open. The export waits
        // until the test calls success() on it.
        if (method == QLatin1String("savePanel")) panel = reply;
    });
    ChannelFileSaver saver(appEnd);
    MainWindowSetup s = setup();
    s.fileSaver = &saver;
    writeDatabase();
    auto window = open(1200, 800, std::move(s));
    const LiveFlow toGermany{"Mail", 42, "192.0.2.10", 5000, 0};
    emit source->flows({toGermany});
    const int64_t sentBefore = window->derivation().totalSent;
    ASSERT_GT(sentBefore, 0);

    window->exportPeriod();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.has_value(); }, 5000));
    // The clock moves on one second between the two lists, as it would between live lists.
    nowMs += 1000;
    emit source->flows({toGermany});
    // The total grows while the reply is still outstanding, so waiting for the panel does not hold
    // up the traffic.
    EXPECT_GT(window->derivation().totalSent, sentBefore);

    const std::filesystem::path target = dir() / "export.csv";
    // Answers as the native side would after the user chose a file: with the path as a string.
    panel->success(QString::fromStdString(target.string()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(target); }, 5000));
    std::ifstream in(target, std::ios::binary);
    const std::string written(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(written.find(",Mail,DE,"), std::string::npos) << written;
}

TEST_F(MainWindowTest, MessageBannerGoesWhenDismissed) {
    auto window = open();
    const QString notice = QString::fromStdString(std::string(kMissingDatabaseNotice));
    window->showMessage("Mail was asked to quit.");
    QCoreApplication::processEvents();  // new strips show on the next turn
    EXPECT_EQ(bannerTexts(*window),
              (std::vector<QString>{QStringLiteral("Mail was asked to quit."), notice}));

    auto* strip = window->findChild<BannerStrip*>();
    ASSERT_NE(strip, nullptr);
    auto* dismiss = strip->findChild<CrossButton*>();
    ASSERT_NE(dismiss, nullptr);
    EXPECT_EQ(dismiss->toolTip(), QStringLiteral("Dismiss"));
    // The strip is replaced while its own button's click is being handled.
    QTest::mouseClick(dismiss, Qt::LeftButton);
    // The message leaves the state during the click itself. The strip follows on the next turn, so
    // the labels are compared after processEvents().
    EXPECT_FALSE(window->viewState().message);
    QCoreApplication::processEvents();
    EXPECT_EQ(bannerTexts(*window), std::vector<QString>{notice});
}

TEST_F(MainWindowTest, BannerTextsShowAsWrittenNotAsMarkup) {
    // Sentences carry app names and addresses from outside: markup in them is text.
    auto window = open();
    const QString sentence =
        QStringLiteral("<img src=\"/etc/x.png\"><b>Mail</b> was asked to quit.");
    // Makes sure that Qt would take this sentence for markup if a label were left to detect its
    // format. Without that, the test would prove nothing.
    ASSERT_TRUE(Qt::mightBeRichText(sentence));
    window->showMessage(sentence.toStdString());
    QCoreApplication::processEvents();
    int shown = 0;
    for (const QLabel* label : bannerLabels(*window)) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        ++shown;
    }
    EXPECT_EQ(shown, 2);  // the message strip and the status line
}

// A native window side that records the handlers the window registers.
class RecordingAppWindow : public AppWindow {
  public:
    // Keeps the update callback so that a test can call it as the native menu would. The
    // full-screen callback is not needed and is dropped.
    void listen(UpdateCheck onCheckForUpdates, FullScreenChanged) override {
        updateCheck = std::move(onCheckForUpdates);
    }
    // From here on the recorder holds no callback into the window.
    void stopListening() override { updateCheck = nullptr; }
    // Answers before returning, with "not full screen".
    void isFullScreen(FullScreenAnswer onAnswer, Failure) override { onAnswer(false); }
    void drag() override {}
    void doubleClick() override {}

    UpdateCheck updateCheck;
};

// Records the addresses it is asked to open and answers as told.
class RecordingUrlOpener : public UrlOpener {
  public:
    void open(const std::string& url, std::function<void(bool)> onDone) override {
        opened.push_back(url);
        // The answer comes within the call itself, so tests can check the outcome straight after
        // openDownload(). Setting succeeds to false plays a browser that does not open.
        onDone(succeeds);
    }
    std::vector<std::string> opened;
    bool succeeds = true;
};

TEST_F(MainWindowTest, UpdateCommandChecksTheReleasePageAndShowsTheAnswer) {
    using testing::page;
    using testing::releaseScript;
    const std::string download = "https://127.0.0.1/Tovrel-0.2.0.dmg";
    // One path for each outcome: a release newer than the running 0.1.0, the same release, and a
    // page that is not there.
    testing::LoopbackServer server({
        {"/newer", page(releaseScript("0.2.0", download))},
        {"/same", page(releaseScript("0.1.0", "https://127.0.0.1/Tovrel-0.1.0.dmg"))},
        {"/missing", {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", ""}},
    });
    RecordingAppWindow native;
    RecordingUrlOpener browser;
    // Opens a window on the given path, runs the update command through the native callback and
    // returns the window once the answer is in, so that its state and banners can be read.
    const auto check = [&](const char* path) {
        MainWindowSetup s = setup();
        s.appWindow = &native;
        s.urlOpener = &browser;
        s.updateSource = {server.address(path).toStdString(), {2000, 2000, 2000, 1 << 20}};
        auto window = open(1200, 800, std::move(s));
        EXPECT_TRUE(native.updateCheck);
        bool done = false;
        if (native.updateCheck) native.updateCheck([&] { done = true; });
        EXPECT_FALSE(done);  // answered once the check has finished, not at once
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
        // The answer has been handled by now, but its strip needs one more turn to show.
        QCoreApplication::processEvents();
        return window;
    };
    const auto shows = [&](const MainWindow& window, const QString& text) {
        const std::vector<QString> texts = bannerTexts(window);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };

    {
        // Each outcome has its own block, so this window is destroyed before the next one
        // registers its callback with the same recorder.
        auto window = check("/newer");
        ASSERT_TRUE(window->viewState().newer);
        EXPECT_EQ(window->viewState().newer->version, "0.2.0");
        EXPECT_TRUE(shows(*window, QStringLiteral("Tovrel 0.2.0 is out, you have 0.1.0.")));
        window->openDownload(window->viewState().newer->downloadUrl);
        EXPECT_EQ(browser.opened, std::vector<std::string>{download});
    }
    {
        auto window = check("/same");
        // An equal version is not an update: newer stays empty and a plain message is shown
        // instead.
        EXPECT_FALSE(window->viewState().newer);
        EXPECT_TRUE(shows(*window, QStringLiteral("You're up to date.")));
    }
    {
        auto window = check("/missing");
        // The server did answer, but a 404 is reported as not reached, and the sentence names the
        // host without the path.
        EXPECT_TRUE(
            shows(*window, QStringLiteral("Could not reach 127.0.0.1 to check for updates.")));
    }
}

TEST_F(MainWindowTest, OnlyADownloadOnTheReleaseHostReachesTheBrowser) {
    RecordingUrlOpener browser;
    MainWindowSetup s = setup();
    s.urlOpener = &browser;
    // Sets the host that downloads are compared with in the cases below.
    s.updateSource.releasePage = "https://tovrel.app/";
    auto window = open(1200, 800, std::move(s));
    // Only https on the release host may open. The refused rows have another host, plain http,
    // words in front of the address, and the release host placed before an @, where the real host
    // is the part after it.
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://tovrel.app/Tovrel-2.0.dmg", true}, {"https://evil.example/Tovrel-2.0.dmg", false},
        {"http://tovrel.app/Tovrel-2.0.dmg", false}, {"-a Terminal https://tovrel.app/", false},
        {"https://tovrel.app@evil.example/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Emptied for each case, so the count below belongs to this address alone.
        browser.opened.clear();
        window->openDownload(c.address);
        EXPECT_EQ(browser.opened.size(), c.opens ? 1u : 0u);
        if (!c.opens) {
            // A refused address is not dropped silently: the message spells it out in full, so the
            // user can still see where it points.
            EXPECT_EQ(window->viewState().message, "Could not open the browser. The download is " +
                                                       std::string(c.address) + ".");
        }
    }
    // This address passes the host check, so the message now comes from the browser's own failure.
    // The wording is the same as for a refusal.
    browser.succeeds = false;
    window->openDownload("https://tovrel.app/Tovrel-2.0.dmg");
    EXPECT_EQ(window->viewState().message,
              "Could not open the browser. The download is https://tovrel.app/Tovrel-2.0.dmg.");
}

TEST_F(MainWindowTest, SelectionBannerFloatsOverTheCentreWhileTheAppIsOnScreen) {
    writeDatabase();
    // The flow below is local, so without this setting Mail would not be on screen and the banner
    // would have nothing to show for.
    settings.update(settings.settings().copyWith({.showLocal = true}));
    auto window = open(1200, 800);
    emit source->flows({localFlow(5000, 7000)});
    window->onProcessAction(session->liveList()->front(), ProcessAction::showOnly);

    auto* banner = window->findChild<SelectionBanner*>();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisibleTo(window.get()));
    EXPECT_EQ(banner->label(), QStringLiteral("Mail"));
    // The banner is a child of the centre area, so its x and y count from that area's corner and
    // not from the window's.
    const QWidget* centre = banner->parentWidget();
    EXPECT_EQ(banner->y(), 12);
    // Compares the two middles and allows one pixel, since halving an odd width cannot land on a
    // whole one.
    EXPECT_NEAR(banner->x() + banner->width() / 2.0, centre->width() / 2.0, 1.0);

    window->resize(1400, 800);
    QCoreApplication::processEvents();
    // A wider window moves the middle of the centre area, so the banner has to be placed again
    // after a resize.
    EXPECT_NEAR(banner->x() + banner->width() / 2.0, centre->width() / 2.0, 1.0);

    // QLineEdit emits textEdited for typed keys but not for setText(), so the search is filled
    // both ways. It ends as "xyz", which does not match Mail.
    window->findChild<Toolbar*>()->searchField().input().setText(QStringLiteral("x"));
    QTest::keyClicks(&window->findChild<Toolbar*>()->searchField().input(), QStringLiteral("yz"));
    EXPECT_FALSE(banner->isVisibleTo(window.get()));  // hidden by the search, kept in the state
    EXPECT_EQ(window->viewState().selectedApp, "Mail");
}

TEST_F(MainWindowTest, FindShortcutSelectsTheSearchAndEscapeClearsIt) {
    auto window = open();
    QLineEdit& input = window->findChild<Toolbar*>()->searchField().input();
    QTest::keyClicks(&input, QStringLiteral("mail"));
    EXPECT_EQ(window->viewState().search, "mail");
    // Takes the focus away from the field, so that the shortcut has to bring it back.
    window->setFocus();

    // On macOS, Qt reports the Command key as ControlModifier, so this stands for Command-F there
    // and Ctrl-F elsewhere.
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(input.hasFocus());
    // The old search is selected as a whole, so typing replaces it.
    EXPECT_EQ(input.selectedText(), QStringLiteral("mail"));

    // One Escape empties the field, clears the search in the state and gives up the focus.
    QTest::keyClick(&input, Qt::Key_Escape);
    EXPECT_EQ(input.text(), QString());
    EXPECT_EQ(window->viewState().search, "");
    EXPECT_FALSE(input.hasFocus());
}

TEST_F(MainWindowTest, CopyDestinationsPutsTheTableOnTheClipboard) {
    auto window = open();
    AppTraffic record;
    // Built by hand and never ingested, so the copied table can come only from the record passed
    // in.
    record.app = {"Mail", "Mail", {}};
    record.destinations[{"DE", "DE", "Hetzner"}] = {10, 0};
    // The missing middle value is written as "--" in the copied row, which keeps the number of
    // columns the same.
    record.destinations[{"US", std::nullopt, "Unmapped"}] = {0, 500};
    window->onProcessAction(record, ProcessAction::copyDestinations);
    // The app's name stands on the first line, then one tab-separated row for each destination.
    // The US row with 500 bytes comes before the DE row with 10, although it was added later.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Mail\nUS\t--\tUnmapped\t0\t500\nDE\tDE\tHetzner\t10\t0\n"));

    window->onProcessAction(record, ProcessAction::showOnly);
    // The selection is kept by app id and is accepted although no live list has named Mail.
    EXPECT_EQ(window->viewState().selectedApp, "Mail");
}

TEST_F(MainWindowTest, SidebarDragSavesTheWidthTheWindowAllows) {
    auto window = open(1000, 800);  // limit 1000 - 320 - 340 = 340
    auto* handle = window->findChild<SidebarHandle*>();
    ASSERT_NE(handle, nullptr);
    const QPoint middle(SidebarHandle::kWidth / 2, 100);
    QTest::mousePress(handle, Qt::LeftButton, {}, middle);
    // Pulling 200 pixels to the right asks for more than the limit, so the drag value stops at
    // 340.
    QTest::mouseMove(handle, middle + QPoint(200, 0));
    EXPECT_EQ(window->viewState().sidebarDrag, 340);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, middle + QPoint(200, 0));
    // During the drag the width exists in the view state as sidebarDrag. The release writes it to
    // the settings, already limited, and clears the drag value.
    EXPECT_EQ(settings.settings().sidebarWidth, 340);
    EXPECT_FALSE(window->viewState().sidebarDrag);
}

}  // namespace
}  // namespace tovrel
