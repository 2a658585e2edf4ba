// Access rights: programs table, look-up of the user's rows and the per-family form checks.
#include "SrcRirivoderov/shell/AccessRights.h"

#include "SrcRirivoderov/data/UserRightsGateway.h"

// Built once on first call and returned by reference, so the list and references into it last for
// the program's life. Each entry pairs the chapter and program keys that find() matches against
// the rights rows with a menu caption, a form name and the family that formRights() reads the row
// by. formRights(form) scans this list front to back and takes the first entry whose form matches.
const QList<GuardedProgram>& AccessRights::programs()
{
    using F = RightsFamily;
    static const QList<GuardedProgram> list{
        {"Tabelas", "Parametros Gerais", "&A - Parametros Gerais", "TIMBF001", F::B},
        {"Tabelas", "Taxas", "&B - Taxas", "TIMBF002", F::A},
        {"Tabelas", "Codigos Oficiais", "&C - Códigos Oficiais", "TIMBF003", F::A},
        {"Tabelas", "Sucursais", "&D - Sucursais", "TIMBF004", F::A},
        {"Tabelas", "Normativos Legais", "&E - Normativos Legais", "TIMBF005", F::A},
        {"Fichas do Ruvovovided", "Abertura de Bens", "&A - Abertura de Bens", "TIMBF021", F::A},
        {"Fichas do Ruvovovided", "Consulta de Bens", "&B - Consulta de Bens", "TIMBF022", F::C},
        {"Fichas do Ruvovovided", "Listagem de Bens", "&C - Listagem de Bens", "TIMBF023", F::B},
        {"Process/Relatorios", "Calculo de Amortizacoes", "&A - Cálculo e Simulação de Amortizações",
         "TIMBF031", F::D},
        {"Process/Relatorios", "Mapa de Reintegracoes", "&B - Mapa de Reintegrações", "TIMBF032", F::B},
        {"Process/Relatorios", "Mapa de Aquisicoes", "&C - Mapa de Aquisições", "TIMBF033", F::B},
        {"Process/Relatorios", "Mapa de Reavaliacoes", "&D - Mapa de Reavaliações", "TIMBF034", F::B},
        {"Process/Relatorios", "Mapa de Alienacoes", "&E - Mapa de Alienações", "TIMBF035", F::B},
        {"Mapas Legais", "32.1", "32.1 - Corpóreo", "TIMBF044", F::B},
        {"Mapas Legais", "32.2", "32.1 - Incorpóreo", "TIMBF045", F::B},
        {"Mapas Legais", "33.6", "33.6", "TIMBF046", F::B},
        {"Mapas Legais", "33.15", "33.15", "TIMBF041", F::B},
        {"Mapas Legais", "33.17", "33.17", "TIMBF042", F::B},
        {"Mapas Legais", "33.18", "33.18", "TIMBF043", F::B},
        {"Mapas Legais", "Modelo 32", "Modelo 32 (DR 25/2009)", "TIMBF047", F::B},
    };
    return list;
}

// fromDataSet and load each pass their own column reader, so one column list serves both a data
// set row and a gateway row. Values are kept exactly as stored, with no trimming or case change,
// so a stored "s" does not count as "S".
AccessRights::Row AccessRights::rowOf(const std::function<QString(const char*)>& text)
{
    return Row{text("CAPITULO"), text("PROGRAMA"),
               AccessRight{text("ACEDER"), text("INSERIR"), text("ALTERAR"), text("ELIMINAR"),
                           text("IMPORTAR"), text("IMPRIMIR"), text("ARQUIVAR"), text("MAIL"),
                           text("SCANNER")}};
}

AccessRights AccessRights::fromDataSet(const DataSet& det, const SessionContext& session)
{
    AccessRights r;
    // The filter is applied here: a row is kept only when APLICACAO, UTIL and EMPNRO all equal the
    // session's values, compared exactly. Kept rows stay in data set order.
    for (int row = 0; row < det.rowCount(); ++row) {
        auto text = [&](const char* field) { return det.value(row, QLatin1String(field)).toString(); };
        if (text("APLICACAO") != SessionContext::ApplicationName || text("UTIL") != session.userCode ||
            det.value(row, QStringLiteral("EMPNRO")).toInt() != session.companyNumber)
            continue;
        r.m_rows.append(rowOf(text));
    }
    return r;
}

// The gateway is asked for the same three values; a gateway failure is returned as its message,
// otherwise every row it returns is kept in order.
Expected<AccessRights> AccessRights::load(QSqlDatabase accounting, const SessionContext& session)
{
    UserRightsGateway gateway(accounting);
    const auto rows =
        gateway.rights(SessionContext::ApplicationName, session.userCode, session.companyNumber);
    if (!rows)
        return unexpected(rows.error());
    AccessRights r;
    for (const RowValues& row : *rows)
        r.m_rows.append(rowOf([&](const char* field) { return row.value(QLatin1String(field)).toString(); }));
    return r;
}

// A linear scan with exact, case-sensitive comparison; when rows repeat a chapter and program, the
// first one wins.
std::optional<AccessRight> AccessRights::find(const QString& chapter, const QString& program) const
{
    for (const Row& row : m_rows)
        if (row.chapter == chapter && row.program == program)
            return row.right;
    return std::nullopt;
}

bool AccessRights::menuEnabled(const QString& chapter, const QString& program) const
{
    const auto r = find(chapter, program);
    // A missing row disables the entry, and any ACEDER other than "N", an empty one included,
    // enables it.
    return r && r->aceder != QLatin1String("N");
}

FormRights AccessRights::formRights(const QString& form) const
{
    for (const GuardedProgram& p : programs())
        if (p.form == form)
            return formRights(p.family, p.chapter, p.program);
    // A form missing from programs() gets every flag false, terminate included, so it is not ended
    // either.
    return FormRights{};
}

FormRights AccessRights::formRights(RightsFamily family, const QString& chapter, const QString& program) const
{
    const auto r = find(chapter, program);
    const auto isS = [](const QString& v) { return v == QLatin1String("S"); };
    const auto isN = [](const QString& v) { return v == QLatin1String("N"); };
    FormRights f;
    // Family A grants a flag only on an exact "S", so an empty INSERIR gives inserir false. Family
    // B ends the application when the row is missing or ACEDER is "N", and otherwise grants unless
    // "N". Family C grants unless "N" but only refuses on a missing row. Family D reads like C,
    // and processar copies aceder.
    switch (family) {
    case RightsFamily::A:
        if (r) {
            f.aceder = isS(r->aceder);
            f.inserir = isS(r->inserir);
            f.eliminar = isS(r->eliminar);
            f.imprimir = isS(r->imprimir);
            f.scanner = isS(r->scanner);
        }
        break;
    case RightsFamily::B:
        if (!r || isN(r->aceder)) {
            f.terminate = true;
            break;
        }
        f.aceder = true;
        f.imprimir = !isN(r->imprimir);
        f.inserir = !isN(r->inserir);
        break;
    case RightsFamily::C:
        if (r) {
            f.aceder = !isN(r->aceder);
            f.imprimir = !isN(r->imprimir);
        }
        break;
    case RightsFamily::D:
        if (r) {
            f.aceder = !isN(r->aceder);
            f.imprimir = !isN(r->imprimir);
        }
        f.processar = f.aceder;
        break;
    }
    return f;
}
