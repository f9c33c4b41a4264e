#pragma once

#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/live/flow_source.h"
#include "app/platform/paths.h"
#include "app/session/traffic_session.h"
#include "app/settings/settings_store.h"
#include "core/mmdb/mmdb_writer.h"

namespace tovrel::testing {

// A flow source that the test drives: it starts at once, then emits what the test gives it.
class ScriptedSource : public FlowSource {
  public:
    void start() override { emit started(); }
    void stop() override { stopped = true; }
    QString description() const override { return QStringLiteral("scripted"); }
    bool stopped = false;
};

class TestPaths : public Paths {
  public:
    explicit TestPaths(std::filesystem::path dir) : m_dir(std::move(dir)) {}
    std::filesystem::path supportDir() const override { return m_dir; }
    std::vector<std::filesystem::path> mmdbCandidates() const override {
        return {m_dir / "ipinfo_lite.mmdb"};
    }

  private:
    std::filesystem::path m_dir;
};

// A support folder in a temporary directory, with a settings store and a session setup whose
// clock the test sets and whose flow source it drives. The Qt application and the assets are
// the test's to make first.
struct SessionFixture {
    void writeDatabase() const {
        MmdbWriter writer(
            {.ipVersion = 6, .recordSize = 28, .databaseType = "ipinfo_lite", .aliasIpv4 = true});
        writer.insert("192.0.2.0/24", MmdbMap{{"country_code", std::string("DE")}});
        writer.writeFile((dir() / "ipinfo_lite.mmdb").string());
    }

    std::filesystem::path dir() const { return temporary.path().toStdString(); }

    TrafficSessionSetup sessionSetup() {
        return {
            .settings = &settings,
            .paths = &paths,
            .makeFlowSource =
                [this] {
                    auto made = std::make_unique<ScriptedSource>();
                    source = made.get();
                    return made;
                },
            .sourceName = "scripted flows",
            .wallClockMs = [this] { return nowMs; },
        };
    }

    QTemporaryDir temporary;
    TestPaths paths{dir()};
    SettingsStore settings{dir() / "settings.json", Settings{}};
    ScriptedSource* source = nullptr;
    int64_t nowMs = 1'750'000'000'000;
};

}  // namespace tovrel::testing
