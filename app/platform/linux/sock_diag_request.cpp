#include "app/platform/linux/sock_diag_request.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <sys/socket.h>

#include <cstring>

namespace tovrel {
namespace {

// The kernel's TCP state numbers (include/net/tcp_states.h, not exported to user space).
enum TcpState : uint32_t {
    kEstablished = 1,
    kFinWait1 = 4,
    kFinWait2 = 5,
    kCloseWait = 8,
    kLastAck = 9,
    kClosing = 11,
};

// Listening, handshaking, TIME_WAIT and closed sockets carry no data counters worth reading;
// a connection's bytes before it reached ESTABLISHED are in its first counters anyway.
constexpr uint32_t kDataStates = (1U << kEstablished) | (1U << kFinWait1) | (1U << kFinWait2) |
                                 (1U << kCloseWait) | (1U << kLastAck) | (1U << kClosing);

// The original TCP request type dumps both address families in one walk of the kernel's
// connection table; the newer per-family request walks the whole table once per family, and
// that walk is most of a sample's cost.
struct DumpRequest {
    nlmsghdr header;
    inet_diag_req body;
};

}  // namespace

std::vector<uint8_t> tcpDiagDumpRequest(uint32_t sequence) {
    DumpRequest request{};
    request.header.nlmsg_len = sizeof(DumpRequest);
    request.header.nlmsg_type = TCPDIAG_GETSOCK;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = sequence;
    request.body.idiag_family = AF_INET;
    request.body.idiag_ext = 1U << (INET_DIAG_INFO - 1);
    request.body.idiag_states = kDataStates;

    std::vector<uint8_t> bytes(sizeof(DumpRequest));
    std::memcpy(bytes.data(), &request, sizeof(DumpRequest));
    return bytes;
}

}  // namespace tovrel
