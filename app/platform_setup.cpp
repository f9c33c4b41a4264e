/*
 * Chooses the macOS or Linux classes at compile time and wires them to the rest of the
 * application. The constructor links the channel ends and builds the platform and the filter
 * backend; sessionSetup and windowSetup then hand out pointers into these, and attachWindow adds
 * the native sides once the window exists. The pointers do not pass ownership, so this object has
 * to outlive the session and the window that use them.
 */
#include "app/platform_setup.h"

#include <QDateTime>
#include <QtGlobal>

#include <utility>

#include "app/filter/filter_texts.h"
#include "app/live/flow_source.h"
#include "app/platform/filter_backend.h"
#include "app/platform/flow_source_for.h"
#include "app/platform/platform.h"
#include "app/platform/route_table.h"
#include "app/platform/status_meter.h"
#include "app/session/window_log.h"
#include "app/settings/support_files.h"
#include "app/ui/filter_native_side.h"
#include "app/ui/menu_bar_native_side.h"
#include "app/ui/window_native_side.h"
#include "app/update/release_number.h"

#if defined(Q_OS_MACOS)
#include "app/platform/macos/macos_platform.h"
#else
#include "app/platform/linux/filter/linux_filter_backend.h"
#include "app/platform/linux/linux_platform.h"
#endif

namespace tovrel {
namespace {

const QString kWindowChannel = QStringLiteral("tovrel/window");
const QString kMenuBarChannel = QStringLiteral("tovrel/menubar");
const QString kFilterChannel = QStringLiteral("tovrel/filter");

#if defined(Q_OS_MACOS)
// Follows "this computer, through " in the monitoring line, so it has to read as the end of that
// sentence.
constexpr const char* kSourceName = "nettop";
using SystemPlatform = MacosPlatform;
constexpr auto kFilterWords = macosFilterWords;
using SystemPaths = MacosPaths;
#else
constexpr const char* kSourceName = "the kernel's TCP socket counters (UDP is not counted)";
using SystemPlatform = LinuxPlatform;
constexpr auto kFilterWords = linuxFilterWords;
using SystemPaths = LinuxPaths;
#endif

}  // namespace

PlatformSetup::PlatformSetup(const std::filesystem::path& executableDir)
    : m_windowChannel(kWindowChannel),
      m_nativeEnd(kWindowChannel),
      m_menuBarChannel(kMenuBarChannel),
      m_menuBarNativeEnd(kMenuBarChannel),
      m_filterChannel(kFilterChannel),
      m_filterNativeEnd(kFilterChannel) {
    // The two ends of a pair share a channel name and are linked before the platform is built,
    // since the platform is handed the window and menu-bar ends.
    MethodChannel::link(m_windowChannel, m_nativeEnd);
    MethodChannel::link(m_menuBarChannel, m_menuBarNativeEnd);
    MethodChannel::link(m_filterChannel, m_filterNativeEnd);
    m_platform = std::make_unique<SystemPlatform>(SystemPaths::fromEnvironment(executableDir),
                                                  m_windowChannel, m_menuBarChannel);
#if defined(Q_OS_MACOS)
    // This build carries no network extension.
    m_filterBackend = std::make_unique<UnavailableFilterBackend>(
        "This build of Tovrel does not include its network filter extension.");
#else
    LinuxFilterSetup filter;
    filter.helperProgram = LinuxFilterBackend::findHelper(executableDir.string());
    m_filterBackend = std::make_unique<LinuxFilterBackend>(std::move(filter));
#endif
}

// Defined here, where the held classes are complete: the header only forward-declares them, and
// unique_ptr cannot destroy an incomplete type.
PlatformSetup::~PlatformSetup() = default;

const Paths& PlatformSetup::paths() const { return m_platform->paths(); }

std::filesystem::path PlatformSetup::settingsFile() const {
    return SupportFiles(paths()).settingsFile();
}

// The session gets a function that makes the flow source, not the source itself, so none is
// created until its feed is being built.
TrafficSessionSetup PlatformSetup::sessionSetup(SettingsStore& settings) const {
    return {
        .settings = &settings,
        .paths = &m_platform->paths(),
        .makeFlowSource = [] { return flowSourceFor(); },
        .sourceName = kSourceName,
        .wallClockMs = [] { return QDateTime::currentMSecsSinceEpoch(); },
    };
}

MainWindowSetup PlatformSetup::windowSetup(SettingsStore& settings) {
    return {
        .settings = &settings, .appWindow = &m_platform->appWindow(),
        .urlOpener = &m_platform->urlOpener(), .fileSaver = &m_platform->fileSaver(),
        .runningVersion = releaseNumber(TOVREL_VERSION),
#if !defined(Q_OS_MACOS)
        .windowButtonsInToolbar = false,  // the system draws the title bar
#endif
            .processControl = &m_platform->processControl(), .filterChannel = &m_filterChannel,
        .filterWords = kFilterWords(),
        .showTitleMenu =
            [this](const QPoint& globalPos) {
                // The pointer is null before attachWindow and again once the native side has been
                // deleted with its window; the click then does nothing.
                if (m_nativeSide) m_nativeSide->showAppMenu(globalPos);
            },
        .makeStatusMeter = makeStatusMeter(), .routeTable = &m_platform->routeTable(),
    };
}

MenuBarPush::MakeMeter PlatformSetup::makeStatusMeter() {
    if (!MenuBarNativeSide::available()) {
        // Nothing is computed for an item that cannot be shown.
        qCDebug(lcWindow) << "menu-bar meter: this desktop has no system tray; the meter is off";
        // The result is an empty function, so a caller has to test it before calling it.
        return {};
    }
    return [this](std::function<void()> onOpenSettings) {
        return m_platform->statusMeter(std::move(onOpenSettings));
    };
}

void PlatformSetup::attachWindow(QWidget& window) {
    m_nativeSide = new WindowNativeSide(m_nativeEnd, window, &window);
    // The menu-bar side belongs to this object and not to the window, so a second attachWindow
    // keeps the first one, while the other two sides are created again for the window passed in.
    if (!m_menuBarSide && MenuBarNativeSide::available()) {
        m_menuBarSide = std::make_unique<MenuBarNativeSide>(m_menuBarNativeEnd);
    }
    m_filterNativeSide = new FilterNativeSide(m_filterNativeEnd, *m_filterBackend,
                                              &m_platform->urlOpener(), &window, &window);
}

}  // namespace tovrel
