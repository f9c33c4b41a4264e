#include "app/settings/settings_store.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tovrel {
namespace {

// Far above any real settings file; a bigger one is not ours and is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

}  // namespace

SettingsStore SettingsStore::load(std::filesystem::path settingsFile) {
    Settings settings = read(settingsFile);
    return SettingsStore(std::move(settingsFile), std::move(settings));
}

SettingsStore::SettingsStore(std::filesystem::path settingsFile, Settings settings)
    : m_path(std::move(settingsFile)), m_settings(std::move(settings)) {}

Settings SettingsStore::read(const std::filesystem::path& settingsFile) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(settingsFile, ec)) return {};
    const std::uintmax_t size = std::filesystem::file_size(settingsFile, ec);
    if (ec || size > kMaxFileBytes) return {};

    std::ifstream in(settingsFile, std::ios::binary);
    if (!in) return {};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {};

    // The parser rejects malformed UTF-8 inside strings along with malformed JSON.
    const auto json = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object()) return {};
    return Settings::fromJson(json);
}

void SettingsStore::update(const Settings& settings) {
    if (settings == m_settings) return;
    m_settings = settings;
    save();
    notify();
}

void SettingsStore::save() const {
    std::error_code ec;
    if (m_path.has_parent_path()) {
        std::filesystem::create_directories(m_path.parent_path(), ec);
        if (ec) return;
    }
    std::filesystem::path temporary = m_path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return;
        // JSON holds only UTF-8; an app id in another encoding (executable names are bytes) is
        // written with replacement characters rather than failing the whole save.
        out << m_settings.toJson().dump(2, ' ', false,
                                        nlohmann::ordered_json::error_handler_t::replace);
        out.flush();
        if (!out) return;
    }
    std::filesystem::rename(temporary, m_path, ec);  // a failure keeps the old file
}

SettingsStore::ListenerId SettingsStore::addListener(Listener listener) {
    const ListenerId id = m_nextListenerId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void SettingsStore::removeListener(ListenerId id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void SettingsStore::notify() {
    // A listener may add or remove listeners; work from a snapshot and skip removed ones.
    const auto snapshot = m_listeners;
    for (const auto& [id, listener] : snapshot) {
        const bool stillRegistered =
            std::any_of(m_listeners.begin(), m_listeners.end(),
                        [id = id](const auto& entry) { return entry.first == id; });
        if (stillRegistered) listener(m_settings);
    }
}

}  // namespace tovrel
