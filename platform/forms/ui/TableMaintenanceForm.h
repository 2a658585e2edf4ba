// A table form: grid, code field and detail fields over one data set, run by the table-maintenance steps.
#pragma once

#include "platform/data/DataSetModel.h"
#include "platform/forms/StandardCaptions.h"
#include "platform/forms/TableMaintenance.h"
#include "platform/forms/ui/BaseForm.h"
#include "platform/forms/ui/DataChoiceLink.h"
#include "platform/forms/ui/LookupDialog.h"
#include "platform/report/LaidOutReport.h"

#include <QList>
#include <optional>

class DataGrid;
class DataNavigator;
class FormButtonBar;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// Which buttons the user's rights show; asked on every activation.
struct MaintenanceRights
{
    bool insert = true; // "&Inserir" and "&Cancelar"; without it the detail fields are disabled as well
    bool remove = true; // "&Eliminar"
    bool print = true;  // "Im&primir" (when the form has a report)
};

// A field below the grid, bound to a column of the current row.
struct DetailFieldSetup
{
    QString field;
    QString caption;
    QString hint;
    FieldKind kind = FieldKind::Text;
    FieldCheck check;
    int maxLength = 0;                 // 0: no limit
    QString note;                      // a label after the editor ("( 1...7)")
    std::optional<LookupSetup> lookup; // Ins or the field menu searches another table
    // A drop-down list of another data set's values instead of a line edit. The form opens that data set
    // when it is closed and closes it again when the form closes.
    std::optional<ChoiceSetup> choices;
};

// Everything a table form configures.
struct TableFormSetup
{
    QString title;
    TableMaintenanceSetup table;
    QString codeCaption = QStringLiteral("Código");
    QString codeHint;
    QList<DataSetModel::Column> gridColumns; // every field when empty
    QList<DetailFieldSetup> details;
    // The form's report, laid out for the preview; Imprimir is hidden without one.
    std::function<Expected<LaidOutReport>()> report;
    std::function<MaintenanceRights()> rights; // every button when not set
};

// Contract: the grid takes the focus on the first activation. Entering the grid applies the cache and reopens
// the data set; leaving it edits the current row (or goes on with the new row while inserting). Closing, by
// "&Terminar" or the window, detaches the field handlers, applies the cache and closes the data set.
class TableMaintenanceForm : public BaseForm
{
    Q_OBJECT
public:
    TableMaintenanceForm(const FormEnvironment& env, TableFormSetup setup, QWidget* parent = nullptr);

    TableMaintenance& maintenance() { return *m_maintenance; }
    DataGrid* grid() const { return m_grid; }
    DataNavigator* navigator() const { return m_navigator; }
    FormButtonBar* buttonBar() const { return m_buttons; }
    QToolButton* button(StandardButton which) const;
    QLineEdit* codeEdit() const { return m_codeEdit; }
    QLabel* codeCaption() const { return m_codeCaption; }
    // The editor and caption of a detail field, by column name; nullptr when there is none (detailEdit: or
    // when the field is a drop-down list, which detailChoice gives).
    QWidget* detailEditor(const QString& field) const;
    QLineEdit* detailEdit(const QString& field) const;
    QComboBox* detailChoice(const QString& field) const;
    QLabel* detailCaption(const QString& field) const;

    void done(int result) override;

protected:
    void rightsCheck() override;
    Expected<void> openData() override;
    void focusStart() override;

private:
    void pressInsert();
    void pressCancel();
    void pressDelete();
    void pressPrint();
    void showState();
    void fitColumns();
    void moveFocus(TableMaintenance::Focus focus);

    TableFormSetup m_setup;
    TableMaintenance* m_maintenance = nullptr;
    FormButtonBar* m_buttons = nullptr;
    DataNavigator* m_navigator = nullptr;
    DataGrid* m_grid = nullptr;
    QLabel* m_codeCaption = nullptr;
    QLineEdit* m_codeEdit = nullptr;
    QList<QLabel*> m_detailCaptions;
    QList<QWidget*> m_detailEditors;
    QList<DataSet*> m_openedChoices; // the choice lists this form opened
    MaintenanceRights m_rights;
    bool m_closed = false;
};
