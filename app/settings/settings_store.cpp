#include "app/settings/settings_store.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "app/settings/set_aside_name.h"

namespace tovrel {
namespace {

namespace fs = std::filesystem;

// Far above any real settings file; a bigger one is not ours and is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

int64_t systemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

SettingsStore SettingsStore::load(fs::path settingsFile, SettingsStoreHooks hooks) {
    ReadResult read = readFile(settingsFile);
    SettingsStore store(std::move(settingsFile), std::move(read.settings), std::move(hooks));
    store.m_unusable = std::move(read.unusable);
    return store;
}

SettingsStore::SettingsStore(fs::path settingsFile, Settings settings, SettingsStoreHooks hooks)
    : m_path(std::move(settingsFile)), m_settings(std::move(settings)), m_hooks(std::move(hooks)) {}

Settings SettingsStore::read(const fs::path& settingsFile) {
    return readFile(settingsFile).settings;
}

SettingsStore::ReadResult SettingsStore::readFile(const fs::path& settingsFile) {
    std::error_code ec;
    const fs::file_status status = fs::status(settingsFile, ec);
    if (!fs::exists(status)) return {};
    // A folder or a device in its place is not a file that a save could lose.
    if (!fs::is_regular_file(status)) return {};
    const std::uintmax_t size = fs::file_size(settingsFile, ec);
    if (ec) return {{}, "it could not be read (" + ec.message() + ")"};
    if (size == 0) return {};
    if (size > kMaxFileBytes) return {{}, "it is larger than a settings file can be"};

    std::ifstream in(settingsFile, std::ios::binary);
    if (!in) return {{}, "it could not be read"};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {{}, "it could not be read"};

    // The parser rejects malformed UTF-8 inside strings along with malformed JSON.
    const auto json = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object()) return {{}, "it is damaged"};
    const auto version = json.find("version");
    if (version == json.end() || !version->is_number() ||
        version->get<double>() != Settings::kFileVersion) {
        return {{}, "it was written by another version of Tovrel"};
    }
    return {Settings::fromJson(json), std::nullopt};
}

void SettingsStore::update(const Settings& settings) {
    if (settings == m_settings) return;
    m_settings = settings;
    save();
    notify();
}

void SettingsStore::save() {
    try {
        if (m_path.has_parent_path()) {
            std::error_code ec;
            fs::create_directories(m_path.parent_path(), ec);
            if (ec)
                throw std::runtime_error("cannot create " + m_path.parent_path().string() + ": " +
                                         ec.message());
        }
        if (m_unusable) setAsideUnusableFile();
        write();
        m_saveFailing = false;
    } catch (const std::exception& error) {
        // Every change tries again; the log hears of it once per run of failures.
        if (!m_saveFailing) log(std::string("settings could not be saved: ") + error.what());
        m_saveFailing = true;
    }
}

void SettingsStore::setAsideUnusableFile() {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(m_path, ec))) {
        // Gone since it was read: nothing left to keep.
        m_unusable.reset();
        return;
    }
    const fs::path kept = setAsideName(m_path, m_hooks.nowMs ? m_hooks.nowMs() : systemNowMs());
    fs::rename(m_path, kept, ec);
    // Without its copy kept, the old file must not be replaced.
    if (ec) throw std::runtime_error("cannot set " + m_path.string() + " aside: " + ec.message());
    log("the settings file was set aside as " + kept.filename().string() + " because " +
        *m_unusable);
    m_unusable.reset();
}

void SettingsStore::write() {
    fs::path temporary = m_path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
        // JSON holds only UTF-8; an app id in another encoding (executable names are bytes) is
        // written with replacement characters rather than failing the whole save.
        out << m_settings.toJson().dump(2, ' ', false,
                                        nlohmann::ordered_json::error_handler_t::replace);
        out.flush();
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::error_code ec;
    fs::rename(temporary, m_path, ec);  // a failure keeps the old file
    if (ec) throw std::runtime_error("cannot replace " + m_path.string() + ": " + ec.message());
}

void SettingsStore::log(const std::string& line) const {
    if (m_hooks.log) {
        m_hooks.log(line);
    } else {
        std::cerr << "tovrel.settings: " << line << std::endl;
    }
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
