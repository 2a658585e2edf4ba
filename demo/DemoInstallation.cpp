// The demo installation: deterministic demo data for the general database and the company databases.
#include "demo/DemoInstallation.h"

#include "data/Money.h"
#include "data/SessionContext.h"
#include "data/SqlDialect.h"
#include "demo/DemoCatalog.h"
#include "demo/OfficialCodes.h"
#include "shell/AccessRights.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

const QVariant NullText = QVariant(QMetaType::fromType<QString>());
const QVariant NullNumber = QVariant(QMetaType::fromType<double>());
const QString Yes = QStringLiteral("S");
const QString No = QStringLiteral("N");

QDate workingDateOf(const DemoOptions& o)
{
    return o.workingDate.isValid() ? o.workingDate : QDate::currentDate();
}

QString yearText(int year)
{
    return QString::number(year).rightJustified(4, QLatin1Char('0'));
}

// First start-of-use year of the demo's assets: old enough for the revaluations of 1992 and 1998.
int firstAssetYear(int workingYear)
{
    return qMin(1988, workingYear - 12);
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool failed(QString* error, const QString& what, const QSqlError& e)
{
    setError(error, QStringLiteral("Demonstração: erro ao gravar %1: %2").arg(what, e.text()));
    return false;
}

// One prepared insert of listed columns, bound by position for each row.
bool prepareInsert(QSqlQuery& q, const QString& table, const QStringList& columns, QString* error)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    if (q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
        return true;
    return failed(error, table, q.lastError());
}

bool execBound(QSqlQuery& q, const QVariantList& values, const QString& what, QString* error)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (q.exec())
        return true;
    return failed(error, what, q.lastError());
}

bool execSql(QSqlDatabase db, const QString& sql, const QVariantList& values, const QString& what,
             QString* error)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        return failed(error, what, q.lastError());
    return execBound(q, values, what, error);
}

// Counts rows of a statement whose single result is a count; -1 on error.
int countOf(QSqlDatabase db, const QString& sql, const QVariantList& values, QString* error)
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec() || !q.next()) {
        setError(error, QStringLiteral("Demonstração: erro de leitura: %1").arg(q.lastError().text()));
        return -1;
    }
    return q.value(0).toInt();
}

struct CompanyData
{
    int number;
    QString name;
    QString alias;
    QString street, postCode, town, phone, taxNumber, activity, activityCode;
    double capital;
};

CompanyData companyData(const DemoOptions& o, bool second)
{
    if (!second)
        return {o.companyNumber,
                o.companyName.isEmpty() ? QStringLiteral("Empresa de Demonstração, Lda.") : o.companyName,
                o.accountingAlias,
                QStringLiteral("Zona Industrial de Cacia, Lote 12"),
                QStringLiteral("3800-533"),
                QStringLiteral("Aveiro"),
                QStringLiteral("234 000 100"),
                QStringLiteral("500987653"),
                QStringLiteral("Fabricação de estruturas metálicas e equipamento industrial"),
                QStringLiteral("25110"),
                250000.0};
    return {o.secondCompanyNumber,
            o.secondCompanyName.isEmpty() ? QStringLiteral("Segunda Empresa de Demonstração, Lda.")
                                          : o.secondCompanyName,
            o.accountingAliasB,
            QStringLiteral("Rua de Santa Catarina, 100"),
            QStringLiteral("4000-447"),
            QStringLiteral("Porto"),
            QStringLiteral("222 000 200"),
            QStringLiteral("505678900"),
            QStringLiteral("Comércio por grosso de materiais de construção"),
            QStringLiteral("46732"),
            50000.0};
}

// Everything one company's fill needs.
struct Fill
{
    QSqlDatabase db;
    const SqlDialect& dialect;
    const DemoOptions& o;
    CompanyData company;
    bool second;
    QDate workingDate;
    int workingYear;
    QString* error;

    QVariant date(const QDate& d) const { return dialect.dayValue(d); }
};

