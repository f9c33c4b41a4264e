#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/settings/settings_store.h"
#include "app/ui/main_window.h"

namespace tovrel {

class Paths;

// The running system's pieces for the application: where its files are, how traffic is read,
// and the window's native side. Lives as long as the application.
class PlatformSetup {
public:
    explicit PlatformSetup(const std::filesystem::path& executableDir);
    ~PlatformSetup();

    const Paths& paths() const { return *m_paths; }
    std::filesystem::path settingsFile() const;
    MainWindowSetup windowSetup(SettingsStore& settings) const;

private:
    std::unique_ptr<Paths> m_paths;
};

}  // namespace tovrel
