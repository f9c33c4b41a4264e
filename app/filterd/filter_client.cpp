/*
 * Sends one framed request over a new Unix socket connection and waits for one framed answer.
 * Connection failures and timeouts come back as NoHelper with a reason. An answer is returned as
 * it came, even when it reports an error, so the caller has to look inside.
 */
#include "app/filterd/filter_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "app/filterd/filter_wire.h"

namespace tovrel {

HelperAnswer askHelper(const std::string& socketPath, const std::string& method,
                       const nlohmann::json& argument, int timeoutMs) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy below includes the closing zero, so a path that exactly fills sun_path is refused
    // too.
    if (socketPath.size() >= sizeof address.sun_path) return NoHelper{"socket path too long"};
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return NoHelper{std::strerror(errno)};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Saved before close(), which may change errno.
        const std::string why = std::strerror(errno);
        ::close(fd);
        return NoHelper{why};
    }
    nlohmann::json request{{"method", method}};
    if (!argument.is_null()) request["argument"] = argument;
    const std::string frame = encodeFrame(request);
    // MSG_NOSIGNAL turns a closed peer into an error here, instead of a SIGPIPE that could end the
    // process.
    if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(frame.size())) {
        ::close(fd);
        return NoHelper{"the helper closed the connection"};
    }
    FrameReader reader;
    // One deadline covers the whole answer: with 2000 ms and a first piece after 1500, the next
    // poll() waits at most 500.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // Buffered frames come first, since poll() does not report bytes that were already read.
        if (auto answer = reader.next()) {
            ::close(fd);
            return *answer;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd polled{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&polled, 1, static_cast<int>(left)) <= 0 || reader.failed()) break;
        char buffer[16384];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        reader.append(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    ::close(fd);
    return NoHelper{"the helper did not answer"};
}

}  // namespace tovrel
