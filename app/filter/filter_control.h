#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <set>
#include <string>

#include "app/filter/filter_state.h"
#include "app/filter/filter_texts.h"

namespace tovrel {

class MethodChannel;

// The application's half of the network filter: talks to the native side over "tovrel/filter"
// (`channel`, the application's end, must outlive this object), keeps the last known status,
// nudges installation or switching on when blocking needs it, sends the alert the user has to
// act on, and sends the blocked apps. Every failed call leaves the status as it was.
class FilterControl : public QObject {
    Q_OBJECT

  public:
    FilterControl(MethodChannel& channel, FilterWords words, QObject* parent = nullptr);
    ~FilterControl() override;

    FilterControl(const FilterControl&) = delete;
    FilterControl& operator=(const FilterControl&) = delete;

    const FilterStatus& status() const { return m_status; }
    bool alertPending() const { return m_alertPending; }
    std::string sentence() const { return filterSentence(m_status, m_words); }

    void refresh();
    void install();
    void enable();
    void disable();
    // Sends the ids sorted ascending under "rows".
    void setBlocked(const std::set<std::string>& appIds);
    void update();
    // Prepares the filter for blocking: installs or enables it as its state needs, then shows
    // the alert the user has to act on, now or at the first change that has one.
    void askForFilter();
    // Stops listening to the native side.
    void dispose();

    // A status map of the channel; anything malformed reads as `unknown`, "" and false.
    static FilterStatus fromChannel(const QVariant& value);

  signals:
    void changed();

  private:
    // Calls `method` without arguments; a map answer becomes the status. `then` runs after the
    // answer, whatever it was.
    void ask(const QString& method, std::function<void()> then = {});
    void set(const FilterStatus& status);
    void alertIfSettled();

    MethodChannel& m_channel;
    FilterWords m_words;
    FilterStatus m_status;
    bool m_alertPending = false;
    bool m_listening = false;
};

}  // namespace tovrel
