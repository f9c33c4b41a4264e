// A client of the filter test: connects to HOST PORT at once and keeps that connection; then,
// for each line on its input, "old" sends a byte over the kept connection and "new" over a
// fresh one, and prints "ok" when the echo comes back within half a second, else "fail".
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

int connectTo(const char* host, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, host, &address.sin_addr);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    pollfd polled{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    if (::poll(&polled, 1, 500) != 1 ||
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool echoes(int fd) {
    if (fd < 0) return false;
    const char byte = 'x';
    if (::send(fd, &byte, 1, MSG_NOSIGNAL) != 1) return false;
    pollfd polled{fd, POLLIN, 0};
    char back = 0;
    return ::poll(&polled, 1, 500) == 1 && ::recv(fd, &back, 1, 0) == 1 && back == byte;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int port = std::atoi(argv[2]);
    int kept = connectTo(argv[1], port);
    std::cout << (kept >= 0 ? "ready" : "unreachable") << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        bool ok = false;
        if (line == "old") {
            ok = echoes(kept);
        } else if (line == "new") {
            const int fresh = connectTo(argv[1], port);
            ok = echoes(fresh);
            if (fresh >= 0) ::close(fresh);
        }
        std::cout << (ok ? "ok" : "fail") << std::endl;
    }
    return 0;
}
