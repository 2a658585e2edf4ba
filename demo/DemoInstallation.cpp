// The demo installation: deterministic demo data for the general database and the company databases.
#include "demo/DemoInstallation.h"

#include "SrcRirivoderov/shell/LauncherRow.h"

#include "SrcRirivoderov/assets/AssetSelection.h"
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/GeneralUserRightsGateway.h"
#include "SrcRirivoderov/data/Money.h"
#include "SrcRirivoderov/data/ParametersGateway.h"
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "SrcRirivoderov/data/SessionContext.h"
#include "SrcRirivoderov/data/UserRightsGateway.h"
#include "SrcRirivoderov/depreciation/CalculationRun.h"
#include "SrcRirivoderov/depreciation/DepreciationEngine.h"
#include "SrcRirivoderov/shell/AccessRights.h"
#include "demo/DemoCatalog.h"
#include "demo/OfficialCodes.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/TableWriter.h"

#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// A null value typed as double, written to VALORALIENA so a new record carries no disposal value
// until markDisposed sets one.
const QVariant NullNumber = QVariant(QMetaType::fromType<double>());
// The flag values the yes/no columns take and the selection criteria compare against; ESTADO also
// takes "U".
const QString Yes = QStringLiteral("S");
const QString No = QStringLiteral("N");

QDate workingDateOf(const DemoOptions& o)
{
    // Without a working date in the options the demo takes today's date, so the same seed run on
    // different days yields different start dates, VAT years and history spans.
    return o.workingDate.isValid() ? o.workingDate : QDate::currentDate();
}

QString yearText(int year)
{
    // Years are stored as text padded to four digits: 2024 gives "2024", 987 gives "0987".
    return QString::number(year).rightJustified(4, QLatin1Char('0'));
}

// First start-of-use year of the demo's assets: old enough for the revaluations of 1982, 1984, 1992 and
// 1998.
int firstAssetYear(int workingYear)
{
    // Working year 2024 gives min(1980, 2012) = 1980; working year 1990 gives 1978, so the first
    // year stays at least twelve years back when the working year is early.
    return qMin(1980, workingYear - 12);
}

void setError(QString* error, const QString& text)
{
    // A null error pointer is allowed: the text is then dropped and only the false or failed
    // result reaches the caller.
    if (error)
        *error = text;
}

Unexpected writeFailure(const QString& what, const QString& databaseText)
{
    // Wraps the message as an Unexpected so the bool helpers and the Expected-returning steps
    // share one message form.
    return unexpected(QStringLiteral("Demonstração: erro ao gravar %1: %2").arg(what, databaseText));
}

bool failed(QString* error, const QString& what, const QString& databaseText)
{
    // Returns false so callers can write insert(...) || failed(...) or return failed(...)
    // directly.
    setError(error, writeFailure(what, databaseText).message);
    return false;
}

bool failed(QString* error, const QString& what, const QSqlError& e)
{
    return failed(error, what, e.text());
}

// Inserts a row through the gateway of its table.
bool insertRow(TableGateway& gateway, const RowValues& row, QString* error)
{
    const Expected<void> written = gateway.insert(row);
    // Short-circuits: the error is filled only when the gateway insert failed, and it names the
    // row's table.
    return written || failed(error, row.columns().tableName(), written.error());
}

// A gateway's failure ("TABLE: database text") as the demo reports a failed write.
Expected<void> asWrite(const Expected<void>& step)
{
    // The gateway's text already starts with the table name, so only the demo's prefix is added;
    // success passes through unchanged.
    if (!step)
        return unexpected(QStringLiteral("Demonstração: erro ao gravar %1").arg(step.error()));
    return {};
}

bool written(const Expected<void>& step, QString* error)
{
    // Bridges Expected results to the bool-and-error-pointer style the fill functions use.
    const Expected<void> write = asWrite(step);
    if (!write)
        setError(error, write.error());
    return bool(write);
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
    // The first company takes its number, name and alias from the options, with a default name
    // when none is given; the second takes the second-company and "B" options. Address, tax
    // number, activity and capital are fixed values.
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
    // The Fill keeps references to the dialect and the options, so it must not outlive the call
    // that built it; fillCompany builds it on its stack and passes it down by const reference.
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
    // Parameters go in first; the difPerc written here is read back by addRevaluations to build
    // its depreciation engine.
    GeneralParameters parameters;
    parameters.actividade = f.company.activity;
    parameters.cae = f.company.activityCode;
    parameters.pathFoto = f.o.photoFolder;
    parameters.difPerc = 5.0;
    // The start year recorded is the same first asset year fillAssets uses, so every start-of-use
    // date falls in or after it.
    parameters.anoArranque = yearText(firstAssetYear(f.workingYear));
    parameters.nif = f.company.taxNumber;
    if (!written(ParametersGateway::insert(f.db, parameters), f.error))
        return false;

    // The rates table is the catalogue's extra rates joined with every official code's rate,
    // duplicates dropped by exact comparison and sorted ascending; codes are then positions, so
    // extra {2.5} and official rates {5, 2.5, 10} give 1: 2.5, 2: 5, 3: 10.
    QList<double> rates = DemoCatalog::extraRates();
    for (const OfficialCode& c : OfficialCodes::all())
        if (!rates.contains(c.rate))
            rates << c.rate;
    std::sort(rates.begin(), rates.end());
    ReferenceTablesGateway tables(f.db);
    // One row object is reused per table: each pass sets the same columns again before its insert.
    RowValues rate = tables.newRow(ReferenceTable::IMBTAXAS);
    for (int i = 0; i < rates.size(); ++i)
        if (!insertRow(tables, rate.set("CODIGO", i + 1).set("TAXA", rates.at(i)), f.error))
            return false;

    RowValues code = tables.newRow(ReferenceTable::IMBCODOFIC);
    for (const OfficialCode& c : OfficialCodes::all()) {
        code.set("CODIGO", c.code)
            .set("DESIGN", c.design)
            .set("TAXAACTUAL", c.rate)
            .set("CODTAB", c.table)
            .set("CODDIV", c.division)
            .set("CODGRP", c.group)
            .set("TAXAATE90", c.rateTo1990);
        if (!insertRow(tables, code, f.error))
            return false;
    }

    RowValues branch = tables.newRow(ReferenceTable::IMBSUCURSAL);
    // Branch codes come from the catalogue; fillAssets gives assets branch numbers 1 through the
    // count of branches, not these codes.
    for (const DemoCatalog::Branch& b : DemoCatalog::branches())
        if (!insertRow(tables, branch.set("CODIGO", b.code).set("DESIGN", b.name), f.error))
            return false;

    RowValues decree = tables.newRow(ReferenceTable::IMBDECLEI);
    for (const QString& d : DemoCatalog::decreeLaws())
        if (!insertRow(tables, decree.set("IDENTIFICACAO", d), f.error))
            return false;

    RowValues norm = tables.newRow(ReferenceTable::IMBNORMATIVOS);
    // Only code, coefficient, decree and year are stored; acquiredUpTo stays in memory for
    // addRevaluations to choose the norm of an asset's start-of-use year.
    for (const DemoCatalog::Norm& n : DemoCatalog::norms()) {
        norm.set("CODIGO", n.code)
            .set("COEFIC", n.coefficient)
            .set("DECLEI", n.decree)
            .set("ANOREAV", n.year);
        if (!insertRow(tables, norm, f.error))
            return false;
    }
    return true;
}

