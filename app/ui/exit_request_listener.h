#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace tovrel {

// Receives the application's exit request: closing the window, Quit, and SIGTERM or SIGINT
// from the session all arrive here. The handler runs once, on the UI thread, before the event
// loop is asked to quit; later requests while exiting are ignored.
//
// Signals reach the event loop through a self-pipe, so nothing but a write(2) runs in the
// signal handler. One listener at a time owns the signal handlers; destroying it restores the
// default actions.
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
