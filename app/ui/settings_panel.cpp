/*
 * Builds the settings form as a fixed frame (title, scroll area, footer) around sections that are
 * thrown away and made anew whenever something they show changes. The constructor makes only the
 * frame; the first setInputs() fills it, and later inputs, the reset question and palette changes
 * lead back to rebuild(). A choice travels the other way: a control calls choose(), which passes
 * changed settings to the owner, and the panel's own copy stays as it was until setInputs() brings
 * a new one. Rebuilds that a button of the panel or a palette change asks for are put off to the
 * event loop.
 */
#include "app/ui/settings_panel.h"
#include "app/ui/thin_scroll_bar.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <vector>

#include "app/filter/filter_texts.h"
#include "app/settings/settings_choices.h"
#include "app/ui/clickable.h"
#include "app/ui/cross_button.h"
#include "app/ui/segmented_control.h"
#include "app/ui/theme_fonts.h"
#include "app/ui/theme_host.h"

namespace tovrel {
namespace {

// Rows and facts give their caption this width, and notes and indented controls use it as their
// left margin, so the right-hand column lines up.
constexpr int kLabelColumn = 128;
constexpr int kInset = 20;

// The length is passed along because a string_view need not end in a null character.
QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Writes the theme's present colour into the label's palette, where it stays fixed. A label that
// outlives a theme change has to be tinted again, as rebuild() does for the title.
void tint(QLabel* label, Argb TovrelTheme::*colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, qColor(tovrelThemeOf(label).*colour));
    label->setPalette(palette);
}

QLabel* text(const QString& content, double size, Argb TovrelTheme::*colour, int weight,
             QWidget* parent) {
    auto* label = new QLabel(parent);
    // Store messages name files and folders; markup in them is text.
    label->setTextFormat(Qt::PlainText);
    label->setText(content);
    label->setFont(themeFont(size, weight));
    tint(label, colour);
    return label;
}

// A rounded button 28 pixels high (`_Button`); a warning one is drawn in the bytes-out colour.
class PanelButton : public Clickable<QAbstractButton> {
  public:
    // The width is fixed from the text, rounded up, plus 14 pixels on each side: a label 60.3 wide
    // gives 61 + 28 = 89. The font must be set before it is measured. An empty `onTap` is allowed
    // and makes the tap do nothing.
    PanelButton(const QString& label, bool warning, std::function<void()> onTap, QWidget* parent)
        : Clickable<QAbstractButton>(parent), m_warning(warning) {
        setText(label);
        setAccessibleName(label);
        setFocusPolicy(Qt::TabFocus);
        setFont(themeFont(12.5, QFont::Medium));
        const double width = QFontMetricsF(font()).horizontalAdvance(label);
        setFixedSize(static_cast<int>(std::ceil(width)) + 28, 28);
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
            if (onTap) onTap();
        });
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const TovrelTheme theme = tovrelThemeOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A warning button uses one colour for both text and border; the others take the border
        // from the control colours.
        const QColor ink = qColor(m_warning ? theme.accentOut : theme.text);
        p.setPen(QPen(m_warning ? ink : qColor(theme.controlBorder), 1));
        p.setBrush(qColor(isDown() ? theme.surfaceRaised : theme.controlFill));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        p.setPen(ink);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
        if (hasFocus()) {
            p.setPen(QPen(qColor(theme.accent), 1));
            p.setBrush(Qt::NoBrush);
            // The focus ring lies one pixel inside the border, with the radius one smaller to keep
            // the corners parallel.
            p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
        }
    }

  private:
    bool m_warning;
};

// The column the panel's sections stack in.
class SectionColumn {
  public:
    // Installs the layout on the host, which owns it and the lines added to it. The column object
    // is only a helper for filling it and may go out of scope once the sections are complete.
    explicit SectionColumn(QWidget* host) : m_host(host), m_layout(new QVBoxLayout(host)) {
        m_layout->setContentsMargins(kInset, 4, kInset, 16);
        m_layout->setSpacing(0);
    }