// Chart of accounts, cost centres and movement types of the working year and the year before.
bool fillAccountingTables(const Fill& f)
{
    // Every catalogue row is written twice, once with the year before the working year as ANO and
    // once with the working year; the first failed insert stops the fill with its error set.
    ReferenceTablesGateway tables(f.db);
    RowValues account = tables.newRow(ReferenceTable::PLANOIDENT);
    RowValues centre = tables.newRow(ReferenceTable::CCUSTO);
    RowValues movement = tables.newRow(ReferenceTable::CNTPARDES);
    // For working year 2024 the rows get ANO "2023" and then "2024".
    for (int year : {f.workingYear - 1, f.workingYear}) {
        const QString ano = yearText(year);
        for (const DemoCatalog::Account& a : DemoCatalog::chartOfAccounts()) {
            account.set("ANO", ano).set("CONTA", a.account).set("NOME", a.name).set("TIPO", a.type);
            if (!insertRow(tables, account, f.error))
                return false;
        }
        for (const DemoCatalog::CostCentre& c : DemoCatalog::costCentres()) {
            centre.set("CODIGO", c.code)
                .set("DESIGN", c.name)
                .set("ANO", ano)
                .set("TIPO", c.type)
                .set("SECTOR", c.sector)
                .set("DEPART", c.department)
                .set("GRAU", c.level)
                .set("INTEGRA", c.parent);
            if (!insertRow(tables, centre, f.error))
                return false;
        }
        for (const DemoCatalog::MovementType& m : DemoCatalog::movementTypes()) {
            movement.set("NRO", m.number)
                .set("NOME", m.name)
                .set("DIARIO", m.journal)
                .set("ANO", ano)
                .set("MAPA", m.map)
                .set("TESOURARIA", m.treasury)
                .set("TIPDOC", m.documentType);
            if (!insertRow(tables, movement, f.error))
                return false;
        }
    }
    return true;
}

// Programs and chapters, the users, and their rights in this company: the supervisor has every right, the
// other user (first company only) the defaults of a new user who is not a supervisor.
bool fillUsersAndRights(const Fill& f)
{
    // The chapter and program rows are keyed by the session's application name, and so are the
    // rights rows written below.
    const QString app = SessionContext::ApplicationName;
    UserRightsGateway gateway(f.db);
    RowValues chapter = gateway.newRow(UserRightsTable::APLICACAOCAP);
    RowValues program = gateway.newRow(UserRightsTable::APLICACAOMST);
    // Each chapter is inserted once, on the first program that names it and before that program's
    // row.
    QStringList seen;
    for (const GuardedProgram& p : AccessRights::programs()) {
        if (!seen.contains(p.chapter)) {
            seen << p.chapter;
            if (!insertRow(gateway, chapter.set("APLICACAO", app).set("CAPITULO", p.chapter), f.error))
                return false;
        }
        program.set("APLICACAO", app).set("CAPITULO", p.chapter).set("PROGRAMA", p.program);
        if (!insertRow(gateway, program, f.error))
            return false;
    }

    struct DemoUser
    {
        QString code, password, name, title;
        bool supervisor;
    };
    // The supervisor goes into every company, the second user only into the first, matching the
    // database log-ins fillGeneral writes.
    QList<DemoUser> list{{f.o.supervisor, f.o.supervisorPassword, QStringLiteral("Administrador do Sistema"),
                          QStringLiteral("Eng."), true}};
    if (!f.second)
        list << DemoUser{f.o.user, f.o.userPassword, QStringLiteral("Utilizador de Demonstração"),
                         QStringLiteral("Dr."), false};
    const QString empty = QString(QLatin1String(""));
    RowValues user = gateway.newRow(UserRightsTable::IMBUTILIZADORES);
    RowValues right = gateway.newRow(UserRightsTable::APLICACAODET);
    for (const DemoUser& u : list) {
        // An empty hash is taken as failure and stops the fill before that user's row is written.
        const QString hash = PasswordHash::hash(u.password, f.o.hashCost);
        if (hash.isEmpty()) {
            setError(
                f.error,
                QStringLiteral("Demonstração: não foi possível cifrar a palavra-passe de %1.").arg(u.code));
            return false;
        }
        user.set("NRO", u.code)
            .set("PASSWOR", hash)
            .set("NOM", u.name)
            .set("TITULO", u.title)
            .set("MORADA", QStringLiteral("Rua da Demonstração, 1"))
            .set("MORADA1", empty)
            .set("LOCALIDADE", f.company.town)
            .set("SUPUTIL", u.supervisor ? Yes : No)
            .set("TELEFONE", f.company.phone)
            .set("TELFAX", empty)
            .set("DATABERT", f.workingDate);
        if (!insertRow(gateway, user, f.error))
            return false;
        const QString s = u.supervisor ? Yes : No; // rights a supervisor has and a user has not
        // The rights row is reused: the user-level columns are set once per user, then only
        // chapter and program change in the loop below, giving one APLICACAODET row per guarded
        // program per user.
        right.set("APLICACAO", app)
            .set("EMPNRO", f.company.number)
            .set("UTIL", u.code)
            .set("ACEDER", Yes)
            .set("INSERIR", Yes)
            .set("ALTERAR", s)
            .set("ELIMINAR", s)
            .set("IMPORTAR", s)
            .set("IMPRIMIR", Yes)
            .set("ARQUIVAR", s)
            .set("MAIL", s)
            .set("SCANNER", s);
        for (const GuardedProgram& p : AccessRights::programs())
            if (!insertRow(gateway, right.set("CAPITULO", p.chapter).set("PROGRAMA", p.program), f.error))
                return false;
    }
    return true;
}

