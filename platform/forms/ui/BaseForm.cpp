// The base of every form.
#include "platform/forms/ui/BaseForm.h"

#include "platform/base/FieldText.h"
#include "platform/forms/FormColors.h"
#include "platform/forms/ui/DataChoiceLink.h"
#include "platform/forms/ui/DataFieldLink.h"
#include "platform/forms/ui/LookupDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Upper-cases what is typed into a flag field.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Never rejects input: whatever is typed is rewritten through FieldText::flagText and accepted
    // as it stands.
    State validate(QString& input, int&) const override
    {
        input = FieldText::flagText(input);
        return Acceptable;
    }
};

// setAutoFillBackground is needed as well, or the palette's Window colour is not painted behind a
// child widget such as a caption label.
void paintBackground(QWidget* w, const QColor& color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

// m_widgetDialogs is declared before m_dialogs, so it is already built when m_dialogs falls back
// to its address because env.dialogs is null.
BaseForm::BaseForm(const FormEnvironment& env, QWidget* parent)
    : QDialog(parent), m_widgetDialogs(this), m_dialogs(env.dialogs ? env.dialogs : &m_widgetDialogs),
      m_productTag(env.productTag)
{
    paintBackground(this, FormColors::background());
    // The outer layout has no margins, so the status bar runs to the window's edges; the body
    // keeps 6-pixel margins and stretch 1, so it takes any extra height.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(6, 6, 6, 6);
    outer->addLayout(m_body, 1);
    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(m_statusBar);
        // The names StatusPanel0 and StatusPanel1 let each panel be found by object name.
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        m_statusBar->addWidget(m_panels[i]);
    }
    outer->addWidget(m_statusBar);
    // Re-adds the panels with their stretches and writes the product tag into its panel.
    setHintPanel(HintPanel::Second);

    // An application-wide filter sees key presses for every widget before the widget does;
    // handleKey is reached only for widgets of this window.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &BaseForm::onFocusChanged);
}

BaseForm::~BaseForm()
{
    // Both hookups must be undone here, or qApp would keep calling into a destroyed form.
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Status bar

void BaseForm::setHintPanel(HintPanel panel)
{
    m_hintPanel = panel;
    // The hints, whose texts are long and change, take the bar's free width; the product tag its own. The
    // panels are added again, in their order, with their stretches.
    const int hint = panel == HintPanel::First ? 0 : 1;
    for (int i = 0; i < 2; ++i)
        m_statusBar->removeWidget(m_panels[i]);
    for (int i = 0; i < 2; ++i) {
        // Example: Second gives hint = 1, so panel 0 (the tag) gets stretch 0 and panel 1 stretch
        // 1; under None both get 1, but panel 1 is hidden, so panel 0 takes the width.
        m_statusBar->addWidget(m_panels[i], panel == HintPanel::None || i == hint ? 1 : 0);
        m_panels[i]->show();
    }
    m_panels[1]->setVisible(panel != HintPanel::None);
    // Any old hint or status text is dropped; only the product tag is written back.
    for (QLabel* p : m_panels)
        p->clear();
    setProductTag(m_productTag);
}

void BaseForm::setProductTag(const QString& tag)
{
    m_productTag = tag;
    // Only under First does the tag go to panel 1; None and Second both put it in panel 0.
    m_panels[m_hintPanel == HintPanel::First ? 1 : 0]->setText(tag);
}

QString BaseForm::statusText(int panel) const
{
    // Under None, panel 1 reads as empty even if setStatusText wrote into it.
    if (panel < 0 || panel > 1 || (panel == 1 && m_hintPanel == HintPanel::None))
        return {};
    return m_panels[panel]->text();
}

QString BaseForm::hintText() const
{
    switch (m_hintPanel) {
    case HintPanel::None:
        return {};
    case HintPanel::First:
        return m_panels[0]->text();
    case HintPanel::Second:
        return m_panels[1]->text();
    }
    return {};
}

void BaseForm::setStatusText(int panel, const QString& text)
{
    // Unlike statusText, this writes panel 1 even when it is hidden.
    if (panel >= 0 && panel < 2 && m_panels[panel])
        m_panels[panel]->setText(text);
}

void BaseForm::showHint(const QString& text)
{
    // Under None there is no hint panel, so the text is dropped.
    if (m_hintPanel == HintPanel::First)
        m_panels[0]->setText(text);
    else if (m_hintPanel == HintPanel::Second)
        m_panels[1]->setText(text);
}

// ---------------------------------------------------------------------------------------------------
// Fields

void BaseForm::addField(QWidget* editor, const FieldSetup& setup)
{
    Field f;
    f.editor = editor;
    f.setup = setup;
    // The caption is painted in the form's colour at once, so it matches before it is first
    // focused.
    if (setup.caption)
        paintBackground(setup.caption, FormColors::background());
    // Only line edits get per-kind setup; any other editor is just registered.
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        switch (setup.kind) {
        case FieldKind::Flag:
            // Flag: one character, upper-cased as typed.
            edit->setMaxLength(1);
            edit->setValidator(new UpperCaseValidator(edit));
            break;
        case FieldKind::UpperText:
            edit->setValidator(new UpperCaseValidator(edit));
            break;
        case FieldKind::Number:
        case FieldKind::WholeNumber:
        case FieldKind::Amount:
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            break;
        case FieldKind::Text:
            break;
        }
    }
    // Registration order is the order focusStart searches.
    m_fields.append(f);
}

