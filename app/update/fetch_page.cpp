/*
 * Runs one GET as a small state machine driven by the reply's signals and a single timer that is
 * restarted for each phase. Head, body and finish handlers all end in report, which lets the first
 * outcome win, stops the timer and schedules the object's deletion. The timer runs from start
 * until report, so a silent server still ends the fetch.
 */
#include "app/update/fetch_page.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <utility>

#include "core/mmdb/utf8.h"

namespace tovrel {
namespace {

// One fetch: its own client, reply and phase timer; deletes itself when it has reported.
class PageFetch : public QObject {
  public:
    PageFetch(const FetchLimits& limits, const QObject* context,
              std::function<void(FetchedPage)> onDone)
        : m_limits(limits), m_context(context), m_onDone(std::move(onDone)) {
        m_phase.setSingleShot(true);
        connect(&m_phase, &QTimer::timeout, this, [this] { fail("timed out"); });
    }

    void start(const QString& address) {
        QNetworkRequest request{QUrl(address)};
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        m_reply = m_client.get(request);
        m_phase.start(m_limits.connectMs);
        connect(m_reply, &QNetworkReply::requestSent, this,
                [this] { m_phase.start(m_limits.responseMs); });
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &PageFetch::onHead);
        connect(m_reply, &QNetworkReply::readyRead, this, &PageFetch::onBody);
        connect(m_reply, &QNetworkReply::finished, this, &PageFetch::onFinished);
    }

  private:
    void onHead() {
        // metaDataChanged can come more than once, and onBody may call this first; a second run
        // would restart the body's time limit.
        if (m_headSeen) return;
        m_headSeen = true;
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) {
            fail("HTTP " + std::to_string(status));
            return;
        }
        // Set once for the whole body, not for each chunk: a page that trickles in for longer than
        // bodyMs times out.
        m_phase.start(m_limits.bodyMs);
    }

    void onBody() {
        if (!m_headSeen) onHead();
        if (m_done) return;
        m_body.append(m_reply->readAll());
        // A body of exactly maxBodyBytes passes; with the default, 4,194,304 bytes are accepted
        // and one more fails.
        if (m_body.size() > m_limits.maxBodyBytes) fail("the page is too large");
    }

    void onFinished() {
        if (m_done) return;
        // An error without a status means no HTTP answer came, so Qt's text is the reason given.
        // Qt also counts a 404 as an error, but that has a status and is left to onHead, which
        // reports "HTTP 404".
        if (m_reply->error() != QNetworkReply::NoError &&
            m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull()) {
            fail(m_reply->errorString().toStdString());
            return;
        }
        // Takes bytes still unread and, if no head was handled yet, checks the status; either may
        // fail the fetch, hence the second look at m_done.
        onBody();
        if (m_done) return;
        std::string text = m_body.toStdString();
        if (!isValidUtf8(text)) {
            fail("the page is not valid UTF-8");
            return;
        }
        report({std::move(text), {}});
    }

    void fail(std::string error) { report({std::nullopt, std::move(error)}); }

    void report(FetchedPage page) {
        if (m_done) return;
        m_done = true;
        m_phase.stop();
        // The client goes with this object on the next turn of the event loop, and the reply
        // and its connection with the client; aborting here would report a second error for
        // a reply whose failure Qt has not announced yet.
        if (m_reply) m_reply->disconnect(this);
        // Not a plain delete: this runs inside a signal of m_reply or m_phase, which both go with
        // this object.
        deleteLater();
        if (m_context) m_onDone(std::move(page));
    }

    FetchLimits m_limits;
    // Becomes null when the context is destroyed; a null context from the start also means
    // m_onDone never runs.
    QPointer<const QObject> m_context;
    std::function<void(FetchedPage)> m_onDone;
    QNetworkAccessManager m_client;
    QNetworkReply* m_reply = nullptr;  // owned by m_client
    QTimer m_phase;
    QByteArray m_body;
    bool m_headSeen = false;
    bool m_done = false;
};

}  // namespace

void fetchPage(const QString& address, const FetchLimits& limits, const QObject* context,
               std::function<void(FetchedPage)> onDone) {
    auto* fetch = new PageFetch(limits, context, std::move(onDone));
    fetch->start(address);
}

}  // namespace tovrel