// VAT rate of a year, in percent.
double vatRate(int year)
{
    // Thresholds by year: up to 1991 17, 1992 to 1994 16, 1995 to 2001 17, 2002 to 2004 19, 2005
    // to 2007 21, 2008 and 2009 20, 2010 21, later 23; a movement dated in 2003 with net 1000
    // carries 190 of VAT.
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
    // Weighted choice: with weights 5, 3 and 2 the total is 10; a draw of 6 passes the first (6 is
    // not below 5, leaving 1) and returns the second because 1 < 3.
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
    // Both ends are included: from 1 January 2020 to 10 January 2020 days is 9, the draw is 0 to
    // 9, giving 1 to 10 January; when last is on or before 1 January of fromYear, last itself is
    // returned.
    return days <= 0 ? last : first.addDays(qint64(rng.bounded(quint32(days + 1))));
}

// A movement as fillAssets builds it before writing; type holds a number of DemoCatalog's Movement
// enum.
struct Movement
{
    QDate date;
    int type;
    QString journal;
    int document;
    QString description;
    double net, vatDeductible, vatNonDeductible;
};

// The assets with their movements and cost-centre shares, all in use: the disposals the demo plans are
// returned, to be marked once the history has reached them.
bool fillAssets(const Fill& f, QList<DemoDisposal>* disposals)
{
    // The same seed reproduces the same assets for a given working date; the second company adds a
    // fixed offset so its draws differ from the first company's.
    QRandomGenerator rng(f.o.seed + (f.second ? 1000003u : 0u));
    // The second company gets a tenth of the asset count but no fewer than ten: 250 gives 25, 50
    // gives 10.
    const int count = f.second ? qMax(10, f.o.assetCount / 10) : f.o.assetCount;
    const int firstYear = firstAssetYear(f.workingYear);
    // Number of possible start years, both ends included: first year 1980 and working year 2024
    // give 45.
    const int span = f.workingYear - firstYear + 1;

    // Only centres of type "L" take cost shares.
    QList<DemoCatalog::CostCentre> postingCentres;
    for (const DemoCatalog::CostCentre& c : DemoCatalog::costCentres())
        if (c.type == QLatin1String("L"))
            postingCentres << c;
    QHash<int, OfficialCode> officialCodes;
    for (const OfficialCode& c : OfficialCodes::all())
        officialCodes.insert(c.code, c);

    TableWriter assets(f.db, AssetGateway::records()), movements(f.db, AssetGateway::movements()),
        shares(f.db, AssetGateway::costShares());
    RowValues asset = assets.row(), movementRow = movements.row(), share = shares.row();

    QHash<int, DemoCatalog::MovementType> types;
    for (const DemoCatalog::MovementType& m : DemoCatalog::movementTypes())
        types.insert(m.number, m);
    const QString empty = QString(QLatin1String(""));
    // Document numbers run across all assets of a company and are incremented before use, so the
    // first movement is 1001 in the first company and 5001 in the second.
    int document = f.second ? 5000 : 1000;

    for (int code = 1; code <= count; ++code) {
        // One asset in eight is intangible, so even a small company has both kinds.
        const bool intangible = code % 8 == 3;
        const DemoCatalog::AssetCategory& cat = pickCategory(
            intangible ? DemoCatalog::intangibleCategories() : DemoCatalog::tangibleCategories(), rng);
        // Categories without an official code use their own rate for both periods; otherwise both
        // rates come from the official code.
        double rate = cat.rate, rate89 = cat.rate;
        if (cat.officialCode != 0) {
            rate = officialCodes.value(cat.officialCode).rate;
            rate89 = officialCodes.value(cat.officialCode).rateTo1990;
        }

        // Start of use: more recent years are more frequent, with a quarter spread evenly so that some assets
        // go back to the company's first years.
        const double spread = rng.bounded(4) == 0 ? rng.generateDouble() : std::sqrt(rng.generateDouble());
        // qMin keeps a spread near 1 from passing the working year.
        const int startYear = firstYear + qMin(span - 1, int(span * spread));
        // In the working year the day is drawn up to the working date, so no start lies in the
        // future; other years take a day from 1 to 28, which is valid in every month.
        const QDate start = startYear == f.workingYear
                                ? dayBetween(rng, startYear, f.workingDate)
                                : QDate(startYear, 1 + int(rng.bounded(12)), 1 + int(rng.bounded(28)));
        // Uniform between the category's minimum and maximum, rounded to cents.
        const double value = round2(cat.minValue + rng.generateDouble() * (cat.maxValue - cat.minValue));
        // 1 to maxUnits inclusive when maxUnits is above 1, else a single unit.
        const int units = cat.maxUnits > 1 ? 1 + int(rng.bounded(cat.maxUnits)) : 1;
        const QString design = cat.designs.at(int(rng.bounded(qsizetype(cat.designs.size()))));
        const DemoCatalog::Supplier& supplier =
            DemoCatalog::suppliers().at(int(rng.bounded(qsizetype(DemoCatalog::suppliers().size()))));
        // One asset in ten is marked as bought used (ESTADO "U"), which also sets its remark
        // unless it is disposed of.
        const bool used = rng.bounded(10) == 0;
        const int branch = 1 + int(rng.bounded(qsizetype(DemoCatalog::branches().size())));

        // Disposals: about one asset in twelve among those used for two years or more.
        QDate disposal;
        double disposalValue = 0;
        // Only assets started at least two years before the working year qualify; the date falls
        // from 1 January of the year after start up to the working date, and the value is 5 % to
        // 50 % of the acquisition value, so 1000 gives 50 to 500.
        if (startYear <= f.workingYear - 2 && rng.bounded(12) == 0) {
            disposal = dayBetween(rng, startYear + 1, f.workingDate);
            disposalValue = round2(value * (0.05 + 0.45 * rng.generateDouble()));
            // The record itself is written as not disposed; the returned list lets fillHistory
            // mark it once the history reaches the disposal year.
            disposals->append(DemoDisposal{code, disposal, disposalValue});
        }
        // Later movements are drawn up to this day, so none falls after the disposal.
        const QDate lastDay = disposal.isValid() ? disposal : f.workingDate;

        // Movements: the acquisition, sometimes an improvement and sometimes a write-down in later years.
        QList<Movement> moves;
        auto movement = [&](const QDate& day, int type, double net, bool vatApplies) {
            // VAT uses the rate of the movement's year and goes wholly to the deductible or the
            // non-deductible column by the category; the write-down gets none and a fixed
            // description, other types take the movement type's name.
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
        // The acquisition is always the first movement, so moves is never empty when read below.
        movement(start, DemoCatalog::Acquisition, value, true);
        // An improvement (15 %) or a write-down (10 %) needs a later year up to the last day;
        // their values are 5 to 25 % and minus 5 to 30 % of the acquisition value.
        if (startYear < lastDay.year() && rng.bounded(100) < 15)
            movement(dayBetween(rng, startYear + 1, lastDay), DemoCatalog::Improvement,
                     round2(value * (0.05 + 0.2 * rng.generateDouble())), true);
        if (startYear < lastDay.year() && rng.bounded(100) < 10)
            movement(dayBetween(rng, startYear + 1, lastDay), DemoCatalog::WriteDown,
                     -round2(value * (0.05 + 0.25 * rng.generateDouble())), false);

        double valAqui = 0;
        QDate lastMovement = moves.first().date;
        for (const Movement& m : moves) {
            // Acquisition value sums net amounts and non-deductible VAT, leaving deductible VAT
            // out: 1000 with 190 non-deductible VAT and a write-down of -100 gives 1090.
            valAqui += m.net + m.vatNonDeductible;
            // Improvement and write-down dates are drawn independently, so the latest date is
            // tracked rather than taken from the last movement.
            lastMovement = qMax(lastMovement, m.date);
            movementRow.set("CODIGO", code)
                .set("DATA", m.date)
                .set("CODDES", m.type)
                .set("DIARIO", m.journal)
                .set("DOCNRO", m.document)
                .set("CODDESCRI", m.description)
                .set("VALLIQUIDO", m.net)
                .set("VALIVADED", m.vatDeductible)
                .set("VALIVANDED", m.vatNonDeductible);
            if (!written(movements.add(movementRow), f.error))
                return false;
        }

        // Cost-centre shares: one, two or three centres.
        static const QList<QList<double>> splits{{100}, {100}, {60, 40}, {70, 30}, {50, 50}, {50, 30, 20}};
        // {100} appears twice among the splits, so a single centre is drawn two times in six, two
        // centres three in six and three centres one in six; each split sums to 100.
        const QList<double>& split = splits.at(int(rng.bounded(qsizetype(splits.size()))));
        QList<DemoCatalog::CostCentre> chosen;
        // Draws posting centres until enough distinct ones are found, so there must be at least as
        // many posting centres as the largest split has parts.
        while (chosen.size() < split.size()) {
            const DemoCatalog::CostCentre& c =
                postingCentres.at(int(rng.bounded(qsizetype(postingCentres.size()))));
            bool taken = false;
            for (const DemoCatalog::CostCentre& x : chosen)
                taken = taken || x.code == c.code;
            if (!taken)
                chosen << c;
        }
        // Percentages go in split order, so the first chosen centre takes the largest share and
        // also becomes the asset's own CCUSTO.
        for (int i = 0; i < chosen.size(); ++i) {
            share.set("CODIGO", code)
                .set("CCUSTO", chosen.at(i).code)
                .set("DESIGN", chosen.at(i).name)
                .set("PERC", split.at(i));
            if (!written(shares.add(share), f.error))
                return false;
        }

        // Useful life in years is 100 over the rate, rounded: rate 12.5 gives 8, rate 3 gives 33.
        const int life = int(std::lround(100.0 / rate));
        QString remark = empty;
        if (disposal.isValid())
            remark = QStringLiteral("Alienado em %1").arg(disposal.toString(QStringLiteral("dd/MM/yyyy")));
        else if (used)
            remark = QStringLiteral("Adquirido em estado de uso");
        // The record is written with accumulated depreciation 0, current and revaluable value
        // equal to the acquisition value, no last depreciation or revaluation date and ALIENADO
        // "N"; fillHistory then runs the yearly computation over it. SIGLA is the category prefix,
        // a dash and the code padded to four digits, "0007" for code 7.
        asset.set("CODIGO", code)
            .set("DESIGN", design)
            .set("SIGLA", QStringLiteral("%1-%2").arg(cat.prefix).arg(code, 4, 10, QLatin1Char('0')))
            .set("FORNEC", supplier.account)
            .set("NROUNI", units)
            .set("TIPOIMOB", cat.assetType)
            .set("ESTADO", used ? QStringLiteral("U") : No)
            .set("CODOFIC", cat.officialCode)
            .set("TAXASATE89", rate89)
            .set("TAXAACTUAL", rate)
            .set("VIDAUTIL", life)
            .set("UTILPREVISTA", life)
            .set("QUOMIN", round2(rate / 2))
            .set("INIUTIL", start)
            .set("SUCURSAL", branch)
            .set("CCUSTO", chosen.first().code)
            .set("ALIENADO", No)
            .set("DATALIENA", QDate())
            .set("VALORALIENA", NullNumber)
            .set("TOTREINT", No)
            .set("POCAQUI", cat.acquisitionAccount)
            .set("POCAMORDEB", cat.debitAccount)
            .set("POCAMORCRE", cat.creditAccount)
            .set("AGRUPACONTA", cat.groupingAccount)
            .set("OBSERV1", remark)
            .set("OBSERV2", empty)
            .set("VALAQUI", valAqui)
            .set("VALAMORACUM", 0.0)
            .set("VALORACTUAL", valAqui)
            .set("VALAREINT", valAqui)
            .set("VALRESIDUAL", 0.0)
            .set("DATAABERTURA", start)
            .set("DATAULTAMOR", QDate())
            .set("DATAULTREAV", QDate())
            .set("DATAULTAQUI", lastMovement)
            .set("PATHFOTO", empty)
            .set("NOMEFOTO", empty)
            .set("REAVALIAVEL", intangible ? No : Yes)
            .set("SUMUL_EXERC", 0.0)
            .set("ANOAQUI", yearText(startYear))
            .set("SUMUL_VALLIQ", 0.0)
            .set("INIAMORACUM", 0.0)
            .set("INIVALORACTUAL", 0.0)
            .set("INIVALAREINT", 0.0);
        if (!written(assets.add(asset), f.error))
            return false;
    }
    return true;
}

// Runs write in one transaction of db: committed when it succeeds, rolled back when it fails.
Expected<void> inTransaction(QSqlDatabase db, const std::function<Expected<void>()>& write)
{
    // If the transaction cannot start, write is never called; a failing write keeps its own error
    // after the rollback, and a failing commit is reported with the database text.
    if (!db.transaction())
        return writeFailure(QStringLiteral("a base de dados da empresa"), db.lastError().text());
    if (Expected<void> done = write(); !done) {
        db.rollback();
        return done;
    }
    if (!db.commit()) {
        const Unexpected failure =
            writeFailure(QStringLiteral("a base de dados da empresa"), db.lastError().text());
        db.rollback();
        return failure;
    }
    return {};
}

// The year's Simulação as a user runs it with that working year: every selected asset is rebuilt, then the
// year is computed for those not fully depreciated. Like the run's own selection, it leaves out the assets
// already disposed of, unless disposedToo. rebuildOnly: "Só Reconstrução".
Expected<void> runYear(QSqlDatabase db, int year, bool disposedToo, bool rebuildOnly)
{
    SessionContext session;
    // The session's day is 31 December of year; the run and the error message then read
    // session.workingYear.
    session.chooseDay(QDate(year, 12, 31));
    AssetSelection selection(AssetSelection::Variant::CalculationRun);
    SelectionCriteria criteria = AssetSelection::everyAsset();
    // Assets already marked disposed are left out, as the run's own selection does, unless the
    // closing rebuild asks for them.
    if (!disposedToo)
        criteria.alienado = No;
    selection.setCriteria(criteria);
    CalculationRun run(db, session, selection);
    // Any outcome other than Done is a failure reported with the run's last error.
    if (run.simulacao(session.workingYear, 0, rebuildOnly) == CalculationRun::Outcome::Done)
        return {};
    return unexpected(QStringLiteral("Demonstração: o cálculo das amortizações de %1 falhou: %2")
                          .arg(session.workingYear, run.lastError()));
}

// Sets the rate of assets (code, rate), as a user changes it in the run's grid before a run.
Expected<void> setRates(QSqlDatabase db, const QList<QPair<int, double>>& rates)
{
    // An empty list writes nothing and opens no transaction.
    if (rates.isEmpty())
        return {};
    return inTransaction(db, [&]() -> Expected<void> {
        // The row carries just TAXAACTUAL and the CODIGO of the record; the whole list goes in one
        // transaction, and the first failing update rolls all of them back.
        static const TableColumns columns(AssetGateway::records().table(),
                                          {QStringLiteral("TAXAACTUAL"), QStringLiteral("CODIGO")});
        AssetGateway gateway(db);
        RowValues row(columns, SqlDialect::of(db));
        for (const auto& [code, rate] : rates) {
            if (Expected<void> w =
                    asWrite(gateway.updateRecord(row.set("TAXAACTUAL", rate).set("CODIGO", code)));
                !w)
                return w;
        }
        return {};
    });
}

// Marks assets disposed of, with the date and value of the disposal.
Expected<void> markDisposed(QSqlDatabase db, const QList<DemoDisposal>& disposals)
{
    if (disposals.isEmpty())
        return {};
    return inTransaction(db, [&]() -> Expected<void> {
        // Same pattern as setRates: flag, date and value of the disposal plus the code, one
        // transaction for the year's whole list.
        static const TableColumns columns(AssetGateway::records().table(),
                                          {QStringLiteral("ALIENADO"), QStringLiteral("DATALIENA"),
                                           QStringLiteral("VALORALIENA"), QStringLiteral("CODIGO")});
        AssetGateway gateway(db);
        RowValues row(columns, SqlDialect::of(db));
        for (const DemoDisposal& d : disposals) {
            row.set("ALIENADO", Yes)
                .set("DATALIENA", d.date)
                .set("VALORALIENA", d.value)
                .set("CODIGO", d.codigo);
            if (Expected<void> w = asWrite(gateway.updateRecord(row)); !w)
                return w;
        }
        return {};
    });
}

// What the history needs of an asset beyond what the run reads.
struct HistoryAsset
{
    int startYear = 0;
    double rate89 = 0; // TAXASATE89
    // Read before any setRates changes TAXAACTUAL, so fillHistory can restore it for 1990 on.
    double rate = 0;   // TAXAACTUAL as the asset was entered
};

// The next rate of the rates table below rate; 0 when there is none.
double slowerRate(const QList<double>& rates, double rate)
{
    // The largest positive table rate below rate: with rates 2.5, 5, 10 and 12.5, rate 10 gives 5
    // and rate 2.5 gives 0, so no slower rate is set.
    double slower = 0;
    for (double r : rates)
        if (r > 0 && r < rate && r > slower)
            slower = r;
    return slower;
}

// Enters the revaluation rows of year, as a user enters them on the asset card before the year's run: under
// each decree revaluing in that year, two assets in three among the revaluable ones in use and not fully
// depreciated are revalued under the decree's norm for their start-of-use year, and one of them in four also
// takes the next slower rate from then on (once: only while its rate is still that of its first row). The
// row carries the norm's code, decree and coefficient; the computation fills its values.
//
// The year's own depreciation is computed on the gross value before the revaluation but from the revalued
// accumulated depreciation, so on a heavily depreciated asset a revaluation would turn that year's amount
// negative. Each candidate is first taken through the run's steps in memory, and revalued only when the
// year's depreciation that follows stays positive.
Expected<void> addRevaluations(QSqlDatabase db, const DemoOptions& o, int year,
                               const QMap<int, HistoryAsset>& assets, const QList<double>& rates)
{
    const QString ano = yearText(year);
    // A decree's revaluation year is taken from its first norm in catalogue order; later norms of
    // the same decree are skipped here. Its index enters the two-in-three choice below.
    QStringList decrees; // every decree, in the order of the norms: its place helps choose the assets
    QList<int> decreesOfYear;
    for (const DemoCatalog::Norm& n : DemoCatalog::norms()) {
        if (decrees.contains(n.decree))
            continue;
        decrees << n.decree;
        if (n.year == ano)
            decreesOfYear << int(decrees.size()) - 1;
    }
    // In a year no decree revalues, nothing is read or written.
    if (decreesOfYear.isEmpty())
        return {};

    std::vector<AssetState> states;
    {
        // Candidates are assets not disposed of, revaluable and not fully depreciated, read with
        // their history rows.
        SelectionCriteria criteria = AssetSelection::everyAsset();
        criteria.alienado = No;
        criteria.reavaliavel = Yes;
        criteria.totReint = No;
        AssetSelection selection;
        selection.setCriteria(criteria);
        AssetGateway store(db);
        if (const Expected<void> read = store.load(selection.condition(db), AssetGateway::Scope{}, &states);
            !read)
            return unexpected(QStringLiteral("Demonstração: erro de leitura: %1").arg(read.error()));
    }
    const Expected<GeneralParameters> parameters = ParametersGateway::read(db);
    if (!parameters)
        return unexpected(QStringLiteral("Demonstração: erro de leitura: %1").arg(parameters.error()));
    // The engine gets the difPerc that fillReferenceTables wrote, 5 for the demo.
    DepreciationEngine engine(parameters->difPerc);
    QList<QPair<int, HistoryRow>> chosen;
    for (AssetState& state : states) {
        const auto asset = assets.constFind(state.codigo);
        // Assets with no history row yet are skipped, since the rate test below reads the first
        // row.
        if (asset == assets.constEnd() || state.rows.empty())
            continue;
        for (int d : decreesOfYear) {
            const DemoCatalog::Norm* norm = nullptr;
            for (const DemoCatalog::Norm& n : DemoCatalog::norms()) {
                // The first norm of this decree, in catalogue order, whose acquiredUpTo reaches
                // the asset's start year; none means the asset started too late for this decree.
                if (n.decree == decrees.at(d) && n.acquiredUpTo >= asset->startYear) {
                    norm = &n;
                    break;
                }
            }
            // Skips one pair in three, deterministically: code 7, decree index 1 and seed 5 give 7
            // + 1 + 2 = 10, remainder 1, so the asset stays a candidate.
            if (!norm || (state.codigo + d + int(o.seed % 3)) % 3 == 0)
                continue;
            // Detail numbers continue after the highest already present, including a row added for
            // an earlier decree of the same year, so two decrees in one year get consecutive
            // details.
            int highest = 0;
            for (const HistoryRow& r : state.rows)
                highest = qMax(highest, r.detail);
            HistoryRow row;
            row.ano = ano;
            row.detail = highest + 1;
            row.normLeg = norm->code;
            row.normLegDescri = norm->decree;
            row.exercTaxa = norm->coefficient;
            row.exercNewTaxa = 0.0;
            row.duodecimos = 0;
            // One asset in four by code and year, e.g. code 6 in 1982 since 1988 divides by 4,
            // takes the next slower table rate, and only while its first row's rate still equals
            // its current rate; no slower rate leaves exercNewTaxa at 0.
            if ((state.codigo + year) % 4 == 0 && state.rows.front().exercTaxa == state.taxaActual) {
                const double slower = slowerRate(rates, state.taxaActual.value_or(0));
                if (slower > 0)
                    row.exercNewTaxa = slower;
            }

            // The trial is a copy: calculaReint and simulaReint work on it, so a rejected
            // candidate leaves state unchanged.
            AssetState trial = state;
            trial.rows.push_back(row);
            engine.calculaReint(trial, true, ano);
            // Rejected when the rebuild with the new row leaves the asset fully depreciated or
            // without a positive rate, or below when the year's simulated row is missing or its
            // amount not positive.
            if (trial.totReint != No || !(trial.taxaActual.value_or(0) > 0))
                continue;
            const YearRowResult computed = engine.simulaReint(trial, year, 0, ano);
            if (!computed.rowInserted || !(trial.rows.back().exercValor.value_or(0) > 0))
                continue;
            // The accepted row joins state, so a second decree of the same year is tried on top of
            // it.
            state.rows.push_back(row);
            chosen << qMakePair(state.codigo, row);
        }
    }
    if (chosen.isEmpty())
        return {};
    // All chosen rows go in one transaction; the optionals dereferenced here were all set when the
    // row was built.
    return inTransaction(db, [&]() -> Expected<void> {
        TableWriter rows(db, AssetGateway::history());
        RowValues row = rows.row();
        for (const auto& [code, r] : chosen) {
            row.set("CODIGO", code)
                .set("ANO", r.ano)
                .set("DETAIL", r.detail)
                .set("NORMLEG", r.normLeg)
                .set("NORMLEG_DESCRI", *r.normLegDescri)
                .set("EXERC_TAXA", *r.exercTaxa)
                .set("EXERC_NEWTAXA", *r.exercNewTaxa)
                .set("DUODECIMOS", *r.duodecimos);
            if (Expected<void> w = asWrite(rows.add(row)); !w)
                return w;
        }
        return {};
    });
}

} // namespace

