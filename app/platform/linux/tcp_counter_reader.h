#pragma once

#include "app/platform/linux/tcp_socket_counters.h"

namespace tovrel {

// Reads the counters of every TCP socket that can carry data, IPv4 and IPv6, at one moment.
// Throws std::runtime_error with a message for the user when the counters cannot be read.
class TcpCounterReader {
  public:
    virtual ~TcpCounterReader() = default;
    virtual TcpSocketList readAll() = 0;
};

}  // namespace tovrel
