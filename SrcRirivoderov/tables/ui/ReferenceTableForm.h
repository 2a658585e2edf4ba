// What the four reference-table forms share: a table form on the session, its rights family A and its report.
#pragma once

#include "SrcRirivoderov/reports/CatalogueEntry.h"
#include "platform/forms/ui/TableMaintenanceForm.h"

class AppContext;
class Dialogs;

// Contract: the form works on a data set of the session's TDTTABELAS module, whose update-error handler
// answers the writes the database refuses. On every activation it asks the rights of its form name (family A:
// only "S" grants) and shows "&Inserir" and "&Cancelar" (and enables the fields), "&Eliminar" and "Im&primir"
// accordingly. "Im&primir" previews the report print lays out from the session.
class ReferenceTableForm : public TableMaintenanceForm
{
    Q_OBJECT
public:
    ReferenceTableForm(AppContext& ctx, Dialogs* dialogs, const QString& formName, TableFormSetup setup,
                       ReportBuild print, QWidget* parent = nullptr);

    AppContext& context() const { return m_ctx; }

    // A grid column showing a value as the field of that kind shows it ("12,50" for an amount).
    static DataSetModel::Column column(const QString& field, const QString& title, FieldKind kind);

private:
    AppContext& m_ctx;
};
