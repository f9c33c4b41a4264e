#include "app/platform/system_tools/url_tool.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <utility>

namespace tovrel {

void runUrlTool(const QString& program, const QString& url, std::function<void(bool)> onDone) {
    // The tools take anything that begins with "-" as an option; no address does.
    if (url.startsWith(QLatin1Char('-'))) {
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [onDone = std::move(onDone)] { onDone(false); });
        return;
    }
    // The process owns itself until it has finished; the opener keeps no state.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(QStringList{url});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());

    // A crash reports both an error and a finish; only the first report counts.
    auto done = std::make_shared<std::function<void(bool)>>(std::move(onDone));
    auto finish = [process, done](bool opened) {
        if (!*done) return;
        auto callback = std::exchange(*done, nullptr);
        process->deleteLater();
        callback(opened);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [finish](int exitCode, QProcess::ExitStatus status) {
                         finish(status == QProcess::NormalExit && exitCode == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [finish](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) finish(false);
                     });
    process->start();
}

}  // namespace tovrel
