/*
 * Runs the routing tool asynchronously and hands its parsed output to a callback exactly once.
 * Output collects in a shared buffer while the tool runs; exit, start failure, oversized output
 * and the timer all end in the same `finish` step, which reports and disposes of the process. Each
 * read has its own process and buffer, so reads can overlap.
 */
#include "app/platform/macos/macos_route_table.h"

#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <utility>

#include "app/live/vpn_routes.h"

namespace tovrel {

MacosRouteTable::MacosRouteTable(QString program, int timeLimitMs)
    : m_program(std::move(program)), m_timeLimitMs(timeLimitMs) {}

void MacosRouteTable::read(Routes onRoutes) {
    // The process owns itself until it has reported once; the table keeps no state.
    auto* process = new QProcess;
    process->setProgram(m_program);
    process->setArguments({QStringLiteral("-rn"), QStringLiteral("-f"), QStringLiteral("inet")});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());

    auto output = std::make_shared<QByteArray>();
    // Shared, so that each copy of `finish` held by the connections sees when the callback has
    // been used up.
    auto done = std::make_shared<Routes>(std::move(onRoutes));
    auto finish = [process, done](std::vector<Route> routes) {
        // Whichever event comes first takes the callback; later ones stop here.
        if (!*done) return;
        Routes callback = std::exchange(*done, nullptr);
        // Disconnecting before the kill keeps the process's own exit from reporting again.
        // Deletion is deferred because this usually runs inside one of the process's signals.
        process->disconnect();
        process->kill();
        process->deleteLater();
        callback(std::move(routes));
    };
    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [process, output, finish] {
                         output->append(process->readAllStandardOutput());
                         // Checked while reading, so a runaway tool is stopped soon after
                         // 4,194,304 bytes instead of filling memory until the time limit.
                         if (output->size() > kMaxOutputBytes) finish({});
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, output, finish](int exitCode, QProcess::ExitStatus status) {
                         output->append(process->readAllStandardOutput());
                         if (status != QProcess::NormalExit || exitCode != 0 ||
                             output->size() > kMaxOutputBytes) {
                             finish({});
                             return;
                         }
                         finish(routesFromNetstat(output->toStdString()));
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [finish](QProcess::ProcessError error) {
                         // A crash also emits `finished`, which reports it; a failed start does
                         // not.
                         if (error == QProcess::FailedToStart) finish({});
                     });
    // With `process` as context, the timer's call is dropped once the process is deleted.
    QTimer::singleShot(m_timeLimitMs, process, [finish] { finish({}); });
    process->start();
}

}  // namespace tovrel
