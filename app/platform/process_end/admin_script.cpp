/*
 * Builds the text of the root shell scripts that end processes and service jobs, and the quoting
 * they need. Both script builders hand `scriptFor` a dialect with their system's commands, and it
 * turns each entry into steps. Paths are quoted, while labels go in bare and must pass a character
 * check first. One refused entry discards the whole script, so a plan is never half written.
 */
#include "app/platform/process_end/admin_script.h"

#include <algorithm>
#include <functional>

namespace tovrel {
namespace {

bool isLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isSafeName(std::string_view name, std::string_view extra) {
    // The first character is held to a stricter rule: "-x" and ".x" fail even though "-" and "."
    // are allowed later on.
    if (name.empty() || !isLetterOrDigit(name.front())) return false;
    return std::all_of(name.begin(), name.end(), [&](char c) {
        return isLetterOrDigit(c) || extra.find(c) != std::string_view::npos;
    });
}

std::string joined(const std::vector<std::string>& parts) {
    std::string script;
    for (const std::string& part : parts) {
        if (!script.empty()) script += "; ";
        script += part;
    }
    return script;
}

// What differs between the systems; the order of steps, the pid check and the status handling are
// common to both.
struct ScriptDialect {
    // The command whose output is the executable of "PID".
    std::function<std::string(const std::string& pid)> executableOf;
    std::function<bool(std::string_view)> labelIsSafe;
    // The steps that end a job with a label.
    std::function<std::vector<std::string>(const std::string& label, bool kill)> jobSteps;
};

std::optional<std::string> scriptFor(const std::vector<AdminEnd>& adminEnds, bool kill,
                                     const ScriptDialect& dialect) {
    // `st` carries the last failure: steps are joined with ";" so a failing one does not stop the
    // rest, and "|| st=$?" records it.
    std::vector<std::string> parts{"st=0"};
    const std::string signal = kill ? "KILL" : "TERM";
    for (const AdminEnd& end : adminEnds) {
        if (!end.label) {
            // Pid 1 is the system's first process, and 0 or a negative number would make `kill`
            // address groups.
            if (end.pid < 2) return std::nullopt;
            const std::string pid = std::to_string(end.pid);
            // The pid may be reused while the password prompt is open, so the executable is
            // compared as the script runs. Pid 412 at /opt/x gives: if [ "$(/bin/ps -o comm= -p
            // 412)" = '/opt/x' ]; then /bin/kill -TERM 412 || st=$?; fi. A mismatch leaves `st`
            // alone, so a process that has already gone is no failure.
            parts.push_back("if [ \"$(" + dialect.executableOf(pid) +
                            ")\" = " + shellQuoted(end.path) + " ]; then /bin/kill -" + signal +
                            " " + pid + " || st=$?; fi");
            continue;
        }
        if (!dialect.labelIsSafe(*end.label)) return std::nullopt;
        for (std::string& step : dialect.jobSteps(*end.label, kill))
            parts.push_back(std::move(step));
    }
    parts.emplace_back("exit $st");
    return joined(parts);
}

}  // namespace

std::string shellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            // Closes the quotes, adds an escaped quote and opens them again: it's becomes
            // 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

bool isSafeLaunchdLabel(std::string_view label) { return isSafeName(label, "._-"); }

bool isSafeSystemdUnit(std::string_view unit) { return isSafeName(unit, "._-@:"); }

std::optional<std::string> adminEndScript(const std::vector<AdminEnd>& adminEnds, bool kill) {
    static const ScriptDialect kMacos{
        [](const std::string& pid) { return "/bin/ps -o comm= -p " + pid; },
        isSafeLaunchdLabel,
        [](const std::string& label, bool killJob) {
            std::vector<std::string> steps;
            // Comes before the bootout, after which the label no longer names a loaded job. Its
            // own failure is not recorded; the bootout decides the status.
            if (killJob) steps.push_back("/bin/launchctl kill SIGKILL system/" + label);
            steps.push_back("/bin/launchctl bootout system/" + label + " || st=$?");
            return steps;
        },
    };
    return scriptFor(adminEnds, kill, kMacos);
}

std::optional<std::string> linuxAdminEndScript(const std::vector<AdminEnd>& adminEnds, bool kill) {
    static const ScriptDialect kLinux{
        [](const std::string& pid) { return "/usr/bin/readlink /proc/" + pid + "/exe"; },
        isSafeSystemdUnit,
        [](const std::string& unit, bool killJob) {
            std::vector<std::string> steps;
            // As on macOS, the status of this step is ignored and that of the stop counts. "--"
            // ends the options, so the unit is read as a name.
            if (killJob) steps.push_back("/usr/bin/systemctl kill --signal=SIGKILL -- " + unit);
            steps.push_back("/usr/bin/systemctl stop -- " + unit + " || st=$?");
            return steps;
        },
    };
    return scriptFor(adminEnds, kill, kLinux);
}

std::string appleScriptString(std::string_view text) {
    // Backslashes must be doubled before quotes are escaped. For a"b this gives a\"b; the other
    // way round, the added backslash would be doubled too and the quote would end the literal.
    std::string escaped;
    for (const char c : text) {
        if (c == '\\') {
            escaped += "\\\\";
        } else {
            escaped += c;
        }
    }
    std::string literal = "\"";
    for (const char c : escaped) {
        if (c == '"') literal += '\\';
        literal += c;
    }
    literal += '"';
    return literal;
}

}  // namespace tovrel
