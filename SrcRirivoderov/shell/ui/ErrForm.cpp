// The update error dialog.
#include "SrcRirivoderov/shell/ui/ErrForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// These are the values handed to done() and returned by exec(). Abort equals QDialog::Rejected,
// the code that reject() and a close give, so all of these fall into HandleUpdateError's default
// branch.
enum Answer
{
    AnswerAbort = QDialog::Rejected, // also closing the dialog
    AnswerRetry = 2,
    AnswerIgnore = 3
};

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TUpdateErrorForm::TUpdateErrorForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("UpdateErrorForm"));
    setWindowTitle(Caption);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    top->setColumnStretch(1, 1);
    m_kind = new QLabel(this);
    m_kind->setObjectName(QStringLiteral("UpdateType"));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("ErrorMessage"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setTextFormat(Qt::PlainText);
    top->addWidget(boldLabel(QStringLiteral("Tipo Actualização :"), this), 0, 0,
                   Qt::AlignRight | Qt::AlignTop);
    top->addWidget(m_kind, 0, 1);
    top->addWidget(boldLabel(QStringLiteral("Mensagem Erro :"), this), 1, 0, Qt::AlignRight | Qt::AlignTop);
    top->addWidget(m_message, 1, 1);
    layout->addLayout(top);

    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("UpdateData"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("New Value"), QStringLiteral("Old Value")});
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_grid, 1);
    // Marks a line as edited when its new-value cell changes. It ignores changes made by fill()
    // itself (m_filling) and the old-value column; the row check covers rows with no Line entry.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling && item->column() == 0 && item->row() < m_lines.size())
            m_lines[item->row()].edited = true;
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_retry = new QPushButton(QStringLiteral("&Repetir"), this);
    m_retry->setObjectName(QStringLiteral("RetryButton"));
    m_ignore = new QPushButton(QStringLiteral("&Ignorar"), this);
    m_ignore->setObjectName(QStringLiteral("IgnoreButton"));
    m_abort = new QPushButton(QStringLiteral("&Abortar"), this);
    m_abort->setObjectName(QStringLiteral("AbortButton"));
    for (QPushButton* b : {m_retry, m_ignore, m_abort})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(m_retry, &QPushButton::clicked, this, [this] { done(AnswerRetry); });
    connect(m_ignore, &QPushButton::clicked, this, [this] { done(AnswerIgnore); });
    connect(m_abort, &QPushButton::clicked, this, [this] { done(AnswerAbort); });
    resize(520, 380);
}

QString TUpdateErrorForm::kindText() const
{
    return m_kind->text();
}

QString TUpdateErrorForm::messageText() const
{
    return m_message->text();
}

// Resets every widget from the error: both labels, one row per field with both values as text, the
// field names as row headers, and a fresh Line per row pointing at field i with edited cleared.
// m_filling is raised around this so that setItem does not mark rows.
void TUpdateErrorForm::fill(const UpdateError& error)
{
    m_filling = true;
    m_kind->setText(error.kindText());
    m_message->setText(error.message);
    m_grid->clearContents();
    m_grid->setRowCount(int(error.fields.size()));
    m_lines.clear();
    QStringList names;
    for (int i = 0; i < error.fields.size(); ++i) {
        const UpdateErrorField& f = error.fields.at(i);
        names << f.name;
        m_grid->setItem(i, 0, new QTableWidgetItem(updateValueText(f.newValue)));
        m_grid->setItem(i, 1, new QTableWidgetItem(updateValueText(f.oldValue)));
        m_lines.append(Line{i, false});
    }
    m_grid->setVerticalHeaderLabels(names);
    m_filling = false;
}

// The DataSet is not used. Only a Retry answer writes back: each row marked edited copies its
// new-value text into error.fields through setNewValue, with the field index bounds-checked. The
// other answers leave error untouched.
UpdateAction TUpdateErrorForm::HandleUpdateError(DataSet&, UpdateError& error)
{
    fill(error);
    // Retry holds the focus when the dialog opens, so pressing Space answers Retry.
    m_retry->setFocus();
    switch (exec()) {
    case AnswerRetry:
        for (int row = 0; row < m_lines.size(); ++row) {
            const Line& line = m_lines.at(row);
            if (line.edited && line.field >= 0 && line.field < error.fields.size())
                error.fields[line.field].setNewValue(m_grid->item(row, 0)->text());
        }
        return UpdateAction::Retry;
    case AnswerIgnore:
        return UpdateAction::Skip;
    default:
        return UpdateAction::Abort;
    }
}

// The dialog is made once, here, and every call of the returned handler reuses it. The QPointer
// turns null once the owner deletes it, and the handler then answers Abort. With no owner, the
// shared_ptr copies inside the handler own the dialog and delete it with the last copy.
UpdateErrorHandler makeUpdateErrorHandler(QWidget* owner)
{
    // The dialog belongs to its owner; without one the handler keeps it alive.
    std::shared_ptr<TUpdateErrorForm> kept;
    QPointer<TUpdateErrorForm> form = new TUpdateErrorForm(owner);
    if (!owner)
        kept.reset(form.data());
    return [form, kept](DataSet& dataSet, UpdateError& error) {
        if (!form)
            return UpdateAction::Abort;
        return form->HandleUpdateError(dataSet, error);
    };
}
