// The window of the refused rows of an asset register's import: a grid of file, line, column, value and
// message, and a button that saves the grid as a spreadsheet.
#pragma once

#include "SrcRirivoderov/assets/AssetImport.h"

#include <QDialog>
#include <functional>

class Dialogs;
class QTableWidget;
class QPushButton;

class ImportReportWindow : public QDialog
{
    Q_OBJECT
public:
    // Asks where to save the report; empty: not saved.
    using SavePicker = std::function<QString(QWidget* parent)>;

    ImportReportWindow(const QList<ImportRefusal>& refusals, const QString& companyName, Dialogs* dialogs,
                       SavePicker save, QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
    QPushButton* saveButton() const { return m_save; }
    // Writes the report to path (.xlsx): the company, the import's title and the count as headings.
    Expected<void> saveTo(const QString& path) const;

private:
    void save();

    QList<ImportRefusal> m_refusals;
    QString m_companyName;
    Dialogs* m_dialogs;
    SavePicker m_picker;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_save = nullptr;
};
