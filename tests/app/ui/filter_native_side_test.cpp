/*
 * Runs both ends of the filter channel in one process and checks what crosses it. FilterControl
 * sends requests through the app channel, the linked native channel hands them to
 * FilterNativeSide, and that side asks the backend; answers and pushed states travel back the same
 * way. Delivery goes through the event loop, so a test must call settle() before it looks at a
 * result. Alerts and opened addresses are recorded instead of shown.
 */
#include "app/ui/filter_native_side.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QVariantMap>
#include <QWidget>

#include <optional>
#include <vector>

#include "app/filter/filter_control.h"
#include "app/platform/channel/method_channel.h"
#include "app/platform/filter_backend.h"
#include "app/platform/url_opener.h"
#include "widget_test_app.h"

namespace tovrel {
namespace {

// A backend with a settings page, whose state the test sets and pushes.
class SettableBackend : public UnavailableFilterBackend {
  public:
    // This reason comes back as the error text when installing fails, and again inside the alert's
    // message.
    SettableBackend() : UnavailableFilterBackend("not here") {}
    // Keeps the callback so that a test can report a state nobody asked for. It is empty until the
    // native side has registered, so push must not be called before that.
    void onStateChanged(Answer changed) override { push = std::move(changed); }
    std::optional<std::string> settingsUrl() const override { return url; }
    void setBlocked(const std::vector<std::string>& ids) override { blocked = ids; }

    Answer push;
    std::optional<std::string> url;
    std::vector<std::string> blocked;
};

class RecordingOpener : public UrlOpener {
  public:
    void open(const std::string& url, std::function<void(bool)> onDone) override {
        opened.push_back(url);
        // Reports success at once, inside the call.
        onDone(true);
    }
    std::vector<std::string> opened;
};

class FilterNativeSideTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureWidgetApp(); }

    FilterNativeSideTest() {
        // The two channels share a name but exchange nothing until they are linked.
        MethodChannel::link(app, native);
        // Takes the place of the dialog. An empty openSettings means the alert has no settings
        // button; where there is one, the presenter presses it straight away.
        side.setAlertPresenter([this](const QString& title, const QString& message,
                                      std::function<void()> openSettings) {
            alerts.push_back({title, message, static_cast<bool>(openSettings)});
            if (openSettings) openSettings();
        });
    }
    // Handling one message can queue the next, such as a reply, so a single pass may not carry a
    // request there and back.
    static void settle() {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    }

    struct Alert {
        QString title;
        QString message;
        bool settingsButton;
    };

    // The order of these members matters: side and control refer to the ones above them, so they
    // are built after them and destroyed before them.
    MethodChannel app{QStringLiteral("tovrel/filter")};
    MethodChannel native{QStringLiteral("tovrel/filter")};
    SettableBackend backend;
    RecordingOpener opener;
    QWidget window;
    FilterNativeSide side{native, backend, &opener, &window};
    FilterControl control{app, linuxFilterWords()};
    std::vector<Alert> alerts;
};

TEST_F(FilterNativeSideTest, AnswersStatusMapsAndSaysWhyInstallingFails) {
    control.refresh();
    settle();
    EXPECT_EQ(control.status().state, FilterState::notInstalled);
    EXPECT_EQ(control.sentence(), "Blocking needs Tovrel's filter, which is not installed yet.");

    control.askForFilter();
    settle();
    // Asking while nothing is installed attempts an installation, which this backend refuses. With
    // no settings address the alert explains the failure but offers no button.
    EXPECT_EQ(control.status(), (FilterStatus{FilterState::error, "not here", false}));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front().title, QStringLiteral("Blocking needs Tovrel's filter"));
    EXPECT_EQ(alerts.front().message, QStringLiteral("Linux reported: not here."));
    EXPECT_FALSE(alerts.front().settingsButton);

    control.setBlocked({"Zoom", "Arc"});
    settle();
    // The ids arrive sorted, not in the order given.
    EXPECT_EQ(backend.blocked, (std::vector<std::string>{"Arc", "Zoom"}));
}

TEST_F(FilterNativeSideTest, PushesChangesAndOffersSettingsOnlyWhereThereAreSome) {
    // No request comes first: the state reaches the control on the backend's initiative.
    backend.push({"awaitingApproval", "", false});
    settle();
    EXPECT_EQ(control.status().state, FilterState::awaitingApproval);

    control.askForFilter();  // installs again: the backend answers an error
    settle();
    backend.url = "settings://filter";
    // The failed installation left the control in the error state, so the waiting state is pushed
    // again. With an address now set, the second alert has the button that the first lacked.
    backend.push({"awaitingApproval", "", false});
    control.askForFilter();
    settle();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_FALSE(alerts.front().settingsButton);
    EXPECT_TRUE(alerts.back().settingsButton);
    // Opened once, by the second alert's button.
    EXPECT_EQ(opener.opened, std::vector<std::string>{"settings://filter"});
}

}  // namespace
}  // namespace tovrel