Expected<void> DemoInstallation::fillGeneral(QSqlDatabase general, const DemoOptions& o,
                                             const QString& databaseUser)
{
    // Both the first company's alias and the workstation name are required; the second company is
    // filled only when its alias is given.
    if (o.accountingAlias.isEmpty() || o.workstationName.isEmpty())
        return unexpected(
            QStringLiteral("Demonstração: faltam o alias da empresa ou o nome do posto de trabalho."));
    QString message;
    QString* error = &message;
    QList<CompanyData> companies{companyData(o, false)};
    if (!o.accountingAliasB.isEmpty())
        companies << companyData(o, true);

    // Everything in the general database is one transaction; abort rolls it back and returns
    // whatever message the failing step left.
    if (!general.transaction()) {
        failed(error, QStringLiteral("a base de dados geral"), general.lastError());
        return unexpected(message);
    }
    auto abort = [&]() {
        general.rollback();
        return unexpected(message);
    };
    GeneralUserRightsGateway rows(general);
    // All companies are checked before any row is written, so an existing company number stops the
    // fill with nothing changed.
    for (const CompanyData& c : companies) {
        const Expected<bool> exists = rows.hasCompany(c.number);
        if (!exists) {
            setError(error, QStringLiteral("Demonstração: erro de leitura: %1").arg(exists.error()));
            return abort();
        }
        if (*exists) {
            setError(
                error,
                QStringLiteral("Demonstração: a empresa %1 já existe na base de dados geral.").arg(c.number));
            return abort();
        }
    }

    RowValues company = rows.newRow(GeneralUserRightsTable::EMPRESAS);
    for (const CompanyData& c : companies) {
        // The accounting database fields point at the company's alias with a fixed acronym and a
        // designation built from the company number.
        company.set("EMPNRO", c.number)
            .set("NOME", c.name)
            .set("MORADA", c.street)
            .set("CODPOSTAL", c.postCode)
            .set("LOCALIDADE", c.town)
            .set("TELEFONE", c.phone)
            .set("NIF", c.taxNumber)
            .set("CAPITALSOCIAL", c.capital)
            .set("PATHFOTOSLOGO", QString(QLatin1String("")))
            .set("BDCONTAB", c.alias)
            .set("BDSIGLACONTAB", QStringLiteral("SQS"))
            .set("BDDESIGNCONTAB", QStringLiteral("Contabilidade %1").arg(c.number));
        if (!insertRow(rows, company, error))
            return abort();
    }

    // Database log-ins: both users in the first company, the supervisor alone in the second.
    QList<QPair<QString, int>> logins{{o.supervisor, o.companyNumber}, {o.user, o.companyNumber}};
    if (companies.size() > 1)
        logins << qMakePair(o.supervisor, o.secondCompanyNumber);
    RowValues login = rows.newRow(GeneralUserRightsTable::UTILPASSWORD);
    // BDUSERNAME is databaseUser when given, else the user's own code; each pair goes through
    // replaceDatabaseLogin with an empty password.
    for (const auto& [userCode, companyNumber] : logins) {
        login.set("UTIL", userCode)
            .set("EMPRESA", companyNumber)
            .set("BDUSERNAME", databaseUser.isEmpty() ? userCode : databaseUser)
            .set("BDPASSWORD", QString(QLatin1String("")));
        if (const Expected<void> written = rows.replaceDatabaseLogin(login); !written) {
            failed(error, QStringLiteral("UTILPASSWORD"), written.error());
            return abort();
        }
    }

    // The launcher's row: the supervisor in the first company; the log-in writes its ticket.
    LauncherEntry launcher;
    launcher.workstation = o.workstationName;
    launcher.user = o.supervisor;
    launcher.company = o.companyNumber;
    // The launcher's date and year follow the same working date the company fill uses.
    launcher.date = workingDateOf(o);
    launcher.year = yearText(launcher.date.year());
    if (const auto written = LauncherRow::writeInTransaction(general, launcher); !written) {
        // The launcher's own error text replaces the message as it is.
        message = written.error();
        return abort();
    }

    if (!general.commit()) {
        failed(error, QStringLiteral("a base de dados geral"), general.lastError());
        return abort();
    }
    return {};
}