bool fillReferenceTables(const Fill& f)
{
    if (!execSql(f.db,
                 QStringLiteral(
                     "INSERT INTO IMBPARGER (REGISTO, ACTIVIDADE, CAE, PATHFOTO, DIFPERC, ANOARRANQUE, NIF) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {1, f.company.activity, f.company.activityCode, QString(QLatin1String("")), 5.0,
                  yearText(firstAssetYear(f.workingYear)), f.company.taxNumber},
                 QStringLiteral("IMBPARGER"), f.error))
        return false;

    QList<double> rates = DemoCatalog::extraRates();
    for (const OfficialCode& c : OfficialCodes::all())
        if (!rates.contains(c.rate))
            rates << c.rate;
    std::sort(rates.begin(), rates.end());
    QSqlQuery q(f.db);
    if (!prepareInsert(q, QStringLiteral("IMBTAXAS"), {QStringLiteral("CODIGO"), QStringLiteral("TAXA")},
                       f.error))
        return false;
    for (int i = 0; i < rates.size(); ++i)
        if (!execBound(q, {i + 1, rates.at(i)}, QStringLiteral("IMBTAXAS"), f.error))
            return false;

    if (!prepareInsert(q, QStringLiteral("IMBCODOFIC"),
                       {QStringLiteral("CODIGO"), QStringLiteral("DESIGN"), QStringLiteral("TAXAACTUAL"),
                        QStringLiteral("CODTAB"), QStringLiteral("CODDIV"), QStringLiteral("CODGRP"),
                        QStringLiteral("TAXAATE90")},
                       f.error))
        return false;
    for (const OfficialCode& c : OfficialCodes::all())
        if (!execBound(q, {c.code, c.design, c.rate, c.table, c.division, c.group, c.rateTo1990},
                       QStringLiteral("IMBCODOFIC"), f.error))
            return false;

    if (!prepareInsert(q, QStringLiteral("IMBSUCURSAL"), {QStringLiteral("CODIGO"), QStringLiteral("DESIGN")},
                       f.error))
        return false;
    for (const DemoCatalog::Branch& b : DemoCatalog::branches())
        if (!execBound(q, {b.code, b.name}, QStringLiteral("IMBSUCURSAL"), f.error))
            return false;

    if (!prepareInsert(q, QStringLiteral("IMBDECLEI"), {QStringLiteral("IDENTIFICACAO")}, f.error))
        return false;
    for (const QString& d : DemoCatalog::decreeLaws())
        if (!execBound(q, {d}, QStringLiteral("IMBDECLEI"), f.error))
            return false;

    if (!prepareInsert(q, QStringLiteral("IMBNORMATIVOS"),
                       {QStringLiteral("CODIGO"), QStringLiteral("COEFIC"), QStringLiteral("DECLEI"),
                        QStringLiteral("ANOREAV")},
                       f.error))
        return false;
    for (const DemoCatalog::Norm& n : DemoCatalog::norms())
        if (!execBound(q, {n.code, n.coefficient, n.decree, n.year}, QStringLiteral("IMBNORMATIVOS"),
                       f.error))
            return false;
    return true;
}

// Chart of accounts, cost centres and movement types of the working year and the year before.
bool fillAccountingTables(const Fill& f)
{
    QSqlQuery accounts(f.db), centres(f.db), movements(f.db);
    if (!prepareInsert(
            accounts, QStringLiteral("PLANOIDENT"),
            {QStringLiteral("ANO"), QStringLiteral("CONTA"), QStringLiteral("NOME"), QStringLiteral("TIPO")},
            f.error) ||
        !prepareInsert(centres, QStringLiteral("CCUSTO"),
                       {QStringLiteral("CODIGO"), QStringLiteral("DESIGN"), QStringLiteral("ANO"),
                        QStringLiteral("TIPO"), QStringLiteral("SECTOR"), QStringLiteral("DEPART"),
                        QStringLiteral("GRAU"), QStringLiteral("INTEGRA")},
                       f.error) ||
        !prepareInsert(movements, QStringLiteral("CNTPARDES"),
                       {QStringLiteral("NRO"), QStringLiteral("NOME"), QStringLiteral("DIARIO"),
                        QStringLiteral("ANO"), QStringLiteral("MAPA"), QStringLiteral("TESOURARIA"),
                        QStringLiteral("TIPDOC")},
                       f.error))
        return false;
    for (int year : {f.workingYear - 1, f.workingYear}) {
        const QString ano = yearText(year);
        for (const DemoCatalog::Account& a : DemoCatalog::chartOfAccounts())
            if (!execBound(accounts, {ano, a.account, a.name, a.type}, QStringLiteral("PLANOIDENT"), f.error))
                return false;
        for (const DemoCatalog::CostCentre& c : DemoCatalog::costCentres())
            if (!execBound(centres, {c.code, c.name, ano, c.type, c.sector, c.department, c.level, c.parent},
                           QStringLiteral("CCUSTO"), f.error))
                return false;
        for (const DemoCatalog::MovementType& m : DemoCatalog::movementTypes())
            if (!execBound(movements, {m.number, m.name, m.journal, ano, m.map, m.treasury, m.documentType},
                           QStringLiteral("CNTPARDES"), f.error))
                return false;
    }
    return true;
}

