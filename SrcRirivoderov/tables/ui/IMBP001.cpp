// The general parameters form: six fields over the row REGISTO = 1, the start year checked as text.
#include "SrcRirivoderov/tables/ui/IMBP001.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/tables/TableFieldChecks.h"
#include "platform/forms/ui/FormButtonBar.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// This is the key column of the single row the form edits; openData locates it, or creates it,
// with the value 1.
const QString Registo = QStringLiteral("REGISTO");

// The constructor builds one caption and editor from each entry. The entry drives the caption
// text, hint, field kind, maximum length and whether the editor stretches over the row.
struct FieldSpec
{
    const char* column;
    const char* caption;
    const char* hint;
    FieldKind kind;
    // maxLength also sizes the editor. When it is 0, no length limit is set and a narrow editor
    // gets a fixed width of 18 digits.
    int maxLength; // the column's width; 0 for a number
    bool wholeRow; // long texts take the whole row
};

// In tab order.
const FieldSpec Fields[] = {
    {"ANOARRANQUE", "Ano de Inicio : ", "Digite um Ano Válido a partir de (1900)", FieldKind::Text, 4, false},
    {"NIF", "N.I.F. : ", "Digite o Nº de Contribuinte da Empresa", FieldKind::Text, 12, false},
    {"ACTIVIDADE", "Actividade : ", "", FieldKind::Text, 70, true},
    {"CAE", "C.A.E. : ", "", FieldKind::Text, 6, false},
    {"PATHFOTO", "Local.Foto : ", "", FieldKind::Text, 60, true},
    {"DIFPERC", "% da diferença, para abate no último Ano de amortização : ", "", FieldKind::Number, 0,
     false},
};

} // namespace

// When no terminate callable is given, m_terminate falls back to QCoreApplication::exit(0).
// rightsCheck runs it when access is refused.
TIMBF001::TIMBF001(AppContext& ctx, Dialogs* dialogs, QWidget* parent, std::function<void()> terminate)
    : BaseForm(FormEnvironment{dialogs, ctx.session.productTag}, parent), m_ctx(ctx),
      m_terminate(terminate ? std::move(terminate) : [] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("TIMBF001"));
    setWindowTitle(QStringLiteral("Parâmetros Gerais"));
    setHintPanel(HintPanel::First);

    m_buttons = new FormButtonBar(this);
    m_buttons->setObjectName(QStringLiteral("ToolBar"));
    m_buttons->addButton(StandardButton::Close);
    body()->addWidget(m_buttons);

    DataSet* ds = &ctx.modules->tabelas.IMBPARGER;
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 8, 0, 0);
    grid->setHorizontalSpacing(8);
    // The width of '0' in the form's font is the unit for narrow editors. For example, NIF with 12
    // characters is capped at 16 digits wide and DIFPERC (length 0) at 18.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    int row = 0;
    for (const FieldSpec& spec : Fields) {
        const QString column = QString::fromLatin1(spec.column);
        auto* caption = new QLabel(QString::fromUtf8(spec.caption), this);
        auto* editor = new QLineEdit(this);
        editor->setObjectName(QStringLiteral("Edit") + column);
        caption->setBuddy(editor);
        if (spec.maxLength > 0)
            editor->setMaxLength(spec.maxLength);
        grid->addWidget(caption, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        if (spec.wholeRow) {
            // Wide editors sit in column 1, which is stretched below. Their minimum width is the
            // average character width times the column length, e.g. 70 for ACTIVIDADE.
            editor->setMinimumWidth(fontMetrics().averageCharWidth() * spec.maxLength);
            grid->addWidget(editor, row, 1);
        } else {
            editor->setMaximumWidth(digit * (spec.maxLength > 0 ? spec.maxLength + 4 : 18));
            grid->addWidget(editor, row, 1, Qt::AlignLeft);
        }
        FieldSetup setup;
        setup.caption = caption;
        setup.hint = QString::fromUtf8(spec.hint);
        setup.kind = spec.kind;
        // Only the start year gets a check; every other field is bound without one.
        if (column == QLatin1String("ANOARRANQUE"))
            setup.check = checkFrom(&TableFieldChecks::startYear);
        bindField(editor, ds, column, setup);
        // Each editor is chained after the previous one, so the tab order follows the order of
        // Fields.
        if (!m_fields.isEmpty())
            setTabOrder(m_fields.last().editor, editor);
        m_fields.append(Field{column, caption, editor});
        ++row;
    }
    grid->setColumnStretch(1, 1);
    body()->addLayout(grid);
    body()->addStretch(1);

    connect(closeButton(), &QToolButton::clicked, this, &QDialog::close);
    resize(sizeHint().expandedTo(QSize(720, 0)));
}

