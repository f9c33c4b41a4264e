#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "app/settings/settings.h"

namespace tovrel {

// Holds the current Settings, reads them from settings.json once and writes them back on every
// change, then tells its listeners. File failures never surface: reading falls back to the
// defaults, a failed save keeps the record in memory for the next save. UI thread only.
class SettingsStore {
  public:
    using Listener = std::function<void(const Settings&)>;
    using ListenerId = std::uint64_t;

    // Never fails; a missing, unreadable, damaged or other-version file gives the defaults and
    // stays untouched until the first change.
    static SettingsStore load(std::filesystem::path settingsFile);

    SettingsStore(std::filesystem::path settingsFile, Settings settings);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    SettingsStore(SettingsStore&&) = default;
    SettingsStore& operator=(SettingsStore&&) = default;

    const Settings& settings() const { return m_settings; }
    const std::filesystem::path& path() const { return m_path; }

    // A record equal to the current one changes nothing. Otherwise it becomes current, is
    // written through "<path>.tmp" and a rename, and the listeners are called, in that order.
    void update(const Settings& settings);

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

    // The settings in the file, or the defaults.
    static Settings read(const std::filesystem::path& settingsFile);

  private:
    // Failures are swallowed: the record stays current and the next change writes it.
    void save() const;
    void notify();

    std::filesystem::path m_path;
    Settings m_settings;
    std::vector<std::pair<ListenerId, Listener>> m_listeners;
    ListenerId m_nextListenerId = 1;
};

}  // namespace tovrel