// Programs and chapters, the users, and their rights in this company: the supervisor has every right, the
// other user (first company only) the defaults of a new user who is not a supervisor.
bool fillUsersAndRights(const Fill& f)
{
    const QString app = SessionContext::ApplicationName;
    QSqlQuery chapters(f.db), programs(f.db), rights(f.db), users(f.db);
    if (!prepareInsert(chapters, QStringLiteral("APLICACAOCAP"),
                       {QStringLiteral("APLICACAO"), QStringLiteral("CAPITULO")}, f.error) ||
        !prepareInsert(programs, QStringLiteral("APLICACAOMST"),
                       {QStringLiteral("APLICACAO"), QStringLiteral("CAPITULO"), QStringLiteral("PROGRAMA")},
                       f.error) ||
        !prepareInsert(rights, QStringLiteral("APLICACAODET"),
                       {QStringLiteral("APLICACAO"), QStringLiteral("CAPITULO"), QStringLiteral("PROGRAMA"),
                        QStringLiteral("EMPNRO"), QStringLiteral("UTIL"), QStringLiteral("ACEDER"),
                        QStringLiteral("INSERIR"), QStringLiteral("ALTERAR"), QStringLiteral("ELIMINAR"),
                        QStringLiteral("IMPORTAR"), QStringLiteral("IMPRIMIR"), QStringLiteral("ARQUIVAR"),
                        QStringLiteral("MAIL"), QStringLiteral("SCANNER")},
                       f.error) ||
        !prepareInsert(users, QStringLiteral("IMBUTILIZADORES"),
                       {QStringLiteral("NRO"), QStringLiteral("PASSWOR"), QStringLiteral("NOM"),
                        QStringLiteral("TITULO"), QStringLiteral("MORADA"), QStringLiteral("MORADA1"),
                        QStringLiteral("LOCALIDADE"), QStringLiteral("SUPUTIL"), QStringLiteral("TELEFONE"),
                        QStringLiteral("TELFAX"), QStringLiteral("DATABERT")},
                       f.error))
        return false;

    QStringList seen;
    for (const GuardedProgram& p : AccessRights::programs()) {
        if (!seen.contains(p.chapter)) {
            seen << p.chapter;
            if (!execBound(chapters, {app, p.chapter}, QStringLiteral("APLICACAOCAP"), f.error))
                return false;
        }
        if (!execBound(programs, {app, p.chapter, p.program}, QStringLiteral("APLICACAOMST"), f.error))
            return false;
    }

    struct DemoUser
    {
        QString code, password, name, title;
        bool supervisor;
    };
    QList<DemoUser> list{{f.o.supervisor, f.o.supervisorPassword, QStringLiteral("Administrador do Sistema"),
                          QStringLiteral("Eng."), true}};
    if (!f.second)
        list << DemoUser{f.o.user, f.o.userPassword, QStringLiteral("Utilizador de Demonstração"),
                         QStringLiteral("Dr."), false};
    const QString empty = QString(QLatin1String(""));
    for (const DemoUser& u : list) {
        const QString hash = PasswordHash::hash(u.password, f.o.hashCost);
        if (hash.isEmpty()) {
            setError(
                f.error,
                QStringLiteral("Demonstração: não foi possível cifrar a palavra-passe de %1.").arg(u.code));
            return false;
        }
        if (!execBound(users,
                       {u.code, hash, u.name, u.title, QStringLiteral("Rua da Demonstração, 1"), empty,
                        f.company.town, u.supervisor ? Yes : No, f.company.phone, empty,
                        f.date(f.workingDate)},
                       QStringLiteral("IMBUTILIZADORES"), f.error))
            return false;
        for (const GuardedProgram& p : AccessRights::programs()) {
            const QString s = u.supervisor ? Yes : No; // rights a supervisor has and a user has not
            if (!execBound(
                    rights,
                    {app, p.chapter, p.program, f.company.number, u.code, Yes, Yes, s, s, s, Yes, s, s, s},
                    QStringLiteral("APLICACAODET"), f.error))
                return false;
        }
    }
    return true;
}

// VAT rate of a year, in percent.
double vatRate(int year)
{
    if (year <= 1991)
        return 17;
    if (year <= 1994)
        return 16;
    if (year <= 2001)
        return 17;
    if (year <= 2004)
        return 19;
    if (year <= 2007)
        return 21;
    if (year <= 2009)
        return 20;
    if (year == 2010)
        return 21;
    return 23;
}

const DemoCatalog::AssetCategory& pickCategory(const QList<DemoCatalog::AssetCategory>& list,
                                               QRandomGenerator& rng)
{
    int total = 0;
    for (const DemoCatalog::AssetCategory& c : list)
        total += c.weight;
    int pick = int(rng.bounded(total));
    for (const DemoCatalog::AssetCategory& c : list) {
        if (pick < c.weight)
            return c;
        pick -= c.weight;
    }
    return list.last();
}

// A day from 1 January of fromYear to last, inclusive.
QDate dayBetween(QRandomGenerator& rng, int fromYear, const QDate& last)
{
    const QDate first(fromYear, 1, 1);
    const qint64 days = first.daysTo(last);
    return days <= 0 ? last : first.addDays(qint64(rng.bounded(quint32(days + 1))));
}

struct Movement
{
    QDate date;
    int type;
    QString journal;
    int document;
    QString description;
    double net, vatDeductible, vatNonDeductible;
};