// The column name is matched case-insensitively, so "nif" finds NIF. An unknown name gives
// nullptr.
QLineEdit* TIMBF001::edit(const QString& field) const
{
    for (const Field& f : m_fields) {
        if (f.column.compare(field, Qt::CaseInsensitive) == 0)
            return f.editor;
    }
    return nullptr;
}

QLabel* TIMBF001::caption(const QString& field) const
{
    // This uses the same case-insensitive lookup as edit(), returning the label instead of the
    // editor.
    for (const Field& f : m_fields) {
        if (f.column.compare(field, Qt::CaseInsensitive) == 0)
            return f.caption;
    }
    return nullptr;
}

QToolButton* TIMBF001::closeButton() const
{
    return m_buttons->button(StandardButton::Close);
}

void TIMBF001::rightsCheck()
{
    // Once access is refused, later activations return at once, so the refusal is queued only one
    // time.
    if (m_refused)
        return;
    // The rights are read again on every activation, from APLICACAODET for the current session,
    // under the form name TIMBF001.
    m_rights = AccessRights::fromDataSet(m_ctx.modules->empresas.APLICACAODET, m_ctx.session)
                   .formRights(QStringLiteral("TIMBF001"));
    if (!m_rights.terminate)
        return;
    // No access: the form goes and the application ends, without a message.
    m_refused = true;
    // singleShot(0) defers the reject and the terminate call to the event loop, so they run after
    // the current activation handling has returned.
    QTimer::singleShot(0, this, [this] {
        reject();
        m_terminate();
    });
}

Expected<void> TIMBF001::openData()
{
    // m_rights comes from the last rightsCheck. Without the insert right, the data set is never
    // opened and m_dataOpen stays false, so done() writes nothing.
    if (m_refused || !m_rights.inserir) {
        // Nothing is read: the fields stay empty and nothing can be changed.
        for (const Field& f : m_fields)
            f.editor->setEnabled(false);
        return {};
    }
    DataSet& ds = m_ctx.modules->tabelas.IMBPARGER;
    if (Expected<void> opened = ds.open(); !opened)
        return opened;
    // This is set only after a successful open, so done() knows it must post and close the data
    // set.
    m_dataOpen = true;
    // When REGISTO = 1 is missing, append, set key, post and applyUpdates run in turn, each only
    // if the step before it succeeded.
    if (!ds.locate({{Registo, 1}})) {
        // First use: the row exists before the user types anything.
        Expected<void> created = ds.append();
        if (created)
            created = ds.setValue(Registo, 1);
        if (created)
            created = ds.post();
        if (created)
            created = ds.applyUpdates();
        // On any failure the pending changes are cancelled, the data set is closed and m_dataOpen
        // is cleared, so done() will not try to write. The error goes back to the caller.
        if (!created) {
            ds.cancelUpdates();
            ds.close();
            m_dataOpen = false;
            return created;
        }
    }
    // The row is left in edit state so that values typed into the bound editors go into it.
    return ds.edit();
}

void TIMBF001::focusStart()
{
    // Focus is set only when the editor exists and is enabled; it is disabled without the insert
    // right.
    if (QLineEdit* activity = edit(QStringLiteral("ACTIVIDADE")); activity && activity->isEnabled())
        activity->setFocus(Qt::OtherFocusReason);
}

void TIMBF001::done(int result)
{
    // m_closed makes the write run once even if done() is called again, while BaseForm::done still
    // runs on every call.
    if (!m_closed) {
        m_closed = true;
        DisableEvents();
        if (m_dataOpen) {
            DataSet& ds = m_ctx.modules->tabelas.IMBPARGER;
            // A data set that has left edit state is put back into it, so post always writes the
            // row, even when nothing changed.
            Expected<void> written = ds.isEditing() ? Expected<void>() : ds.edit();
            if (written)
                written = ds.post();
            if (written)
                written = ds.applyUpdates();
            // A failed write is only shown as a message; the data set is closed and the form
            // closes either way.
            if (!written)
                dialogs()->error(written.error());
            ds.close();
            m_dataOpen = false;
        }
    }
    BaseForm::done(result);
}
