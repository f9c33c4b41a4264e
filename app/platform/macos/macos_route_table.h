#pragma once

#include <QString>

#include "app/platform/route_table.h"

namespace tovrel {

// The routing table through macOS's `netstat -rn -f inet`. A run that exits with an error,
// cannot start, crashes, outlives its time limit or prints more than a routing table could
// gives no routes.
class MacosRouteTable : public RouteTable {
  public:
    static constexpr int kTimeLimitMs = 5000;
    static constexpr qint64 kMaxOutputBytes = 4 * 1024 * 1024;

    // `program` is the tool to run; tests pass a stand-in.
    explicit MacosRouteTable(QString program = QStringLiteral("/usr/sbin/netstat"),
                             int timeLimitMs = kTimeLimitMs);

    void read(Routes onRoutes) override;

  private:
    QString m_program;
    int m_timeLimitMs;
};

}  // namespace tovrel
