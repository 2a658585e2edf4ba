// The reference-table forms' common set-up.
#include "SrcRirivoderov/tables/ui/ReferenceTableForm.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/shell/AccessRights.h"
#include "platform/forms/ui/DataFieldLink.h"

namespace {

// The rights callable captures ctx by reference and formName by copy, and reads the rights anew on
// each call. Only the inserir, eliminar and imprimir rights are passed on.
TableFormSetup withSession(AppContext& ctx, const QString& formName, TableFormSetup setup, ReportBuild print)
{
    setup.rights = [&ctx, formName] {
        const FormRights r =
            AccessRights::fromDataSet(ctx.modules->empresas.APLICACAODET, ctx.session).formRights(formName);
        return MaintenanceRights{r.inserir, r.eliminar, r.imprimir};
    };
    // print is moved into the closure and called with ctx whenever the report is wanted, so ctx
    // must outlive the form.
    setup.report = [&ctx, print = std::move(print)] { return print(ctx); };
    return setup;
}

} // namespace

ReferenceTableForm::ReferenceTableForm(AppContext& ctx, Dialogs* dialogs, const QString& formName,
                                       TableFormSetup setup, ReportBuild print, QWidget* parent)
    : TableMaintenanceForm(FormEnvironment{dialogs, ctx.session.productTag},
                           withSession(ctx, formName, std::move(setup), std::move(print)), parent),
      m_ctx(ctx)
{
    setObjectName(formName);
}

DataSetModel::Column ReferenceTableForm::column(const QString& field, const QString& title, FieldKind kind)
{
    DataSetModel::Column c{field, title};
    // Only non-Text columns get a formatter; a Text column shows the value as the model gives it.
    if (kind != FieldKind::Text)
        c.format = [kind](const QVariant& v) { return DataFieldLink::textOf(v, kind); };
    return c;
}
