#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/settings/settings.h"

namespace tovrel {

// What the settings store needs from outside: the wall clock (milliseconds since the epoch) and
// the developer log. An empty clock is the system's; an empty log writes each line to standard
// error as "tovrel.settings: " + line, the form of the window's log.
struct SettingsStoreHooks {
    std::function<int64_t()> nowMs;
    std::function<void(const std::string& line)> log;
};

// Holds the current Settings, reads them from settings.json once and writes them back on every
// change, then tells its listeners. File failures never stop anything: reading falls back to
// the defaults; a file that could not be used is set aside as "settings.json.broken-<local
// time>" before the first change replaces it; a failed save keeps the record in memory for the
// next save and is written to the log once, until a save succeeds again. UI thread only.
class SettingsStore {
  public:
    using Listener = std::function<void(const Settings&)>;
    using ListenerId = std::uint64_t;

    // Never fails; a missing, unreadable, damaged, oversized or other-version file gives the
    // defaults and stays untouched until the first change.
    static SettingsStore load(std::filesystem::path settingsFile, SettingsStoreHooks hooks = {});

    SettingsStore(std::filesystem::path settingsFile, Settings settings,
                  SettingsStoreHooks hooks = {});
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
    struct ReadResult {
        Settings settings;
        // Why a file that is there could not be used: it is set aside before it is replaced.
        std::optional<std::string> unusable;
    };
    static ReadResult readFile(const std::filesystem::path& settingsFile);

    void save();
    // Throws std::runtime_error with the reason.
    void write();
    void setAsideUnusableFile();
    void log(const std::string& line) const;
    void notify();

    std::filesystem::path m_path;
    Settings m_settings;
    SettingsStoreHooks m_hooks;
    std::optional<std::string> m_unusable;
    bool m_saveFailing = false;
    std::vector<std::pair<ListenerId, Listener>> m_listeners;
    ListenerId m_nextListenerId = 1;
};

}  // namespace tovrel
