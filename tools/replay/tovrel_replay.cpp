// tovrel-replay [--home DIR] [--speed N] [--db FILE] [--operators FILE] FILE...
// Feeds recorded nettop outputs (one snapshot per file, or snapshots separated by a blank
// line) through the nettop parser, the live feed's sample step and the traffic history, and
// prints each delivered traffic list as one JSON line. With --home the history is also saved
// to the history store of that home folder, added to what it already holds.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/history/history_store.h"
#include "app/history/traffic_history.h"
#include "app/live/destination_resolver.h"
#include "app/live/find_mmdb.h"
#include "app/live/live_sampler.h"
#include "app/live/nettop_snapshot.h"
#include "app/settings/support_files.h"
#include "core/base/format_error.h"
#include "core/lookup/operator_table.h"
#include "core/mmdb/utf8.h"
#include "tools/replay/traffic_json.h"
#if defined(__APPLE__)
#include "app/platform/macos/macos_paths.h"
#else
#include "app/platform/linux/linux_paths.h"
#endif

namespace {

constexpr const char* kUsage =
    "usage: tovrel-replay [--home DIR] [--speed N] [--db FILE] [--operators FILE] FILE...\n"
    "  FILE              recorded nettop output; snapshots separated by a blank line\n"
    "  --home DIR        also save the history in the history store under DIR as home folder\n"
    "  --speed N         wait 1/N second between snapshots (default: no waiting)\n"
    "  --db FILE         the IPinfo Lite database (default: the application's own)\n"
    "  --operators FILE  the operator table (default assets/data/operators.json)\n";

// What the command line asked for. A speed of 0 means no waiting, and an empty database or
// operators means that main looks in the default places.
struct Options {
    std::optional<std::string> home;
    double speed = 0;
    std::optional<std::string> database;
    std::optional<std::string> operators;
    std::vector<std::string> files;
};

// The options, or why they are wrong.
std::variant<Options, std::string> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool valued =
            arg == "--home" || arg == "--db" || arg == "--operators" || arg == "--speed";
        // Checked once for the four options with a value, so each argv[++i] below stays inside the
        // array. The value is taken as it stands, even when it starts with a dash.
        if (valued && i + 1 >= argc) return arg + " needs a value";
        if (arg == "--home") {
            options.home = argv[++i];
        } else if (arg == "--db") {
            options.database = argv[++i];
        } else if (arg == "--operators") {
            options.operators = argv[++i];
        } else if (arg == "--speed") {
            const std::string value = argv[++i];
            // strtod leaves end at the first character it did not use, so "2x" fails because end
            // points at the x. The comparison is written as a negation so that NaN, for which
            // every comparison is false, is refused as well; infinity needs its own test.
            char* end = nullptr;
            options.speed = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(options.speed > 0) ||
                !std::isfinite(options.speed)) {
                return "--speed takes a number above 0, not \"" + value + "\"";
            }
        } else if (arg.starts_with("-") && arg != "-") {
            return "unknown option " + arg;
        } else {
            // Files may stand before, between or after the options; they are replayed in the order
            // given.
            options.files.push_back(arg);
        }
    }
    if (options.files.empty()) return std::string("no recording given");
    return options;
}

// Gives nullopt only when the file cannot be opened. An empty file gives an empty string, which
// main later reports as a recording without snapshots.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The snapshots of one recording: runs of lines between blank lines.
std::vector<std::string> splitSnapshots(const std::string& text) {
    std::vector<std::string> snapshots;
    std::string current;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Spaces, tabs and the carriage return of a CRLF file do not make a line count as text, so
        // such lines separate snapshots too.
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            // The test for empty keeps several blank lines in a row, or blank lines at the start,
            // from producing empty snapshots.
            if (!current.empty()) snapshots.push_back(std::move(current));
            // A moved-from string is valid but its content is unspecified, so it has to be cleared
            // before the next snapshot is gathered.
            current.clear();
            continue;
        }
        current += line;
        current += '\n';
    }
    // The last snapshot needs no blank line after it.
    if (!current.empty()) snapshots.push_back(std::move(current));
    return snapshots;
}

int64_t wallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    // Help is looked for before parsing, so it is printed with status 0 even when other arguments
    // are wrong or no file is given.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
    }
    const auto parsed = parseOptions(argc, argv);
    if (const std::string* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "tovrel-replay: " << *error << "\n" << kUsage;
        // Status 2 stands for a wrong command line; failures while running return 1.
        return 2;
    }
    // Points into parsed, which therefore has to live as long as options is used.
    const Options* options = &std::get<Options>(parsed);
    const std::filesystem::path executableDir = std::filesystem::absolute(argv[0]).parent_path();
#if defined(__APPLE__)
    const tovrel::MacosPaths paths =
        options->home
            ? tovrel::MacosPaths(*options->home, executableDir, std::filesystem::current_path())
            : tovrel::MacosPaths::fromEnvironment(executableDir);
#else
    const tovrel::LinuxPaths paths =
        options->home ? tovrel::LinuxPaths(std::nullopt, *options->home, executableDir)
                      : tovrel::LinuxPaths::fromEnvironment(executableDir);
