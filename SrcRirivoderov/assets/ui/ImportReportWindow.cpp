// The import's report window.
#include "SrcRirivoderov/assets/ui/ImportReportWindow.h"

#include "platform/data/Dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The refusals are kept as a member because the spreadsheet is written from them later, not from
// the grid's cells.
ImportReportWindow::ImportReportWindow(const QList<ImportRefusal>& refusals, const QString& companyName,
                                       Dialogs* dialogs, SavePicker save, QWidget* parent)
    : QDialog(parent), m_refusals(refusals), m_companyName(companyName), m_dialogs(dialogs),
      m_picker(std::move(save))
{
    setObjectName(QStringLiteral("ImportReportWindow"));
    setWindowTitle(QStringLiteral("Importação de Bens - Linhas Recusadas"));
    auto* layout = new QVBoxLayout(this);
    auto* count =
        new QLabel(QStringLiteral("%1 valor(es) recusado(s): nada foi gravado.").arg(refusals.size()), this);
    count->setObjectName(QStringLiteral("Count"));
    layout->addWidget(count);

    // One grid row per refusal and one column per report title; each row's cells come from
    // reportRow, so the grid and the saved report share the same texts.
    const QStringList titles = AssetImport::reportTitles();
    m_grid = new QTableWidget(int(refusals.size()), int(titles.size()), this);
    m_grid->setObjectName(QStringLiteral("Recusas"));
    m_grid->setHorizontalHeaderLabels(titles);
    // The grid is read-only and selects whole rows.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    for (int r = 0; r < refusals.size(); ++r) {
        const QStringList row = AssetImport::reportRow(refusals.at(r));
        for (int c = 0; c < row.size(); ++c) {
            auto* item = new QTableWidgetItem(row.at(c));
            // The second column's cells are right-aligned.
            if (c == 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    // Columns are first sized to their contents, then the last one takes whatever width is left.
    m_grid->resizeColumnsToContents();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_save = new QPushButton(QStringLiteral("&Guardar Folha de Cálculo"), this);
    m_save->setObjectName(QStringLiteral("BotGuardar"));
    auto* close = new QPushButton(QStringLiteral("&Fechar"), this);
    close->setObjectName(QStringLiteral("BotFechar"));
    buttons->addWidget(m_save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The save button asks the picker; the close button only accepts, since nothing was written
    // that could be kept or undone.
    connect(m_save, &QPushButton::clicked, this, &ImportReportWindow::save);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(900, 420);
}

Expected<void> ImportReportWindow::saveTo(const QString& path) const
{
    // The company name passed at construction goes into the report along with the refusals.
    return AssetImport::saveReport(m_refusals, m_companyName, path);
}

void ImportReportWindow::save()
{
    // With no picker, or a picker that returns an empty path, nothing is saved and no message is
    // shown.
    const QString path = m_picker ? m_picker(this) : QString();
    if (path.isEmpty())
        return;
    // A failed save is reported through the dialogs object; the window stays open.
    if (const Expected<void> saved = saveTo(path); !saved)
        m_dialogs->error(saved.error());
}