DataFieldLink* BaseForm::bindField(QLineEdit* editor, DataSet* dataSet, const QString& field,
                                   const FieldSetup& setup)
{
    addField(editor, setup);
    auto* link = new DataFieldLink(editor, dataSet, field, setup.kind);
    // The link goes on the Field that addField has just appended, so leaveField can commit through
    // it; the link is parented to the editor.
    m_fields.last().link = link;
    return link;
}

DataChoiceLink* BaseForm::bindChoice(QComboBox* editor, DataSet* dataSet, const QString& field,
                                     const ChoiceSetup& choices, const FieldSetup& setup)
{
    addField(editor, setup);
    // No link is stored on the Field, so leaveField has nothing to commit for a drop-down; the
    // choice link writes into the data set as soon as an entry is chosen.
    return new DataChoiceLink(editor, dataSet, field, choices);
}

BaseForm::Field* BaseForm::fieldOf(QWidget* w)
{
    // Linear search; the first match wins, and entries whose editor has been destroyed never
    // match.
    for (Field& f : m_fields) {
        if (f.editor && f.editor == w)
            return &f;
    }
    return nullptr;
}

void BaseForm::setLookup(QLineEdit* editor, const LookupSetup& lookup)
{
    Field* f = fieldOf(editor);
    // An editor not yet registered becomes a plain Text field with no caption, hint or check.
    if (!f) {
        addField(editor, FieldSetup{});
        f = &m_fields.last();
    }
    // Held by shared_ptr, so openLookup can keep the setup alive while the dialog runs.
    f->lookup = std::make_shared<LookupSetup>(lookup);
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor, &QWidget::customContextMenuRequested, this, [this, editor](const QPoint& pos) {
        QMenu* menu = createFieldMenu(editor);
        menu->exec(editor->mapToGlobal(pos));
        // The menu is owned by this handler and deleted once exec returns.
        delete menu;
    });
}

QMenu* BaseForm::createFieldMenu(QLineEdit* editor)
{
    // The standard menu is a new object owned by the caller.
    QMenu* menu = editor->createStandardContextMenu();
    const Field* f = fieldOf(editor);
    if (f && f->lookup) {
        menu->addSeparator();
        QAction* find = menu->addAction(LookupDialog::caption());
        find->setObjectName(QStringLiteral("LookupAction"));
        connect(find, &QAction::triggered, this, [this, editor] { openLookup(editor); });
    }
    return menu;
}

void BaseForm::openLookup(QLineEdit* editor)
{
    Field* f = fieldOf(editor);
    // Without a registered lookup that names a data set, nothing happens.
    if (!f || !f->lookup || !f->lookup->dataSet)
        return;
    const std::shared_ptr<LookupSetup> lookup = f->lookup; // the field list may change while it is open
    // The data set is opened before the dialog is shown; if opening fails, the error is shown and
    // no dialog opens.
    if (!lookup->dataSet->isOpen()) {
        if (Expected<void> opened = lookup->dataSet->open(); !opened) {
            m_dialogs->error(opened.error());
            return;
        }
    }
    // The QPointer notices if the editor is destroyed while the modal dialog runs; returning then
    // avoids touching a deleted widget.
    QPointer<QLineEdit> target = editor;
    {
        LookupDialog dialog(*lookup, this);
        dialog.exec();
        if (!target)
            return;
        // Confirmed or not, the key of the row the search window ended on goes into the field.
        editor->setText(dialog.keyText());
    }
    // Brings the form back to being the active window once the dialog is gone.
    activateWindow();
    // The field is looked up again because f may point into a list that changed while the dialog
    // was open; textTyped marks the text as typed and commits the new key to the data set.
    if (Field* again = fieldOf(editor); again && again->link)
        again->link->textTyped();
    // Focus going to the dialog's window did not leave the field, so m_entered is still this
    // editor, and refocusing it runs no leave check and no new enter.
    editor->setFocus(Qt::OtherFocusReason);
}

