#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "app/filter/filter_state.h"
#include "app/settings/settings.h"

class QLabel;
class QScrollArea;

namespace tovrel {

// What the window hands the settings panel; a new value whenever the settings or the store's
// message change.
struct SettingsPanelInputs {
    Settings settings;
    std::string versionText;
    std::string monitoringLine;
    std::optional<std::string> storeMessage;  // none also when no store is open
    std::string ipDataNote = "IP data: IPinfo Lite, CC BY-SA 4.0.";  // see ipDataNote()
    // The filter's status and its sentence; none when there is no filter control.
    std::optional<FilterStatus> filterStatus;
    std::string filterSentence;

    bool operator==(const SettingsPanelInputs&) const = default;
};

struct SettingsPanelCallbacks {
    std::function<void(const Settings&)> onChange;  // SettingsStore::update
    std::function<void()> onReset;                  // clears the recorded history
    std::function<void()> onClose;
    // The filter control's install, enable and disable.
    std::function<void()> onInstallFilter;
    std::function<void()> onEnableFilter;
    std::function<void()> onDisableFilter;
};

// The settings (`SettingsPanel`): appearance, the map, the list, history with its reset, the
// network filter used for blocking, and facts about the application. Every choice takes effect at
// once through `onChange` with a copy of the current settings; there is no apply step. The reset
// asks once more before it deletes.
class SettingsPanel : public QWidget {
    Q_OBJECT

  public:
    SettingsPanel(SettingsPanelCallbacks callbacks, QWidget* parent = nullptr);

    void setInputs(const SettingsPanelInputs& inputs);
    const SettingsPanelInputs& inputs() const { return m_inputs; }
    bool confirmingReset() const { return m_confirming; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void rebuild();
    void choose(const SettingsChanges& changes);
    void setConfirming(bool confirming);

    SettingsPanelCallbacks m_callbacks;
    SettingsPanelInputs m_inputs;
    bool m_confirming = false;
    bool m_built = false;
    bool m_rebuildQueued = false;
    QLabel* m_title = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_sections = nullptr;
};

}  // namespace tovrel
