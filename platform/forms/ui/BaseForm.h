// The base of every form: colours, Enter as Tab, status bar, activation steps, field enter/leave handling.
#pragma once

#include "platform/data/Dialogs.h"
#include "platform/forms/FieldCheck.h"
#include "platform/forms/WidgetDialogs.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class DataSet;
class DataChoiceLink;
class DataFieldLink;
class LookupDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QVBoxLayout;
struct ChoiceSetup;
struct LookupSetup;

// What every form is given: where its messages go and the product tag of its status bar.
struct FormEnvironment
{
    Dialogs* dialogs = nullptr; // message boxes when null
    QString productTag;
};

// Which status panel shows field hints; the product tag takes the other one.
enum class HintPanel
{
    None,  // one panel: the product tag
    First, // panel 0 hints, panel 1 the product tag
    Second // panel 0 the product tag, panel 1 hints
};

// A field of the form: its editor, caption label, hint, kind, check and lookup.
struct FieldSetup
{
    QLabel* caption = nullptr;
    QString hint;
    FieldKind kind = FieldKind::Text;
    FieldCheck check;
    // The form's own step after conversion and check pass (the code field of a table form).
    std::function<LeaveStep(const QString& text)> onLeave;
};

// Contract:
// - The form sees every key first: Return and keypad Enter move the focus to the next control in tab
//   order (the last wraps to the first) and are discarded; Escape is discarded (forms close by their
//   button); Ins in a field with a lookup opens it.
// - Every activation runs the product tag and rightsCheck(); the first also openData(), EnableEvents() and
//   focusStart(). activationCount() counts them.
// - Field handlers run only between EnableEvents() and DisableEvents(). Entering a field paints its caption
//   light yellow and shows its hint; leaving it (the focus moving to another control of this form) paints
//   the caption light blue, clears the hint, converts the text (a conversion error goes to Dialogs::error),
//   rounds amounts, runs the check (a failure beeps and goes to Dialogs::information) and the field's own
//   step; on failure the focus goes back into the field and nothing is entered. Focus moving to another
//   window (a message box, a dialog) does not leave the field.
// - Nested focus moves made while a field is being left (a message box, the check moving the focus) are
//   not leaves of their own: only the field that was entered is ever checked.
class BaseForm : public QDialog
{
    Q_OBJECT
public:
    explicit BaseForm(const FormEnvironment& env, QWidget* parent = nullptr);
    ~BaseForm() override;

    Dialogs* dialogs() const { return m_dialogs; }
    int activationCount() const { return m_activations; }

    // The body of the form goes here, above the status bar.
    QVBoxLayout* body() const { return m_body; }

    // --- Status bar ---
    void setHintPanel(HintPanel panel);
    HintPanel hintPanel() const { return m_hintPanel; }
    QStatusBar* statusBar() const { return m_statusBar; }
    // Text of a status panel (0 or 1); empty when there is no such panel.
    QString statusText(int panel) const;
    // Writes a status panel (0 or 1) directly: a form's own messages, such as the item a pass is on.
    void setStatusText(int panel, const QString& text);
    QString hintText() const;
    // Shows a text in the hint panel (a form's own status messages); the next field entered replaces it.
    void showHint(const QString& text);
    void setProductTag(const QString& tag);

    // --- Fields ---
    // Registers an editor (a QLineEdit for conversions, rounding, flags and lookups).
    void addField(QWidget* editor, const FieldSetup& setup);
    // A data-aware line edit on a field of a data set: shows the current row's value, edits go to the edit
    // buffer. Returns the link (owned by the editor).
    DataFieldLink* bindField(QLineEdit* editor, DataSet* dataSet, const QString& field,
                             const FieldSetup& setup);
    // A drop-down list on a field of a data set, offering the values choices names; its check sees the
    // chosen text. Returns the link (owned by the editor).
    DataChoiceLink* bindChoice(QComboBox* editor, DataSet* dataSet, const QString& field,
                               const ChoiceSetup& choices, const FieldSetup& setup);
    // Ins or the field's menu entry "Localizar" opens the lookup; the key of its current row is copied
    // into the field when it closes.
    void setLookup(QLineEdit* editor, const LookupSetup& lookup);
    // Opens the field's lookup now (what Ins does).
    void openLookup(QLineEdit* editor);
    // The field's context menu: the editor's standard entries and, for a field with a lookup, "Localizar".
    QMenu* createFieldMenu(QLineEdit* editor);
    // Widgets that are not fields but have steps of their own when entered or left (a grid).
    void setEnterStep(QWidget* widget, std::function<void()> step);
    void setLeaveStep(QWidget* widget, std::function<LeaveStep()> step);

    // Attaches and detaches the field handlers.
    void EnableEvents();
    void DisableEvents();
    bool eventsEnabled() const { return m_eventsEnabled; }

    // Moves the focus without running the check of the field being left (the form's cancel).
    void focusWithoutChecks(QWidget* target);

protected:
    // Step 2 of every activation: show or hide buttons by the user's rights.
    virtual void rightsCheck() {}
    // Step 3 of the first activation: open the data sets. A failure is shown and the form closes.
    virtual Expected<void> openData() { return {}; }
    // Step 5 of the first activation: the grid of list forms, else the first field.
    virtual void focusStart();

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Field
    {
        QPointer<QWidget> editor;
        FieldSetup setup;
        DataFieldLink* link = nullptr;
        std::shared_ptr<LookupSetup> lookup;
    };

    void activate();
    void onFocusChanged(QWidget* old, QWidget* now);
    void enter(QWidget* w);
    LeaveStep leave(QWidget* w);
    LeaveStep leaveField(Field& field);
    void paintCaption(const Field& field, bool focused);
    Field* fieldOf(QWidget* w);
    bool handleKey(QWidget* target, QKeyEvent* key);

    WidgetDialogs m_widgetDialogs;
    Dialogs* m_dialogs;
    QString m_productTag;
    HintPanel m_hintPanel = HintPanel::Second;
    QVBoxLayout* m_body = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_panels[2] = {nullptr, nullptr};

    QList<Field> m_fields;
    QHash<QWidget*, std::function<void()>> m_enterSteps;
    QHash<QWidget*, std::function<LeaveStep()>> m_leaveSteps;

    int m_activations = 0;
    bool m_eventsEnabled = false;
    QPointer<QWidget> m_entered; // the control whose enter step ran last
    bool m_leaving = false;      // a leave step is running: nested focus moves are not leaves
    bool m_skipChecks = false;
    bool m_activating = false;
};