bool fillAssets(const Fill& f)
{
    QRandomGenerator rng(f.o.seed + (f.second ? 1000003u : 0u));
    const int count = f.second ? qMax(10, f.o.assetCount / 10) : f.o.assetCount;
    const int firstYear = firstAssetYear(f.workingYear);
    const int span = f.workingYear - firstYear + 1;

    QList<DemoCatalog::CostCentre> postingCentres;
    for (const DemoCatalog::CostCentre& c : DemoCatalog::costCentres())
        if (c.type == QLatin1String("L"))
            postingCentres << c;
    QHash<int, OfficialCode> officialCodes;
    for (const OfficialCode& c : OfficialCodes::all())
        officialCodes.insert(c.code, c);

    QSqlQuery assets(f.db), movements(f.db), shares(f.db);
    const QStringList assetColumns{
        QStringLiteral("CODIGO"),         QStringLiteral("DESIGN"),       QStringLiteral("SIGLA"),
        QStringLiteral("FORNEC"),         QStringLiteral("NROUNI"),       QStringLiteral("TIPOIMOB"),
        QStringLiteral("ESTADO"),         QStringLiteral("CODOFIC"),      QStringLiteral("TAXASATE89"),
        QStringLiteral("TAXAACTUAL"),     QStringLiteral("VIDAUTIL"),     QStringLiteral("UTILPREVISTA"),
        QStringLiteral("QUOMIN"),         QStringLiteral("INIUTIL"),      QStringLiteral("SUCURSAL"),
        QStringLiteral("CCUSTO"),         QStringLiteral("ALIENADO"),     QStringLiteral("DATALIENA"),
        QStringLiteral("VALORALIENA"),    QStringLiteral("TOTREINT"),     QStringLiteral("POCAQUI"),
        QStringLiteral("POCAMORDEB"),     QStringLiteral("POCAMORCRE"),   QStringLiteral("AGRUPACONTA"),
        QStringLiteral("OBSERV1"),        QStringLiteral("OBSERV2"),      QStringLiteral("VALAQUI"),
        QStringLiteral("VALAMORACUM"),    QStringLiteral("VALORACTUAL"),  QStringLiteral("VALAREINT"),
        QStringLiteral("VALRESIDUAL"),    QStringLiteral("DATAABERTURA"), QStringLiteral("DATAULTAMOR"),
        QStringLiteral("DATAULTREAV"),    QStringLiteral("DATAULTAQUI"),  QStringLiteral("PATHFOTO"),
        QStringLiteral("NOMEFOTO"),       QStringLiteral("REAVALIAVEL"),  QStringLiteral("SUMUL_EXERC"),
        QStringLiteral("ANOAQUI"),        QStringLiteral("SUMUL_VALLIQ"), QStringLiteral("INIAMORACUM"),
        QStringLiteral("INIVALORACTUAL"), QStringLiteral("INIVALAREINT")};
    if (!prepareInsert(assets, QStringLiteral("IMBIMOBMAS"), assetColumns, f.error) ||
        !prepareInsert(movements, QStringLiteral("IMBIMOBAQUIS"),
                       {QStringLiteral("CODIGO"), QStringLiteral("DATA"), QStringLiteral("CODDES"),
                        QStringLiteral("DIARIO"), QStringLiteral("DOCNRO"), QStringLiteral("CODDESCRI"),
                        QStringLiteral("VALLIQUIDO"), QStringLiteral("VALIVADED"),
                        QStringLiteral("VALIVANDED")},
                       f.error) ||
        !prepareInsert(shares, QStringLiteral("IMBIMOBCCUSTO"),
                       {QStringLiteral("CODIGO"), QStringLiteral("CCUSTO"), QStringLiteral("DESIGN"),
                        QStringLiteral("PERC")},
                       f.error))
        return false;

    QHash<int, DemoCatalog::MovementType> types;
    for (const DemoCatalog::MovementType& m : DemoCatalog::movementTypes())
        types.insert(m.number, m);
    const QString empty = QString(QLatin1String(""));
    int document = f.second ? 5000 : 1000;

    for (int code = 1; code <= count; ++code) {
        // One asset in eight is intangible, so even a small company has both kinds.
        const bool intangible = code % 8 == 3;
        const DemoCatalog::AssetCategory& cat = pickCategory(
            intangible ? DemoCatalog::intangibleCategories() : DemoCatalog::tangibleCategories(), rng);
        double rate = cat.rate, rate89 = cat.rate;
        if (cat.officialCode != 0) {
            rate = officialCodes.value(cat.officialCode).rate;
            rate89 = officialCodes.value(cat.officialCode).rateTo1990;
        }

        // Start of use: more recent years are more frequent.
        const int startYear = firstYear + qMin(span - 1, int(span * std::sqrt(rng.generateDouble())));
        const QDate start = startYear == f.workingYear
                                ? dayBetween(rng, startYear, f.workingDate)
                                : QDate(startYear, 1 + int(rng.bounded(12)), 1 + int(rng.bounded(28)));
        const double value = round2(cat.minValue + rng.generateDouble() * (cat.maxValue - cat.minValue));
        const int units = cat.maxUnits > 1 ? 1 + int(rng.bounded(cat.maxUnits)) : 1;
        const QString design = cat.designs.at(int(rng.bounded(qsizetype(cat.designs.size()))));
        const DemoCatalog::Supplier& supplier =
            DemoCatalog::suppliers().at(int(rng.bounded(qsizetype(DemoCatalog::suppliers().size()))));
        const bool used = rng.bounded(10) == 0;
        const int branch = 1 + int(rng.bounded(qsizetype(DemoCatalog::branches().size())));

        // Disposals: about one asset in twelve among those used for two years or more.
        QDate disposal;
        double disposalValue = 0;
        if (startYear <= f.workingYear - 2 && rng.bounded(12) == 0) {
            disposal = dayBetween(rng, startYear + 1, f.workingDate);
            disposalValue = round2(value * (0.05 + 0.45 * rng.generateDouble()));
        }
        const QDate lastDay = disposal.isValid() ? disposal : f.workingDate;

        // Movements: the acquisition, sometimes an improvement and sometimes a write-down in later years.
        QList<Movement> moves;
        auto movement = [&](const QDate& day, int type, double net, bool vatApplies) {
            const double vat = vatApplies ? round2(net * vatRate(day.year()) / 100) : 0.0;
            const bool deductible = cat.vatDeductible;
            moves << Movement{day,
                              type,
                              types.value(type).journal,
                              ++document,
                              type == DemoCatalog::WriteDown ? QStringLiteral("Abate parcial")
                                                             : types.value(type).name,
                              net,
                              deductible ? vat : 0.0,
                              deductible ? 0.0 : vat};
        };
        movement(start, DemoCatalog::Acquisition, value, true);
        if (startYear < lastDay.year() && rng.bounded(100) < 15)
            movement(dayBetween(rng, startYear + 1, lastDay), DemoCatalog::Improvement,
                     round2(value * (0.05 + 0.2 * rng.generateDouble())), true);
        if (startYear < lastDay.year() && rng.bounded(100) < 10)
            movement(dayBetween(rng, startYear + 1, lastDay), DemoCatalog::WriteDown,
                     -round2(value * (0.05 + 0.25 * rng.generateDouble())), false);

        double valAqui = 0;
        QDate lastMovement = moves.first().date;
        for (const Movement& m : moves) {
            valAqui += m.net + m.vatNonDeductible;
            lastMovement = qMax(lastMovement, m.date);
            if (!execBound(movements,
                           {code, f.date(m.date), m.type, m.journal, m.document, m.description, m.net,
                            m.vatDeductible, m.vatNonDeductible},
                           QStringLiteral("IMBIMOBAQUIS"), f.error))
                return false;
        }

        // Cost-centre shares: one, two or three centres.
        static const QList<QList<double>> splits{{100}, {100}, {60, 40}, {70, 30}, {50, 50}, {50, 30, 20}};
        const QList<double>& split = splits.at(int(rng.bounded(qsizetype(splits.size()))));
        QList<DemoCatalog::CostCentre> chosen;
        while (chosen.size() < split.size()) {
            const DemoCatalog::CostCentre& c =
                postingCentres.at(int(rng.bounded(qsizetype(postingCentres.size()))));
            bool taken = false;
            for (const DemoCatalog::CostCentre& x : chosen)
                taken = taken || x.code == c.code;
            if (!taken)
                chosen << c;
        }
        for (int i = 0; i < chosen.size(); ++i)
            if (!execBound(shares, {code, chosen.at(i).code, chosen.at(i).name, split.at(i)},
                           QStringLiteral("IMBIMOBCCUSTO"), f.error))
                return false;

        const int life = int(std::lround(100.0 / rate));
        QString remark = empty;
        if (disposal.isValid())
            remark = QStringLiteral("Alienado em %1").arg(disposal.toString(QStringLiteral("dd/MM/yyyy")));
        else if (used)
            remark = QStringLiteral("Adquirido em estado de uso");
        const QVariantList row{code,
                               design,
                               QStringLiteral("%1-%2").arg(cat.prefix).arg(code, 4, 10, QLatin1Char('0')),
                               supplier.account,
                               units,
                               cat.assetType,
                               used ? QStringLiteral("U") : No,
                               cat.officialCode,
                               rate89,
                               rate,
                               life,
                               life,
                               round2(rate / 2),
                               f.date(start),
                               branch,
                               chosen.first().code,
                               disposal.isValid() ? Yes : No,
                               disposal.isValid() ? f.date(disposal) : f.date(QDate()),
                               disposal.isValid() ? QVariant(disposalValue) : NullNumber,
                               No,
                               cat.acquisitionAccount,
                               startYear >= 2010 ? cat.debitAccountSnc : cat.debitAccountPoc,
                               cat.creditAccount,
                               cat.groupingAccount,
                               remark,
                               empty,
                               valAqui,
                               0.0,
                               valAqui,
                               valAqui,
                               0.0,
                               f.date(start),
                               f.date(QDate()),
                               f.date(QDate()),
                               f.date(lastMovement),
                               empty,
                               empty,
                               intangible ? No : Yes,
                               0.0,
                               yearText(startYear),
                               0.0,
                               0.0,
                               0.0,
                               0.0};
        if (!execBound(assets, row, QStringLiteral("IMBIMOBMAS"), f.error))
            return false;
    }
    return true;
}

