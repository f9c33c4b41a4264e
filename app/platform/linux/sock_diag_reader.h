#pragma once

#include <cstdint>

#include "app/platform/linux/tcp_counter_reader.h"

namespace tovrel {

// Reads TCP counters in-process over one NETLINK_SOCK_DIAG socket, opened on first use and
// kept open; after a failure it is reopened on the next read. Sees the sockets of the
// network namespace the reader was created in.
class SockDiagReader : public TcpCounterReader {
  public:
    SockDiagReader() = default;
    ~SockDiagReader() override;
    SockDiagReader(const SockDiagReader&) = delete;
    SockDiagReader& operator=(const SockDiagReader&) = delete;

    TcpSocketList readAll() override;

  private:
    void open();
    void close();
    TcpSocketList dump();

    int m_fd = -1;
    uint32_t m_sequence = 0;
};

}  // namespace tovrel
