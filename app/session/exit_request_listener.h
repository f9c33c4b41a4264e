#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace tovrel {

// Receives the application's exit request: closing the window, Quit, and SIGTERM or SIGINT
// from the desktop session all arrive here. The handler runs once, on the UI thread, before the
// event loop is asked to quit; later requests are ignored until the process has ended.
//
// Signals reach the event loop through a self-pipe, so nothing but a write(2) runs in the
// signal handler. One listener at a time owns the signal handlers. Destroying a listener that
// was never asked to exit restores the default actions; one that was asked leaves SIGTERM and
// SIGINT ignored, so that a second request cannot end the process during the shutdown that
// follows (the history's final checkpoint).
class ExitRequestListener : public QObject {
    Q_OBJECT

  public:
    explicit ExitRequestListener(std::function<void()> onExitRequested, QObject* parent = nullptr);
    ~ExitRequestListener() override;

    ExitRequestListener(const ExitRequestListener&) = delete;
    ExitRequestListener& operator=(const ExitRequestListener&) = delete;

    // Runs the handler (the first time only) and then quits the application's event loop.
    void requestExit();

    bool exiting() const { return m_exiting; }

  private:
    void readSignal();

    std::function<void()> m_onExitRequested;
    QSocketNotifier* m_notifier = nullptr;
    bool m_exiting = false;
};

}  // namespace tovrel
