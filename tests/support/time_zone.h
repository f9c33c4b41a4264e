#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace tovrel::testing {

// Runs the test body under a time zone (a POSIX TZ string needs no zone files) and puts the
// previous one back.
class TimeZone {
  public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (m_old) {
            setenv("TZ", m_old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

  private:
    std::optional<std::string> m_old;
};

}  // namespace tovrel::testing
