/*
 * Serves scripted HTTP answers to the update tests from inside the test's own process. A
 * connection's first data is read as a request, its path selects a Script, and the head and body
 * are written back at once or byte by byte. Everything runs on the thread's event loop, so nothing
 * is answered unless the test is running one. The free functions below build the heads, pages and
 * release scripts that the tests put into the map.
 */
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <map>
#include <memory>
#include <string>

namespace tovrel::testing {

// How the loopback server answers one path.
struct Script {
    std::string head;     // status line and headers, sent once the request is in
    std::string body;     // sent after the head
    int trickleMs = 0;    // above 0: the body goes out one byte per period
    bool silent = false;  // accepts the connection and never answers
};

// A plain HTTP/1.1 server on 127.0.0.1 that answers each path by its script.
class LoopbackServer : public QObject {
  public:
    explicit LoopbackServer(std::map<std::string, Script> scripts) : m_scripts(std::move(scripts)) {
        // Port 0 lets the system pick a free port, which address() then reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // Sockets belong to this object and stay until it is destroyed, even after they
                // disconnect.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
            }
        });
    }

    QString address(const std::string& path) const {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()) +
               QString::fromStdString(path);
    }

  private:
    void serve(QTcpSocket* socket) {
        const QByteArray request = socket->readAll();
        const QList<QByteArray> words = request.split(' ');
        // "GET /newer HTTP/1.1" splits at its spaces, so the second word is the path. The request
        // line has to arrive in a single read.
        if (words.size() < 2) return;
        const auto found = m_scripts.find(words[1].toStdString());
        // An unscripted path gets no reply and the connection stays open, just as for a silent
        // script.
        if (found == m_scripts.end()) return;
        const Script& script = found->second;
        if (script.silent) return;
        socket->write(QByteArray::fromStdString(script.head));
        if (script.trickleMs <= 0) {
            socket->write(QByteArray::fromStdString(script.body));
            // Closes only after the data already written has been sent.
            socket->disconnectFromHost();
            return;
        }
        auto* timer = new QTimer(socket);
        // Shared because the lambda's own captures are const, yet the count has to advance from
        // one tick to the next.
        auto sent = std::make_shared<std::size_t>(0);
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = script.body] {
            // The close takes a tick of its own, one period after the last byte.
            if (*sent == body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.data() + *sent, 1);
            ++*sent;
        });
        timer->start(script.trickleMs);
    }

    QTcpServer m_server;
    std::map<std::string, Script> m_scripts;
};

inline std::string okHead(std::size_t length) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(length) + "\r\nConnection: close\r\n\r\n";
}

inline Script page(const std::string& html) { return {okHead(html.size()), html}; }

// Both values go into the JSON without escaping, so they must not contain quotes or backslashes.
inline std::string releaseScript(const std::string& version, const std::string& url) {
    return R"(<script type="application/ld+json">{"softwareVersion":")" + version +
           R"(","downloadUrl":")" + url + R"("}</script>)";
}

}  // namespace tovrel::testing