#endif
    const tovrel::SupportFiles support(paths);

    std::string operatorsPath = options->operators.value_or("assets/data/operators.json");
    // The default path is relative to the current directory. When it is not there, the copy in the
    // source tree known at build time is used. A path given with --operators is never replaced, so
    // a mistyped one ends in the error below.
    if (!options->operators && !std::filesystem::exists(operatorsPath)) {
        operatorsPath = TOVREL_SOURCE_DIR "/assets/data/operators.json";
    }
    const auto operatorsText = readFile(operatorsPath);
    if (!operatorsText) {
        std::cerr << "tovrel-replay: cannot read " << operatorsPath << "\n";
        return 1;
    }

    try {
        // The search through the candidate places happens only without --db.
        const auto database = options->database
                                  ? std::optional<std::filesystem::path>(*options->database)
                                  : tovrel::findMmdb(support.mmdbCandidates());
        if (!database) {
            std::cerr << "tovrel-replay: no IP database found; pass --db FILE\n";
            return 1;
        }
        tovrel::MmdbReader reader{tovrel::PagedFileSource(database->string())};
        const tovrel::OperatorTable operators = tovrel::OperatorTable::parse(*operatorsText);
        tovrel::DestinationResolver resolver(reader, operators);
        // The sampler's callback holds the resolver by reference, so the resolver must be declared
        // first and outlive the sampler. An address that cannot be resolved does not stop the
        // replay: the reason goes to stderr and the destination that resolveOrUnknown returned is
        // used.
        tovrel::LiveSampler sampler([&resolver](const std::string& address) {
            std::string error;
            tovrel::Destination destination = resolver.resolveOrUnknown(address, &error);
            if (!error.empty()) {
                std::cerr << "tovrel-replay: " << address << " counts as ??: " << error << "\n";
            }
            return destination;
        });

        // Starts at the real time and from then on moves only with the snapshots, so the recorded
        // traffic is dated from now on, whatever the replay speed.
        int64_t wallMs = wallClockMs();
        tovrel::TrafficHistory history;
        std::unique_ptr<tovrel::HistoryStore> store;
        if (options->home) {
            store = tovrel::HistoryStore::open(support.historyFile(), wallMs);
            if (!store) return 1;  // the store said why
            // What the store already holds is loaded before the first snapshot is recorded, so
            // that new traffic is added to it.
            history.restore(store->load(), wallMs);
        }

        // Counters, sampler, history and the simulated time are shared by all files: a second file
        // continues the first instead of starting afresh.
        tovrel::FlowCounters counters;
        bool first = true;
        for (const std::string& file : options->files) {
            const auto text = readFile(file);
            if (!text) {
                std::cerr << "tovrel-replay: cannot read " << file << "\n";
                return 1;
            }
            const auto snapshots = splitSnapshots(*text);
            bool anyRead = false;  // a snapshot that listed at least one connection
            for (size_t i = 0; i < snapshots.size(); ++i) {
                // Each snapshot stands for one run of the tool, one second apart.
                if (!first) wallMs += 1000;
                // Only the real waiting depends on the speed: with --speed 4 the tool sleeps 250
                // ms, while wallMs still moves by 1000. There is no wait before the very first
                // snapshot.
                if (!first && options->speed > 0) {
                    std::this_thread::sleep_for(
                        std::chrono::duration<double>(1.0 / options->speed));
                }
                // Cleared before the checks that may skip this snapshot, so a skipped one still
                // takes up its second. If the second of three is skipped, the third is still dated
                // 2000 ms after the first.
                first = false;
                // Has to come before parsing: dump() below throws by default when a string is not
                // valid UTF-8, so one damaged name could otherwise end the whole replay.
                if (!tovrel::isValidUtf8(snapshots[i])) {
                    std::cerr << "tovrel-replay: " << file << ": snapshot " << i + 1
                              << " is not valid UTF-8; skipped\n";
                    continue;
                }
                const tovrel::LiveFlows flows = tovrel::parseSnapshot(snapshots[i], counters);
                anyRead = anyRead || counters.size() > 0;
                if (flows.empty()) continue;  // the source delivers nothing then
                const tovrel::TrafficList list = sampler.sample(flows);
                history.record(*list, wallMs);
                const nlohmann::ordered_json line{{"clockMs", sampler.clockMs()},
                                                  {"wallMs", wallMs},
                                                  {"traffic", tovrel::toJson(*list)}};
                // Stdout carries nothing but these JSON lines; notices and errors go to stderr, so
                // the output can be piped into another program.
                std::cout << line.dump() << "\n";
            }
            // Also reached for an empty file, where the loop above never ran. Returning here skips
            // the saving below, so changes from earlier files are not handed to the store, though
            // their lines may already be printed.
            if (!anyRead) {
                std::cerr << "tovrel-replay: no nettop snapshot was read from " << file
                          << " (expected the output of nettop -x -n -L 1 -J bytes_in,bytes_out)\n";
                return 1;
            }
        }

        if (store) {
            // The changes of all files are applied together, once every file has been read.
            store->apply(history.takeChanges());
            store->close();
            // Asked only after close(), so that a problem noted while applying or while closing is
            // reported and turns into status 1 instead of the success notice.
            if (store->message()) {
                std::cerr << "tovrel-replay: " << *store->message() << "\n";
                return 1;
            }
            std::cerr << "tovrel-replay: history saved to " << support.historyFile().string()
                      << "\n";
        }
    } catch (const tovrel::FormatError& e) {
        std::cerr << "tovrel-replay: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
