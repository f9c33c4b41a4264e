#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "app/platform/linux/tcp_socket_counters.h"

namespace tovrel {

// Collects the sockets of one sock_diag dump reply, fed one received datagram at a time.
// The bytes are untrusted: every length is checked against what is at hand. A message too
// short for what it claims, or whose attribute list is broken, is skipped; a message length
// that overruns the datagram ends that datagram, as nothing after it can be trusted to start
// a message. Messages of another sequence number are ignored.
class SockDiagParser {
  public:
    explicit SockDiagParser(uint32_t sequence);

    void feed(std::span<const uint8_t> datagram);

    // True once the dump ended, normally or with an error; later datagrams are ignored.
    bool finished() const { return m_finished; }
    // The errno the kernel reported for the dump, if it reported one.
    std::optional<int> error() const { return m_error; }
    // Messages and sockets left out because they were malformed or lacked counters.
    size_t skipped() const { return m_skipped; }

    TcpSocketList takeSockets();

  private:
    void parseSocket(std::span<const uint8_t> payload);

    uint32_t m_sequence;
    bool m_finished = false;
    std::optional<int> m_error;
    size_t m_skipped = 0;
    TcpSocketList m_sockets;
};

}  // namespace tovrel