void BaseForm::setEnterStep(QWidget* widget, std::function<void()> step)
{
    // QHash::insert replaces any earlier step for the same widget.
    m_enterSteps.insert(widget, std::move(step));
}

void BaseForm::setLeaveStep(QWidget* widget, std::function<LeaveStep()> step)
{
    m_leaveSteps.insert(widget, std::move(step));
}

void BaseForm::paintCaption(const Field& field, bool focused)
{
    if (field.setup.caption)
        paintBackground(field.setup.caption,
                        focused ? FormColors::focusedCaption() : FormColors::background());
}

void BaseForm::EnableEvents()
{
    // m_entered is reset so that the focused control is entered afresh, even if it was entered
    // before events were disabled.
    m_eventsEnabled = true;
    m_entered = nullptr;
    // The control that already has the focus is entered now.
    if (QWidget* w = QApplication::focusWidget(); w && w->window() == this && isActiveWindow())
        enter(w);
}

void BaseForm::DisableEvents()
{
    m_eventsEnabled = false;
    if (m_entered) {
        // Leaves no caption painted as focused while the handlers are detached.
        if (Field* f = fieldOf(m_entered))
            paintCaption(*f, false);
    }
    showHint(QString());
    m_entered = nullptr;
}

void BaseForm::focusWithoutChecks(QWidget* target)
{
    // The flag is set only while setFocus runs, so only a leave that happens inside that call
    // returns Proceed (after repainting the caption and clearing the hint); a focus change
    // delivered later is checked as usual.
    m_skipChecks = true;
    target->setFocus(Qt::OtherFocusReason);
    m_skipChecks = false;
}

// ---------------------------------------------------------------------------------------------------
// Focus

void BaseForm::onFocusChanged(QWidget*, QWidget* now)
{
    // Focus in another window (a message box, a dialog) or nowhere does not leave the field.
    if (!m_eventsEnabled || m_leaving || !now || now->window() != this)
        return;
    // Refocusing the control already entered, for example on returning from another window, is not
    // a new enter.
    if (now == m_entered)
        return;
    // If the entered control has been destroyed, left is null, no leave runs and now is simply
    // entered.
    if (QPointer<QWidget> left = m_entered) {
        m_entered = nullptr;
        // Set before the leave step, so focus moves made by its message boxes or by the step are
        // ignored by the early return above.
        m_leaving = true;
        const LeaveStep step = leave(left);
        // The setFocus here runs while m_leaving is still true, so it is ignored; enter then
        // repaints the caption and restores the hint of the field kept.
        if (step == LeaveStep::Stay && left) {
            left->setFocus(Qt::OtherFocusReason);
            m_leaving = false;
            enter(left);
            return;
        }
        m_leaving = false;
        // Whatever has the focus now (where the user went, or where the step moved it) is entered.
        now = QApplication::focusWidget();
        if (!now || now->window() != this)
            return;
    }
    enter(now);
}

void BaseForm::enter(QWidget* w)
{
    m_entered = w;
    // A widget can be both a field and have an enter step; the field's caption and hint come
    // first, then the step.
    if (Field* f = fieldOf(w)) {
        paintCaption(*f, true);
        showHint(f->setup.hint);
    }
    if (auto it = m_enterSteps.constFind(w); it != m_enterSteps.cend())
        it.value()();
}

LeaveStep BaseForm::leave(QWidget* w)
{
    // A registered field's leave never consults m_leaveSteps.
    if (Field* f = fieldOf(w))
        return leaveField(*f);
    if (auto it = m_leaveSteps.constFind(w); it != m_leaveSteps.cend())
        return it.value()();
    return LeaveStep::Proceed;
}

