#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;

namespace tovrel {

class CrossButton;

// The intent that Escape raises while focus is inside the search field: clear the search.
struct ClearSearchIntent {};

// The toolbar's search field: a magnifier, the text input and, while there is text, a clear
// button. Every edit calls `onChanged` with the whole text; the clear button and Escape call
// `onClear`. The window treats input() as its text controller and focus node: it clears it,
// focuses it and selects its text.
class SearchField : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kHeight = 28;
    static constexpr const char* kHint = "Search apps or countries";

    SearchField(std::function<void(const QString& text)> onChanged, std::function<void()> onClear,
                QWidget* parent = nullptr);

    QLineEdit& input() { return *m_input; }
    // Gives the field focus with its whole text selected, so typing replaces it.
    void focusAndSelectAll();
    void invoke(ClearSearchIntent);
    bool isClearButtonShown() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showClearButton(bool shown);

    std::function<void(const QString&)> m_onChanged;
    std::function<void()> m_onClear;
    QLineEdit* m_input;
    CrossButton* m_clear;
};

}  // namespace tovrel