// One history row as the demo types it (year, order, norm, rate or coefficient, months) and its values.
struct PlannedRow
{
    int year;
    int detail;
    int norm; // 0: yearly row
    QString decree;
    double rate; // rate in percent, or the norm's coefficient
    int months;
    double valorActual = 0, exercValor = 0, acumValor = 0, acumValLiq = 0;
};

struct AssetMovement
{
    int year;
    double net;
};

// The values of the planned rows of one asset, year by year in the order of the rows: the gross value of a
// year (movements up to it plus the increases of earlier revaluations), the depreciation released by the
// year's write-downs, then the yearly step (rate, months, over-depreciation cut, small remainder absorbed
// within difPerc) or the revaluation step (coefficient). Once the asset is fully depreciated its
// revaluations are dropped, and its yearly rows too unless the year brings a movement.
QList<PlannedRow> computeHistory(QList<PlannedRow> planned, const QList<AssetMovement>& moves, double difPerc)
{
    QList<PlannedRow> rows;
    double amortAcum = 0;
    auto grossValue = [&](int year) {
        double s = 0;
        for (const AssetMovement& m : moves)
            if (m.year <= year)
                s += m.net;
        for (const PlannedRow& r : rows)
            if (r.norm != 0 && r.year < year)
                s += r.exercValor;
        return round2(s);
    };
    auto released = [&](int year) {
        double w = 0;
        for (const AssetMovement& m : moves)
            if (m.year == year && m.net < 0)
                w += m.net;
        const double a = round2(-w);
        for (const PlannedRow& r : rows)
            if (r.norm == 0 && r.year == year - 1) {
                if (r.rate <= 0)
                    return 0.0;
                double v = a * r.rate / 100;
                if (r.months > 0)
                    v = v / 12 * r.months;
                return v;
            }
        return 0.0;
    };
    for (PlannedRow row : planned) {
        const bool yearHasMovement = std::any_of(moves.begin(), moves.end(),
                                                 [&](const AssetMovement& m) { return m.year == row.year; });
        // Nothing left to depreciate: no revaluation, and no yearly row unless the year moves the value.
        if (!rows.isEmpty() && rows.last().acumValLiq == 0 && (row.norm != 0 || !yearHasMovement))
            continue;
        double valorActual = grossValue(row.year);
        double acumValLiq = valorActual;
        const double abate = released(row.year);
        double exerc = 0;
        if (row.norm == 0) {
            if (row.rate > 0) {
                exerc = row.rate * valorActual / 100;
                if (row.months > 0)
                    exerc = row.months * (exerc / 12);
            }
            amortAcum += exerc;
            acumValLiq = round2(valorActual - amortAcum + abate);
            if (acumValLiq < 0) {
                amortAcum += acumValLiq;
                exerc += acumValLiq;
                acumValLiq = 0;
            } else if (acumValLiq > 0 && acumValLiq < exerc && acumValLiq <= exerc * difPerc / 100) {
                exerc += acumValLiq;
                amortAcum += acumValLiq;
                acumValLiq = 0;
            }
            amortAcum -= abate;
        } else {
            const double before = valorActual;
            valorActual = round2(row.rate * valorActual);
            exerc = valorActual - before;
            amortAcum = row.rate * amortAcum;
            acumValLiq = valorActual - amortAcum;
            amortAcum = round2(amortAcum) - abate;
        }
        amortAcum = round2(amortAcum);
        row.valorActual = valorActual;
        row.exercValor = round2(exerc);
        row.acumValor = amortAcum;
        row.acumValLiq = acumValLiq;
        rows << row;
    }
    return rows;
}

} // namespace

