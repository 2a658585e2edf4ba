// The criteria options: one table of names, help texts and fields.
#include "cli/CriteriaOptions.h"

namespace {

// One row of the table: the option name without dashes, its default help text and the selection
// field that receives the typed value.
struct CriterionOption
{
    const char* name;
    const char* description;
    SelectionField field;
};

// add(), names() and apply() all walk this table in order, so the help lists options in this order
// and apply() leaves fields in this order.
const CriterionOption criterionOptions[] = {
    {"code-from", "Do Bem Nº (de).", SelectionField::CodigoFrom},
    {"code-to", "Do Bem Nº (até).", SelectionField::CodigoTo},
    {"official-from", "Código oficial (de).", SelectionField::CodOficFrom},
    {"official-to", "Código oficial (até).", SelectionField::CodOficTo},
    {"branch-from", "Sucursal (de).", SelectionField::SucursalFrom},
    {"branch-to", "Sucursal (até).", SelectionField::SucursalTo},
    {"supplier-from", "Fornecedor (de).", SelectionField::FornecFrom},
    {"supplier-to", "Fornecedor (até).", SelectionField::FornecTo},
    {"cost-centre-from", "Centro de custo (de).", SelectionField::CCustoFrom},
    {"cost-centre-to", "Centro de custo (até).", SelectionField::CCustoTo},
    {"start-from", "Início de utilização (de), DD/MM/AAAA.", SelectionField::IniUtilFrom},
    {"start-to", "Início de utilização (até), DD/MM/AAAA; 31/12 do ano de trabalho por omissão.",
     SelectionField::IniUtilTo},
    {"rate-from", "Taxa (de).", SelectionField::TaxaFrom},
    {"rate-to", "Taxa (até).", SelectionField::TaxaTo},
    {"account-from", "Conta de quebra (de).", SelectionField::QuebraFrom},
    {"account-to", "Conta de quebra (até).", SelectionField::QuebraTo},
    {"type", "Tipo de Ruvovovided: C, I ou A (ambos).", SelectionField::TipoImob},
    {"revaluable", "Reavaliáveis: S, N ou A.", SelectionField::Reavaliavel},
    {"state", "Estado: N (novos), U (usados) ou A.", SelectionField::Estado},
    {"fully-depreciated", "Totalmente reintegrados: S, N ou A (N por omissão).", SelectionField::TotReint},
    {"disposed", "Alienados: S, N ou A (N por omissão).", SelectionField::Alienado},
};

// The help of an option for a variant: the table's names the calculation run's defaults; the maps differ
// in the start-of-use end and the fully-depreciated flag.
QString descriptionOf(const CriterionOption& o, SelectionVariant variant)
{
    // Only the Map variant changes the help, and only for three fields; every other variant or
    // field keeps the table's text.
    if (variant == SelectionVariant::Map) {
        if (o.field == SelectionField::IniUtilTo)
            return QStringLiteral("Início de utilização (até), DD/MM/AAAA; a data de trabalho por omissão.");
        if (o.field == SelectionField::QuebraFrom)
            return QStringLiteral("Conta de quebra (de); 43 por omissão.");
        if (o.field == SelectionField::TotReint)
            return QStringLiteral("Totalmente reintegrados: S, N ou A (A por omissão).");
    }
    return QString::fromUtf8(o.description);
}

} // namespace

namespace CriteriaOptions {

// Each row whose field is not in without becomes an option taking one value; with without =
// {Alienado}, every option but --disposed is added.
void add(QCommandLineParser& parser, SelectionVariant variant, const QList<SelectionField>& without)
{
    for (const CriterionOption& o : criterionOptions)
        if (!without.contains(o.field))
            parser.addOption(
                {QString::fromLatin1(o.name), descriptionOf(o, variant), QStringLiteral("valor")});
}

// Same walk and same filter as add(), so for the same without the list names exactly the options
// add() registers.
QStringList names(const QList<SelectionField>& without)
{
    QStringList l;
    for (const CriterionOption& o : criterionOptions)
        if (!without.contains(o.field))
            l << QString::fromLatin1(o.name);
    return l;
}

Expected<void> apply(const QCommandLineParser& parser, AssetSelection& selection,
                     const QList<SelectionField>& without)
{
    for (const CriterionOption& o : criterionOptions) {
        const QString name = QString::fromLatin1(o.name);
        // Fields left out or not given on the command line are skipped, so they keep whatever the
        // selection already holds, such as defaults applied before this call.
        if (without.contains(o.field) || !parser.isSet(name))
            continue;
        // The first value a field refuses ends the call, and later options are not applied; when
        // the field gives no message, a generic one quoting the typed text is used.
        const AssetSelection::FieldCheck check = selection.leaveField(o.field, parser.value(name));
        if (!check.accepted)
            return unexpected(QStringLiteral("--") + name + QStringLiteral(": ") +
                              (check.message.isEmpty()
                                   ? QStringLiteral("valor inválido \"%1\".").arg(parser.value(name))
                                   : check.message));
    }
    // The whole criteria are checked together only after every given value has converted; all
    // faults are joined, one per line, into a single error.
    const QStringList faults = selection.validate();
    if (!faults.isEmpty())
        return unexpected(faults.join(QLatin1Char('\n')));
    return {};
}

} // namespace CriteriaOptions
