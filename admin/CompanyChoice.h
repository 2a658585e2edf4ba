// The company choice of the administration program: the checks of the chosen row and its connections.
#pragma once

#include "admin/AdminContext.h"
#include "platform/base/Expected.h"

#include <QVariant>

class CompanyChoice
{
public:
    static inline const QString ChooseCompany = QStringLiteral("Seleccione a Empresa !!!");
    static inline const QString NoAccountingDb =
        QStringLiteral("Base de Dados Contabilidade Inexistente !!!");

    // "Ok" on a row of EMPRESAS: a number outside 1..9999 (or none) gives ChooseCompany, an empty accounting
    // alias NoAccountingDb; otherwise the company.
    static Expected<ChosenCompany> check(const QVariant& number, const QString& name, const QString& alias);
    // Whether the refusal is announced with a beep (the empty alias is; the number is not).
    static bool beeps(const QString& refusal) { return refusal == NoAccountingDb; }

    // Connects ZRNGERAL, the general database, with the installation's general log-in.
    static Expected<void> connectGeneral(AdminContext& ctx);
    // The company's row of EMPRESAS, through check(); ctx's general database connected.
    static Expected<ChosenCompany> find(AdminContext& ctx, int number);

    // The log-in of a company's accounting database: the alias's own when the installation file gives it
    // one, else the installation's general log-in (the administrator's on the same server). Never empty
    // values in place of configured ones.
    static Login accountingLogin(const InstallationConfig& config, const QString& alias);
    // Makes company ctx's chosen company and connects BDADOSCONTAB to its accounting database (the previous
    // company's connection closed first). On failure no company is chosen.
    static Expected<void> connectAccounting(AdminContext& ctx, const ChosenCompany& company);
};