    // `_Section`: its title, then its rows.
    void section(const QString& title) {
        // The gap goes between sections, so the first one, which finds the layout empty, gets
        // none.
        if (m_layout->count() > 0) m_layout->addSpacing(18);
        m_layout->addWidget(text(title, 13, &TovrelTheme::textStrong, QFont::DemiBold, m_host));
        m_layout->addSpacing(8);
    }

    // `_Row`: a label in the 128-pixel column and the control beside it.
    void row(const QString& label, QWidget* control) {
        auto* line = new QWidget(m_host);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 3, 0, 3);
        layout->setSpacing(0);
        QLabel* caption = text(label, 12.5, &TovrelTheme::textDim, QFont::Normal, line);
        caption->setFixedWidth(kLabelColumn);
        layout->addWidget(caption);
        // The control moves into the line, so the parent it was made with is only provisional.
        control->setParent(line);
        // An expanding control gets all the width beside the caption. Any other keeps its own
        // width at the left, and the stretch after it takes the rest. The policy is read here
        // once, so it has to be set before the control is passed in.
        if (control->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding) {
            layout->addWidget(control, 1);
        } else {
            layout->addWidget(control, 0, Qt::AlignLeft | Qt::AlignVCenter);
            layout->addStretch(1);
        }
        m_layout->addWidget(line);
    }

    // `_Note`: faint text under the controls, line height 1.45.
    void note(const QString& content) {
        auto* line = new QWidget(m_host);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(kLabelColumn, 2, 0, 6);
        // Made empty and filled below, because text() sets plain text and the line height needs
        // rich text. The content is escaped before it goes into the markup, so a "<" in a store
        // message still shows as a character.
        QLabel* label = text(QString(), 11, &TovrelTheme::textFaint, QFont::Normal, line);
        label->setTextFormat(Qt::RichText);
        label->setText(QStringLiteral("<div style=\"line-height:145%\">") +
                       content.toHtmlEscaped() + QStringLiteral("</div>"));
        label->setWordWrap(true);
        layout->addWidget(label);
        m_layout->addWidget(line);
    }

    // `_fact`: a faint label in the 128-pixel column and its value.
    void fact(const QString& label, const QString& value) {
        auto* line = new QWidget(m_host);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 3, 0, 3);
        layout->setSpacing(0);
        QLabel* caption = text(label, 11.5, &TovrelTheme::textFaint, QFont::Normal, line);
        caption->setFixedWidth(kLabelColumn);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(caption, 0, Qt::AlignTop);
        QLabel* shown = text(value, 11.5, &TovrelTheme::text, QFont::Normal, line);
        shown->setWordWrap(true);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(shown, 1);
        m_layout->addWidget(line);
    }

    // Controls under the notes, aligned with the other controls.
    void indented(QWidget* content) {
        auto* line = new QWidget(m_host);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(kLabelColumn, 2, 0, 6);
        content->setParent(line);
        layout->addWidget(content, 0, Qt::AlignLeft);
        layout->addStretch(1);
        m_layout->addWidget(line);
    }

    // Comes after the last section: the stretch takes the spare height, which keeps short content
    // at the top and the lines from being spread apart.
    void finish() { m_layout->addStretch(1); }

  private:
    QWidget* m_host;
    QVBoxLayout* m_layout;
};

// Keeps the order of the array, so a segment's index is also the index of its member.
template <class Member, std::size_t N>
std::vector<QString> labels(const std::array<Member, N>& members) {
    std::vector<QString> result;
    for (Member member : members) result.push_back(q(label(member)));
    return result;
}

// Falls back to 0 for a value the array does not hold, so the control then shows its first segment
// as selected.
template <class Member, std::size_t N>
std::size_t indexOf(const std::array<Member, N>& members, Member current) {
    for (std::size_t i = 0; i < N; ++i) {
        if (members[i] == current) return i;
    }
    return 0;
}

// The order of the segments, from left to right. The labels, the selected index and the tap
// handler all read this array, so they stay in step when it is reordered.
constexpr std::array<ThemeMode, 3> kThemeOrder{ThemeMode::light, ThemeMode::dark,
                                               ThemeMode::system};