bool DemoInstallation::fillGeneral(QSqlDatabase general, const DemoOptions& o, const Login& accountingLogin,
                                   QString* error)
{
    const SqlDialect& dialect = SqlDialect::of(general);
    if (o.accountingAlias.isEmpty() || o.workstationName.isEmpty()) {
        setError(error,
                 QStringLiteral("Demonstração: faltam o alias da empresa ou o nome do posto de trabalho."));
        return false;
    }
    QList<CompanyData> companies{companyData(o, false)};
    if (!o.accountingAliasB.isEmpty())
        companies << companyData(o, true);

    if (!general.transaction())
        return failed(error, QStringLiteral("a base de dados geral"), general.lastError());
    auto abort = [&]() {
        general.rollback();
        return false;
    };
    for (const CompanyData& c : companies) {
        const int n = countOf(general, QStringLiteral("SELECT COUNT(*) FROM EMPRESAS WHERE EMPNRO = ?"),
                              {c.number}, error);
        if (n < 0)
            return abort();
        if (n > 0) {
            setError(
                error,
                QStringLiteral("Demonstração: a empresa %1 já existe na base de dados geral.").arg(c.number));
            return abort();
        }
    }

    QSqlQuery q(general);
    if (!prepareInsert(q, QStringLiteral("EMPRESAS"),
                       {QStringLiteral("EMPNRO"), QStringLiteral("NOME"), QStringLiteral("MORADA"),
                        QStringLiteral("CODPOSTAL"), QStringLiteral("LOCALIDADE"), QStringLiteral("TELEFONE"),
                        QStringLiteral("NIF"), QStringLiteral("CAPITALSOCIAL"),
                        QStringLiteral("PATHFOTOSLOGO"), QStringLiteral("BDCONTAB"),
                        QStringLiteral("BDSIGLACONTAB"), QStringLiteral("BDDESIGNCONTAB")},
                       error))
        return abort();
    for (const CompanyData& c : companies)
        if (!execBound(q,
                       {c.number, c.name, c.street, c.postCode, c.town, c.phone, c.taxNumber, c.capital,
                        QString(QLatin1String("")), c.alias, QStringLiteral("SQS"),
                        QStringLiteral("Contabilidade %1").arg(c.number)},
                       QStringLiteral("EMPRESAS"), error))
            return abort();

    // Database log-ins: both users in the first company, the supervisor alone in the second.
    QList<QPair<QString, int>> logins{{o.supervisor, o.companyNumber}, {o.user, o.companyNumber}};
    if (companies.size() > 1)
        logins << qMakePair(o.supervisor, o.secondCompanyNumber);
    for (const auto& [userCode, company] : logins) {
        const QString dbUser = accountingLogin.userName.isEmpty() ? userCode : accountingLogin.userName;
        if (!execSql(general, QStringLiteral("DELETE FROM UTILPASSWORD WHERE UTIL = ? AND EMPRESA = ?"),
                     {userCode, company}, QStringLiteral("UTILPASSWORD"), error) ||
            !execSql(
                general,
                QStringLiteral(
                    "INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME, BDPASSWORD) VALUES (?, ?, ?, ?)"),
                {userCode, company, dbUser,
                 accountingLogin.password.isNull() ? QString(QLatin1String("")) : accountingLogin.password},
                QStringLiteral("UTILPASSWORD"), error))
            return abort();
    }

    // The launcher's row: the supervisor in the first company; the typed password is written at log-in.
    const QString app = SessionContext::ApplicationName;
    const QDate day = workingDateOf(o);
    if (!execSql(general, QStringLiteral("DELETE FROM PARAMUTIL WHERE APLICACAO = ? AND COMP_NAME = ?"),
                 {app, o.workstationName}, QStringLiteral("PARAMUTIL"), error) ||
        !execSql(
            general,
            QStringLiteral("INSERT INTO PARAMUTIL (COMP_NAME, APLICACAO, UTIL, EMPNRO, ANO, DATA, PASSWOR) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {o.workstationName, app, o.supervisor, o.companyNumber, yearText(day.year()),
             dialect.dayValue(day), QString(QLatin1String(""))},
            QStringLiteral("PARAMUTIL"), error))
        return abort();

    if (!general.commit()) {
        failed(error, QStringLiteral("a base de dados geral"), general.lastError());
        return abort();
    }
    return true;
}

