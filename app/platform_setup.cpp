#include "app/platform_setup.h"

#include <QDateTime>
#include <QtGlobal>

#include "app/live/flow_source.h"
#include "app/platform/flow_source_for.h"
#include "app/settings/support_files.h"

#if defined(Q_OS_MACOS)
#include "app/platform/macos/macos_paths.h"
#else
#include "app/platform/linux/linux_paths.h"
#endif

namespace tovrel {
namespace {

#if defined(Q_OS_MACOS)
constexpr const char* kSourceName = "nettop";
using SystemPaths = MacosPaths;
#else
constexpr const char* kSourceName = "the kernel's TCP socket counters (UDP is not counted)";
using SystemPaths = LinuxPaths;
#endif

}  // namespace

PlatformSetup::PlatformSetup(const std::filesystem::path& executableDir)
    : m_paths(std::make_unique<SystemPaths>(SystemPaths::fromEnvironment(executableDir))) {}

PlatformSetup::~PlatformSetup() = default;

std::filesystem::path PlatformSetup::settingsFile() const {
    return SupportFiles(*m_paths).settingsFile();
}

MainWindowSetup PlatformSetup::windowSetup(SettingsStore& settings) const {
    MainWindowSetup setup;
    setup.settings = &settings;
    setup.paths = m_paths.get();
    setup.makeFlowSource = [] { return flowSourceFor(); };
    setup.sourceName = kSourceName;
    setup.runningVersion = TOVREL_VERSION;
    setup.wallClockMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return setup;
}

}  // namespace tovrel
