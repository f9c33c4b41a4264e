#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace tovrel {

// How one run of a system tool went. `started` is false when the tool could not be run or did
// not finish in time; then the other members are empty.
struct ToolRun {
    bool started = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray error;
    QString failure;  // why it did not run, when it did not
};

// Runs `program` with nothing on its input and waits for it, at most `timeoutMs`.
ToolRun runToolAndWait(const QString& program, const QStringList& arguments, int timeoutMs = 5000);

// Runs `program` and calls `done` on the UI thread once it has finished or failed to start.
void runTool(const QString& program, const QStringList& arguments,
             std::function<void(const ToolRun&)> done);

}  // namespace tovrel