Expected<void> DemoInstallation::fillCompany(QSqlDatabase company, const DemoOptions& o, bool secondCompany)
{
    QString message;
    QString* error = &message;
    const QDate day = workingDateOf(o);
    // Fill holds references to o and to the dialect of company, so it lives only within this call.
    const Fill f{
        company, SqlDialect::of(company), o, companyData(o, secondCompany), secondCompany, day, day.year(),
        error};
    // The demo refuses a company database that already holds asset records, before any write.
    const Expected<int> existing = AssetGateway(company).recordCount();
    if (!existing)
        return unexpected(QStringLiteral("Demonstração: erro de leitura: %1").arg(existing.error()));
    if (*existing > 0) {
        return unexpected(
            QStringLiteral("Demonstração: a base de dados da empresa %1 já tem bens; a demonstração "
                           "só se cria numa base de dados vazia.")
                .arg(f.company.number));
    }
    QList<DemoDisposal> disposals;
    if (!company.transaction()) {
        failed(error, QStringLiteral("a base de dados da empresa"), company.lastError());
        return unexpected(message);
    }
    if (o.progress)
        o.progress(QStringLiteral("Empresa %1: bens").arg(f.company.number));
    // The fills run in order and stop at the first failure, which has set message; reference
    // tables, accounting tables, users and assets are committed together or not at all. Only
    // fillAssets fills disposals.
    if (!fillReferenceTables(f) || !fillAccountingTables(f) || !fillUsersAndRights(f) ||
        !fillAssets(f, &disposals)) {
        company.rollback();
        return unexpected(message);
    }
    if (!company.commit()) {
        failed(error, QStringLiteral("a base de dados da empresa"), company.lastError());
        company.rollback();
        return unexpected(message);
    }
    // The calculation run commits as it goes: the history cannot share the transaction above.
    DemoOptions named = o;
    if (o.progress)
        named.progress = [&](const QString& step) {
            o.progress(QStringLiteral("Empresa %1: %2").arg(f.company.number).arg(step));
        };
    // A failure here leaves the committed records with a partial history, hence the message asking
    // to create the database again.
    if (const Expected<void> history = fillHistory(company, named, disposals); !history) {
        return unexpected(
            QStringLiteral("%1\nA base de dados da empresa %2 ficou incompleta: crie-a de novo.")
                .arg(history.error())
                .arg(f.company.number));
    }
    return {};
}

