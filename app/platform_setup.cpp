#include "app/platform_setup.h"

#include <QDateTime>
#include <QtGlobal>

#include "app/live/flow_source.h"
#include "app/platform/flow_source_for.h"
#include "app/platform/platform.h"
#include "app/settings/support_files.h"
#include "app/ui/window_native_side.h"

#if defined(Q_OS_MACOS)
#include "app/platform/macos/macos_platform.h"
#else
#include "app/platform/linux/linux_platform.h"
#endif

namespace tovrel {
namespace {

const QString kWindowChannel = QStringLiteral("tovrel/window");

#if defined(Q_OS_MACOS)
constexpr const char* kSourceName = "nettop";
using SystemPlatform = MacosPlatform;
using SystemPaths = MacosPaths;
#else
constexpr const char* kSourceName = "the kernel's TCP socket counters (UDP is not counted)";
using SystemPlatform = LinuxPlatform;
using SystemPaths = LinuxPaths;
#endif

}  // namespace

PlatformSetup::PlatformSetup(const std::filesystem::path& executableDir)
    : m_windowChannel(kWindowChannel), m_nativeEnd(kWindowChannel) {
    MethodChannel::link(m_windowChannel, m_nativeEnd);
    m_platform = std::make_unique<SystemPlatform>(SystemPaths::fromEnvironment(executableDir),
                                                  m_windowChannel);
}

PlatformSetup::~PlatformSetup() = default;

const Paths& PlatformSetup::paths() const { return m_platform->paths(); }

std::filesystem::path PlatformSetup::settingsFile() const {
    return SupportFiles(paths()).settingsFile();
}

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
        .runningVersion = TOVREL_VERSION,
#if !defined(Q_OS_MACOS)
        .windowButtonsInToolbar = false,  // the system draws the title bar
#endif
            .showTitleMenu = [this](const QPoint& globalPos) {
                if (m_nativeSide) m_nativeSide->showAppMenu(globalPos);
            },
    };
}

void PlatformSetup::attachWindow(QWidget& window) {
    m_nativeSide = new WindowNativeSide(m_nativeEnd, window, &window);
}

}  // namespace tovrel