// "Blocking": the filter's sentence, the blocked apps, and the buttons that fit its state. The
// panel changes no status itself; the control's answers come back through the window.
void blockingSection(SectionColumn& column, const SettingsPanelInputs& inputs,
                     const SettingsPanelCallbacks& callbacks, QWidget* host) {
    // Dereferenced without a test: the caller must have checked that a filter status is present.
    const FilterState state = inputs.filterStatus->state;
    column.section(QStringLiteral("Blocking"));
    column.note(q(inputs.filterSentence));
    if (auto note = blockedAppsNote(inputs.settings.blockedApps.size(), state))
        column.note(q(*note));
    const std::vector<FilterButton> buttons = filterButtons(state);
    // Leaves before the row is made, so a state without buttons adds no empty line under the
    // notes.
    if (buttons.empty()) return;
    auto* row = new QWidget(host);
    row->setObjectName(QStringLiteral("settings-filter-buttons"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Wraps a callback in a lambda that holds its own copy, so the buttons do not refer back to
    // `callbacks`. An empty callback is checked for at the tap; the button is shown either way.
    auto call = [](const std::function<void()>& callback) {
        return [callback] {
            if (callback) callback();
        };
    };
    for (const FilterButton button : buttons) {
        switch (button) {
            case FilterButton::install:
                layout->addWidget(new PanelButton(QStringLiteral("Install the filter"), false,
                                                  call(callbacks.onInstallFilter), row));
                break;
            case FilterButton::enable:
                layout->addWidget(new PanelButton(QStringLiteral("Turn the filter on"), false,
                                                  call(callbacks.onEnableFilter), row));
                break;
            case FilterButton::disable:
                layout->addWidget(new PanelButton(QStringLiteral("Turn the filter off"), true,
                                                  call(callbacks.onDisableFilter), row));
                break;
        }
    }
    column.indented(row);
}

}  // namespace

SettingsPanel::SettingsPanel(SettingsPanelCallbacks callbacks, QWidget* parent)
    : QWidget(parent), m_callbacks(std::move(callbacks)) {
    setObjectName(QStringLiteral("settings-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleRow = new QHBoxLayout();
    titleRow->setContentsMargins(kInset, 16, 12, 10);
    m_title = text(QStringLiteral("Settings"), 16, &TovrelTheme::textStrong, QFont::DemiBold, this);
    m_title->setObjectName(QStringLiteral("settings-title"));
    titleRow->addWidget(m_title);
    titleRow->addStretch(1);
    CrossButton::Look look;
    look.toolTip = QStringLiteral("Close");
    look.accessibleName = QStringLiteral("Close");
    auto* close = new CrossButton(
        look,
        [this] {
            // Looked up at the tap, not copied, so the button uses whatever the panel holds then.
            if (m_callbacks.onClose) m_callbacks.onClose();
        },
        this);
    close->setObjectName(QStringLiteral("settings-close"));
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The sections take the viewport's width, which is what makes the long notes wrap; with the
    // horizontal bar off, nothing wider could be scrolled to.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Left unfilled so that the surface colour painted by paintEvent() shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    // Only the scroll area stretches, so the title and the footer keep their places while the
    // sections scroll.
    column->addWidget(m_scroll, 1);

    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("settings-footer"));
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(kInset, 12, kInset, 14);
    footerRow->addStretch(1);
    footerRow->addWidget(new PanelButton(
        QStringLiteral("Done"), false,
        [this] {
            if (m_callbacks.onClose) m_callbacks.onClose();
        },
        footer));
    column->addWidget(footer);
}

void SettingsPanel::setInputs(const SettingsPanelInputs& inputs) {
    // Equal inputs cause no rebuild, which spares the controls in use. The m_built test lets the
    // first call through even when its inputs equal the default ones.
    if (m_built && inputs == m_inputs) return;
    m_inputs = inputs;
    rebuild();
}

// Does not touch m_inputs. The owner has to answer with setInputs(), since until then the next
// choice starts from the same settings as this one.
void SettingsPanel::choose(const SettingsChanges& changes) {
    if (m_callbacks.onChange) m_callbacks.onChange(m_inputs.settings.copyWith(changes));
}

// The flag changes at once and the rows follow in the next turn of the event loop, so
// confirmingReset() may be ahead of what is on screen. The timer is bound to the panel and is
// dropped if the panel goes first.
void SettingsPanel::setConfirming(bool confirming) {
    if (confirming == m_confirming) return;
    m_confirming = confirming;
    // Later, not now: the button being handled belongs to the rows that are rebuilt.
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

void SettingsPanel::rebuild() {
    m_built = true;
    // The title outlives the sections: it takes the theme's colour again with them.
    tint(m_title, &TovrelTheme::textStrong);
    const QString barStyle = thinScrollBarStyle(tovrelThemeOf(this), 8);
    // Compared first, because setting a style sheet restyles the bar even when the text is the
    // same.
    if (m_scroll->verticalScrollBar()->styleSheet() != barStyle) {
        m_scroll->verticalScrollBar()->setStyleSheet(barStyle);
    }
    // The sections are made anew; the old ones go once their events are done, since the tap
    // being handled may be one of theirs. The scroll position stays.
    const int offset = m_scroll->verticalScrollBar()->value();
    // takeWidget() hands ownership to the caller, so the old sections must be deleted here. On the
    // first build there are none and it returns null.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    // Made without a parent; the scroll area becomes the owner in setWidget() below.
    m_sections = new QWidget();
    m_sections->setObjectName(QStringLiteral("settings-sections"));
    const Settings& s = m_inputs.settings;
    SectionColumn column(m_sections);

    column.section(QStringLiteral("Appearance"));
    // With the dark theme set, indexOf() gives 1 and the second segment is selected; a tap on the
    // first passes 0, which choose() receives as ThemeMode::light. The motion, rows and retention
    // controls work the same way with their own arrays.
    column.row(QStringLiteral("Theme"),
               new SegmentedControl(
                   labels(kThemeOrder), indexOf(kThemeOrder, s.themeMode),
                   [this](std::size_t i) { choose({.themeMode = kThemeOrder[i]}); }, m_sections));
    column.note(QStringLiteral(
        "System follows the appearance set in System Settings, and changes with it."));

    column.section(QStringLiteral("The map"));
    column.row(QStringLiteral("Motion"),
               new SegmentedControl(
                   labels(kMapMotions), indexOf(kMapMotions, s.mapMotion),
                   [this](std::size_t i) { choose({.mapMotion = kMapMotions[i]}); }, m_sections));
    column.note(
        QStringLiteral("System follows Reduce Motion. Pulses freeze mid-arc when motion is "
                       "off; nothing stops being recorded."));

    column.section(QStringLiteral("The list"));
    column.row(QStringLiteral("Rows show"),
               new SegmentedControl(
                   labels(kRowShows), indexOf(kRowShows, s.rowShows),
                   [this](std::size_t i) { choose({.rowShows = kRowShows[i]}); }, m_sections));
    column.note(QStringLiteral(
        "Numbers are what each app sent and received in the period on screen; bars are what it "
        "is moving now. Drag the list's edge to widen it."));

    column.section(QStringLiteral("History"));
    column.row(QStringLiteral("Keep for"),
               new SegmentedControl(
                   labels(kRetentions), indexOf(kRetentions, s.retention),
                   [this](std::size_t i) { choose({.retention = kRetentions[i]}); }, m_sections));
    column.note(
        QStringLiteral("History is kept on this computer, in Application Support, and "
                       "survives quitting. Export asks where to save."));
    // A boolean as two segments: index 0 is off and 1 is on, both when the selection is set and
    // when a tap is read back.
    column.row(QStringLiteral("Show local data"),
               new SegmentedControl(
                   {QStringLiteral("Off"), QStringLiteral("On")}, s.showLocal ? 1 : 0,
                   [this](std::size_t i) { choose({.showLocal = i == 1}); }, m_sections));
    column.note(QStringLiteral(
        "Traffic that never left this computer: a browser talking to a dev server, Docker "
        "talking to itself. It is never counted as sent or received, whichever way this is set."));
    if (m_inputs.storeMessage) column.note(QString::fromStdString(*m_inputs.storeMessage));

    auto* reset = new QWidget(m_sections);
    reset->setObjectName(QStringLiteral("settings-reset"));
    auto* resetRow = new QHBoxLayout(reset);
    resetRow->setContentsMargins(0, 0, 0, 0);
    resetRow->setSpacing(8);
    // One line with two states. The first button deletes nothing and only turns m_confirming on;
    // the rebuilt line then has the question with "Delete" and "Cancel", and either of these turns
    // it off again.
    if (!m_confirming) {
        resetRow->addWidget(new PanelButton(
            QStringLiteral("Reset history"), false, [this] { setConfirming(true); }, reset));
        // Held at the start of the control column, under the segments above it.
        resetRow->addStretch(1);
    } else {
        QLabel* question = text(
            QStringLiteral(
                "Delete everything recorded? Live traffic starts recording again immediately."),
            11.5, &TovrelTheme::textDim, QFont::Normal, reset);
        question->setWordWrap(true);
        resetRow->addWidget(question, 1);
        resetRow->addWidget(new PanelButton(
            QStringLiteral("Delete"), true,
            [this] {
                // The history is cleared before the question goes away. If the owner answers with
                // new inputs during this call, that rebuild still shows the question, and the one
                // queued by setConfirming() replaces it.
                if (m_callbacks.onReset) m_callbacks.onReset();
                setConfirming(false);
            },
            reset));
        resetRow->addWidget(new PanelButton(
            QStringLiteral("Cancel"), false, [this] { setConfirming(false); }, reset));
    }
    // Makes row() give the line all the width beside the caption, which the wrapped question
    // needs. Must come before the call to row().
    reset->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column.row(QStringLiteral("Data"), reset);

    // This test is what allows blockingSection() to dereference the status; without a filter
    // control the whole section is left out.
    if (m_inputs.filterStatus) blockingSection(column, m_inputs, m_callbacks, m_sections);

    column.section(QStringLiteral("About"));
    column.fact(QStringLiteral("Version"), QString::fromStdString(m_inputs.versionText));
    column.fact(QStringLiteral("Monitoring"), QString::fromStdString(m_inputs.monitoringLine));
    column.note(
        QStringLiteral("Tovrel makes no network connection of its own. The one exception "
                       "is Check for Updates, and only when you choose it."));
    column.note(QString::fromStdString(m_inputs.ipDataNote));
    column.finish();

    m_scroll->setWidget(m_sections);
    // Has to follow setWidget(), which turns the background filling on.
    m_sections->setAutoFillBackground(false);
    // A widget put into a scroll area that is already visible stays hidden until it is shown.
    m_sections->show();
    // Lays the sections out now instead of at the next event, so that their height is known before
    // the scroll position is restored.
    m_sections->layout()->activate();
    // The bar limits the value to its range: if the new sections are shorter and the maximum is
    // 220, an old offset of 300 ends at 220.
    m_scroll->verticalScrollBar()->setValue(offset);
}

void SettingsPanel::changeEvent(QEvent* event) {
    // The texts take their colours when they are made; a new theme makes them again, once per
    // turn of the event loop however many steps the theme's animation takes.
    if (event->type() == QEvent::PaletteChange && m_built && !m_rebuildQueued) {
        m_rebuildQueued = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before the rebuild, so a palette change that arrives during it can queue
            // another one.
            m_rebuildQueued = false;
            rebuild();
        });
    }
    QWidget::changeEvent(event);
}

void SettingsPanel::paintEvent(QPaintEvent*) {
    const TovrelTheme theme = tovrelThemeOf(this);
    QPainter p(this);
    p.fillRect(rect(), qColor(theme.surface));
    // The line is painted by the panel, beneath the footer's top pixel row. It stays visible
    // because the footer is a plain widget that fills no background of its own.
    if (const QWidget* footer = findChild<QWidget*>(QStringLiteral("settings-footer"))) {
        p.fillRect(QRect(0, footer->y(), width(), 1), qColor(theme.hairline));
    }
}

}  // namespace tovrel