Expected<void> DemoInstallation::fillHistory(QSqlDatabase company, const DemoOptions& o,
                                             const QList<DemoDisposal>& disposals)
{
    // Same working year as fillCompany, through workingDateOf.
    const int workingYear = workingDateOf(o).year();

    QMap<int, HistoryAsset> assets;
    QList<double> rates;
    // Stays at the working year when there is no movement, so the yearly loop below does not run.
    int firstYear = workingYear;
    {
        static const TableColumns columns(AssetGateway::records().table(),
                                          {QStringLiteral("CODIGO"), QStringLiteral("INIUTIL"),
                                           QStringLiteral("TAXASATE89"), QStringLiteral("TAXAACTUAL")});
        AssetGateway gateway(company);
        // Each asset's start year, old rate and rate as entered, read before any setRates changes
        // TAXAACTUAL.
        const Expected<void> read = gateway.readRecords(columns, nullptr, {}, [&](const RowValues& r) {
            assets.insert(r.value(QStringLiteral("CODIGO")).toInt(),
                          HistoryAsset{r.value(QStringLiteral("INIUTIL")).toDateTime().date().year(),
                                       r.value(QStringLiteral("TAXASATE89")).toDouble(),
                                       r.value(QStringLiteral("TAXAACTUAL")).toDouble()});
        });
        if (!read)
            return asWrite(read);
        const Expected<QDateTime> first = gateway.firstMovementDate();
        if (!first)
            return asWrite(unexpected(first.error()));
        // The earliest movement date, not the parameters' start year, decides where the history
        // begins.
        if (first->isValid())
            firstYear = first->date().year();
        const Expected<QList<double>> table = ReferenceTablesGateway(company).rates();
        if (!table)
            return writeFailure(QStringLiteral("IMBTAXAS"), table.error());
        rates = *table;
    }

    // Up to 1989 the yearly rows take the rate of that time (TAXASATE89), from 1990 on the asset's current
    // rate: the rate changes before the run of 1990, as a user changes it in the run's grid.
    QList<QPair<int, double>> ratesTo1989, ratesFrom1990;
    for (auto it = assets.constBegin(); it != assets.constEnd(); ++it) {
        // Only assets started by 1989 with a positive old rate that differs from the current one
        // are listed; the others keep their rate for every run.
        if (it->startYear <= 1989 && it->rate89 > 0 && it->rate89 != it->rate) {
            ratesTo1989 << qMakePair(it.key(), it->rate89);
            ratesFrom1990 << qMakePair(it.key(), it->rate);
        }
    }
    QMap<int, QList<DemoDisposal>> disposalsByYear;
    for (const DemoDisposal& d : disposals)
        disposalsByYear[qBound(firstYear, d.date.year(), workingYear)] << d;

    // A history that starts in 1990 or later never uses the old rates.
    bool currentRates = firstYear >= 1990;
    if (!currentRates) {
        // The old rates are set before the first run, so the runs up to 1989 compute with them.
        if (Expected<void> set = setRates(company, ratesTo1989); !set)
            return set;
    }
    for (int year = firstYear; year < workingYear; ++year) {
        // Progress counts the years of history: first year 1980 and working year 2024 make 1980
        // step 1 of 44.
        if (o.progress)
            o.progress(QStringLiteral("histórico de %1 (%2/%3)")
                           .arg(year)
                           .arg(year - firstYear + 1)
                           .arg(workingYear - firstYear));
        // Switches to the current rates once, before the 1990 run, as a user would in the run's
        // grid.
        if (year >= 1990 && !currentRates) {
            if (Expected<void> set = setRates(company, ratesFrom1990); !set)
                return set;
            currentRates = true;
        }
        // Each year takes its revaluation rows, then the run excluding assets already disposed,
        // then the marking of that year's disposals, so an asset is still computed in its disposal
        // year and left out afterwards; each step runs only if the previous one succeeded.
        Expected<void> step = addRevaluations(company, o, year, assets, rates);
        if (step)
            step = runYear(company, year, false, false);
        if (step)
            step = markDisposed(company, disposalsByYear.value(year));
        if (!step)
            return step;
    }
    // When the history ended before 1990 but the working year is 1990 or later (first year 1985,
    // working year 1990), the current rates still have to be set for the user's own run.
    if (!currentRates && workingYear >= 1990) {
        if (Expected<void> set = setRates(company, ratesFrom1990); !set)
            return set;
    }
    // Disposals of the working year, which is left to the user's own run.
    if (Expected<void> marked = markDisposed(company, disposalsByYear.value(workingYear)); !marked)
        return marked;
    // A year's computation leaves the last year's dates in the records to the next rebuild: one closing
    // rebuild of every asset, disposed of or not, leaves each record as the engine computes it.
    return runYear(company, workingYear, true, true);
}