LeaveStep BaseForm::leaveField(Field& field)
{
    // Caption and hint are reset even when checks are skipped or fail.
    paintCaption(field, false);
    showHint(QString());
    if (m_skipChecks)
        return LeaveStep::Proceed;
    // The text checked is a line edit's text or a drop-down's current text; for any other editor
    // it is empty.
    auto* edit = qobject_cast<QLineEdit*>(field.editor.data());
    QString text = edit ? edit->text() : QString();
    if (auto* choice = qobject_cast<QComboBox*>(field.editor.data()))
        text = choice->currentText();
    const FieldKind kind = field.setup.kind;
    // Converts only to validate, for example a number with stray letters; the value itself is
    // written by the link's commit.
    if (kind == FieldKind::Number || kind == FieldKind::WholeNumber) {
        if (Expected<QVariant> v = DataFieldLink::valueOf(text, kind); !v) {
            m_dialogs->error(v.error());
            return LeaveStep::Stay;
        }
    } else if (kind == FieldKind::Amount) {
        const Expected<QString> rounded = FieldText::roundAmountText(text);
        if (!rounded) {
            m_dialogs->error(rounded.error());
            return LeaveStep::Stay;
        }
        // When rounding changes the text, the editor shows the rounded text and the link commits
        // it, so the data set holds the rounded value and the check sees it.
        if (*rounded != text && edit) {
            text = *rounded;
            edit->setText(text);
            if (field.link)
                field.link->textTyped();
        }
    }
    // commit writes only if the text was typed since the last refresh; a failed edit or write
    // keeps the focus in the field.
    if (field.link) {
        if (Expected<void> written = field.link->commit(); !written) {
            m_dialogs->error(written.error());
            return LeaveStep::Stay;
        }
    }
    if (field.setup.check) {
        // A check failure beeps and is shown as information, not as an error.
        if (Expected<void> checked = field.setup.check(text); !checked) {
            m_dialogs->beep();
            m_dialogs->information(checked.error());
            return LeaveStep::Stay;
        }
    }
    if (field.setup.onLeave)
        return field.setup.onLeave(text);
    return LeaveStep::Proceed;
}

// ---------------------------------------------------------------------------------------------------
// Activation and keys

void BaseForm::focusStart()
{
    // Fields are searched in registration order; a field whose window is not yet shown fails
    // isVisible and is skipped.
    for (const Field& f : m_fields) {
        if (f.editor && f.editor->isEnabled() && f.editor->isVisible()) {
            f.editor->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // With no such field, Qt's tab chain chooses the control.
    focusNextPrevChild(true);
}

void BaseForm::activate()
{
    // openData's error box takes the activation away, and coming back raises WindowActivate again;
    // this guard stops that nested activation.
    if (m_activating)
        return;
    m_activating = true;
    // The count rises before the steps, so only the first activation sees 1, even when it fails.
    ++m_activations;
    setProductTag(m_productTag);
    rightsCheck();
    if (m_activations == 1) {
        if (Expected<void> opened = openData(); !opened) {
            m_dialogs->error(opened.error());
            m_activating = false;
            // m_activating is cleared before reject closes the form; EnableEvents is never called
            // on this path.
            reject();
            return;
        }
        EnableEvents();
        focusStart();
    }
    m_activating = false;
}

bool BaseForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        const bool handled = QDialog::event(event);
        // QDialog handles the event first, so the window is active when EnableEvents tests
        // isActiveWindow.
        activate();
        return handled;
    }
    return QDialog::event(event);
}

bool BaseForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // Returning true consumes the key before the widget sees it.
        if (w->window() == this && handleKey(w, static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool BaseForm::handleKey(QWidget* target, QKeyEvent* key)
{
    // The keypad modifier is dropped, so keypad Enter counts as plain Enter.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods != Qt::NoModifier)
            return false;
        // Enter behaves like Tab: the next control in tab order, the last wrapping to the first.
        focusNextPrevChild(true);
        return true;
    case Qt::Key_Escape:
        // Plain Escape is swallowed, so QDialog never closes the form on it; Escape with modifiers
        // passes through.
        return mods == Qt::NoModifier;
    case Qt::Key_Insert:
        // Ins opens the lookup only in a line edit that has one; otherwise the key goes on to the
        // widget.
        if (auto* edit = qobject_cast<QLineEdit*>(target); edit && mods == Qt::NoModifier) {
            const Field* f = fieldOf(edit);
            if (f && f->lookup) {
                openLookup(edit);
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}