bool DemoInstallation::fillCompany(QSqlDatabase company, const DemoOptions& o, QString* error,
                                   bool secondCompany)
{
    const QDate day = workingDateOf(o);
    const Fill f{
        company, SqlDialect::of(company), o, companyData(o, secondCompany), secondCompany, day, day.year(),
        error};
    const int existing = countOf(company, QStringLiteral("SELECT COUNT(*) FROM IMBIMOBMAS"), {}, error);
    if (existing < 0)
        return false;
    if (existing > 0) {
        setError(error, QStringLiteral(
                            "Demonstração: a base de dados da empresa %1 já tem bens; a demonstração só se "
                            "cria numa base de dados vazia.")
                            .arg(f.company.number));
        return false;
    }
    if (!company.transaction())
        return failed(error, QStringLiteral("a base de dados da empresa"), company.lastError());
    if (!fillReferenceTables(f) || !fillAccountingTables(f) || !fillUsersAndRights(f) || !fillAssets(f) ||
        !fillHistory(company, o, error)) {
        company.rollback();
        return false;
    }
    if (!company.commit()) {
        failed(error, QStringLiteral("a base de dados da empresa"), company.lastError());
        company.rollback();
        return false;
    }
    return true;
}

bool DemoInstallation::fillHistory(QSqlDatabase company, const DemoOptions& o, QString* error)
{
    const SqlDialect& dialect = SqlDialect::of(company);
    const int workingYear = workingDateOf(o).year();

    QSqlQuery q(company);
    double difPerc = 0;
    if (q.exec(QStringLiteral("SELECT DIFPERC FROM IMBPARGER WHERE REGISTO = 1")) && q.next())
        difPerc = q.value(0).toDouble();

    QHash<int, QList<AssetMovement>> moves;
    if (!q.exec(QStringLiteral("SELECT CODIGO, DATA, VALLIQUIDO FROM IMBIMOBAQUIS")))
        return failed(error, QStringLiteral("IMBIMOBAQUIS"), q.lastError());
    while (q.next())
        moves[q.value(0).toInt()] << AssetMovement{dialect.toDateTime(q.value(1)).date().year(),
                                                   q.value(2).toDouble()};

    struct Asset
    {
        int code;
        QDate start, disposal;
        double rate89, rate, valAqui;
        bool revaluable;
    };
    QList<Asset> assets;
    if (!q.exec(
            QStringLiteral("SELECT CODIGO, INIUTIL, TAXASATE89, TAXAACTUAL, TIPOIMOB, REAVALIAVEL, ALIENADO, "
                           "DATALIENA, VALAQUI FROM IMBIMOBMAS ORDER BY CODIGO")))
        return failed(error, QStringLiteral("IMBIMOBMAS"), q.lastError());
    while (q.next()) {
        const bool disposed = q.value(6).toString() == Yes;
        assets << Asset{q.value(0).toInt(),
                        dialect.toDateTime(q.value(1)).date(),
                        disposed ? dialect.toDateTime(q.value(7)).date() : QDate(),
                        q.value(2).toDouble(),
                        q.value(3).toDouble(),
                        q.value(8).toDouble(),
                        q.value(4).toString() == QLatin1String("C") && q.value(5).toString() == Yes};
    }
    q.finish();

    QSqlQuery insert(company), update(company);
    if (!execSql(company, QStringLiteral("DELETE FROM IMBIMOBREINT"), {}, QStringLiteral("IMBIMOBREINT"),
                 error) ||
        !prepareInsert(insert, QStringLiteral("IMBIMOBREINT"),
                       {QStringLiteral("CODIGO"), QStringLiteral("ANO"), QStringLiteral("DETAIL"),
                        QStringLiteral("NORMLEG"), QStringLiteral("NORMLEG_DESCRI"),
                        QStringLiteral("EXERC_TAXA"), QStringLiteral("EXERC_VALOR"),
                        QStringLiteral("VALORACTUAL"), QStringLiteral("ACUM_VALOR"),
                        QStringLiteral("ACUM_VALLIQ"), QStringLiteral("TAXAPERD"),
                        QStringLiteral("EXERC_NEWTAXA"), QStringLiteral("DUODECIMOS")},
                       error))
        return false;
    if (!update.prepare(
            QStringLiteral("UPDATE IMBIMOBMAS SET VALORACTUAL = ?, VALAMORACUM = ?, VALAREINT = ?, "
                           "TOTREINT = ?, DATAULTAMOR = ?, DATAULTREAV = ? WHERE CODIGO = ?")))
        return failed(error, QStringLiteral("IMBIMOBMAS"), update.lastError());

    QStringList decrees;
    for (const DemoCatalog::Norm& n : DemoCatalog::norms())
        if (!decrees.contains(n.decree))
            decrees << n.decree;

    for (const Asset& a : assets) {
        if (!a.start.isValid())
            continue;
        const int startYear = a.start.year();
        int lastYear = workingYear - 1;
        if (a.disposal.isValid())
            lastYear = qMin(lastYear, a.disposal.year());

        // Revaluations: two thirds of the revaluable assets old enough for a decree are revalued under it.
        QHash<int, DemoCatalog::Norm> revaluations;
        for (int d = 0; d < decrees.size(); ++d) {
            for (const DemoCatalog::Norm& n : DemoCatalog::norms()) {
                if (n.decree != decrees.at(d) || n.acquiredUpTo < startYear)
                    continue;
                const int year = n.year.toInt();
                if (a.revaluable && year > startYear && year <= lastYear &&
                    (a.code + d + int(o.seed % 3)) % 3 != 0)
                    revaluations.insert(year, n);
                break;
            }
        }

        QList<PlannedRow> planned;
        int detail = 0;
        for (int year = startYear; year <= lastYear; ++year) {
            if (revaluations.contains(year)) {
                const DemoCatalog::Norm& n = revaluations.value(year);
                planned << PlannedRow{year, ++detail, n.code, n.decree, n.coefficient, 0};
            }
            int months = 0;
            if (year == startYear && a.start.month() > 1)
                months = 13 - a.start.month();
            if (a.disposal.isValid() && year == a.disposal.year() && a.disposal.month() < 12)
                months = year == startYear ? qMax(1, a.disposal.month() - a.start.month() + 1)
                                           : a.disposal.month();
            planned << PlannedRow{year, ++detail, 0, QString(), year <= 1989 ? a.rate89 : a.rate, months};
        }
        const QList<PlannedRow> rows = computeHistory(planned, moves.value(a.code), difPerc);

        QString lastDepreciation, lastRevaluation;
        for (const PlannedRow& r : rows) {
            const bool yearly = r.norm == 0;
            (yearly ? lastDepreciation : lastRevaluation) = yearText(r.year);
            if (!execBound(insert,
                           {a.code, yearText(r.year), r.detail, r.norm,
                            yearly ? NullText : QVariant(r.decree), r.rate, r.exercValor, r.valorActual,
                            r.acumValor, r.acumValLiq, NullNumber, yearly ? NullNumber : QVariant(0.0),
                            r.months},
                           QStringLiteral("IMBIMOBREINT"), error))
                return false;
        }
        const double valorActual = rows.isEmpty() ? a.valAqui : rows.last().valorActual;
        const double amortAcum = rows.isEmpty() ? 0.0 : rows.last().acumValor;
        const double netValue = rows.isEmpty() ? a.valAqui : rows.last().acumValLiq;
        auto endOfYear = [&](const QString& year) {
            return year.isEmpty() ? dialect.dateValue(QDateTime())
                                  : dialect.dayValue(QDate(year.toInt(), 12, 31));
        };
        if (!execBound(update,
                       {valorActual, amortAcum, netValue,
                        rows.isEmpty() || rows.last().acumValLiq > 0 ? No : Yes, endOfYear(lastDepreciation),
                        endOfYear(lastRevaluation), a.code},
                       QStringLiteral("IMBIMOBMAS"), error))
            return false;
    }
    return true;
}
