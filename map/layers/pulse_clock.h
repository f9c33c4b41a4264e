#pragma once

#include <QObject>

namespace tovrel {

// The clock the pulses travel by, in seconds; the map view advances it on display frames while
// something moves. Painters hold it by pointer; the map view owns it.
class PulseClock : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    double seconds() const { return m_seconds; }
    void setSeconds(double seconds) {
        if (seconds == m_seconds) return;
        m_seconds = seconds;
        emit changed();
    }

  signals:
    void changed();

  private:
    double m_seconds = 0;
};

}  // namespace tovrel
