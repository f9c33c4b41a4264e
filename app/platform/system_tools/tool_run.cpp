/*
 * Runs a system tool through QProcess, either blocking the caller or reporting later through a
 * callback. Both ways give the tool a null input and pass through finishedRun when it exits. A
 * failed start instead builds a ToolRun whose started is false and whose failure holds the reason.
 */
#include "app/platform/system_tools/tool_run.h"

#include <QProcess>

#include <memory>
#include <utility>

namespace tovrel {
namespace {

ToolRun finishedRun(QProcess& process) {
    ToolRun run;
    if (process.exitStatus() != QProcess::NormalExit) {
        run.failure = QStringLiteral("%1 crashed").arg(process.program());
        return run;
    }
    run.started = true;
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    run.error = process.readAllStandardError();
    return run;
}

}  // namespace

ToolRun runToolAndWait(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs)) {
        return ToolRun{false, -1, {}, {}, process.errorString()};
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // kill() does not wait for the process to end; this short wait lets it go before the
        // QProcess is destroyed on return.
        process.waitForFinished(1000);
        return ToolRun{false, -1, {}, {}, QStringLiteral("%1 did not finish").arg(program)};
    }
    return finishedRun(process);
}

void runTool(const QString& program, const QStringList& arguments,
             std::function<void(const ToolRun&)> done) {
    // The process owns itself until it has finished.
    auto* process = new QProcess;
    process->setStandardInputFile(QProcess::nullDevice());
    // Both connected lambdas copy finish, so the callback sits behind a shared pointer: once one
    // report has taken it, the other finds it empty.
    auto callback = std::make_shared<std::function<void(const ToolRun&)>>(std::move(done));
    auto finish = [process, callback](const ToolRun& run) {
        if (!*callback) return;
        auto once = std::exchange(*callback, nullptr);
        // Deletion is deferred because finish runs inside a signal of this very object.
        process->deleteLater();
        once(run);
    };
    QObject::connect(
        process, &QProcess::finished, process,
        [process, finish](int, QProcess::ExitStatus) { finish(finishedRun(*process)); });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, finish](QProcess::ProcessError error) {
                         // Other errors are left alone here: a crash is followed by finished,
                         // which reports it.
                         if (error == QProcess::FailedToStart) {
                             finish(ToolRun{false, -1, {}, {}, process->errorString()});
                         }
                     });
    process->start(program, arguments);
}

}  // namespace tovrel
