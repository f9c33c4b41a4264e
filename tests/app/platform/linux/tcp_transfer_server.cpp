// The test host of the capture end-to-end test, run inside its network namespace:
// tcp_transfer_server ADDRESS PORT EXPECT REPLY
// listens on ADDRESS:PORT, says "ready", takes one connection, reads EXPECT bytes, writes
// REPLY bytes and waits for the client to close. It ends itself after 30 seconds.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s ADDRESS PORT EXPECT REPLY\n", argv[0]);
        return 2;
    }
    alarm(30);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[2])));
    if (inet_pton(AF_INET, argv[1], &address.sin_addr) != 1) {
        return 2;
    }
    const long expect = std::atol(argv[3]);
    const long reply = std::atol(argv[4]);

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0) {
        std::perror("listen");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    const int peer = accept(listener, nullptr, nullptr);
    if (peer < 0) {
        return 1;
    }
    std::vector<char> buffer(64 * 1024, 'r');
    for (long got = 0; got < expect;) {
        const ssize_t n = recv(peer, buffer.data(), buffer.size(), 0);
        if (n <= 0) {
            return 1;
        }
        got += n;
    }
    for (long sent = 0; sent < reply;) {
        const auto chunk = static_cast<size_t>(std::min<long>(reply - sent, 64 * 1024));
        const ssize_t n = send(peer, buffer.data(), chunk, 0);
        if (n <= 0) {
            return 1;
        }
        sent += n;
    }
    while (recv(peer, buffer.data(), buffer.size(), 0) > 0) {
    }
    close(peer);
    close(listener);
    return 0;
}
