// "import assets": an asset register read from spreadsheets, checked as the asset card checks its fields and
// written all or nothing, on the session of this workstation with the card's right to insert.
#include "SrcRirivoderov/assets/AssetCardLookups.h"
#include "SrcRirivoderov/assets/AssetImport.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/data/ParametersGateway.h"
#include "SrcRirivoderov/shell/AccessRights.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/ConsoleDialogs.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {

// A progress bar on standard error while it is a terminal, redrawn when the percentage changes.
class ImportProgress
{
public:
    // enabled is fixed at construction; a disabled bar never draws, so m_drawn stays false and
    // clear() prints nothing.
    explicit ImportProgress(bool enabled) : m_enabled(enabled) {}
    // Clearing in the destructor means every early return in runImport leaves no half-drawn bar on
    // the terminal.
    ~ImportProgress() { clear(); }

    void show(const AssetImport::Progress& p)
    {
        if (!m_enabled)
            return;
        const int width = 30;
        // For example, 50 percent gives 15 '#' and 15 spaces; the clamp keeps the bar at 30
        // columns even if percent is out of range, while the printed number is the raw one.
        const int filled = std::clamp(p.percent, 0, 100) * width / 100;
        const QByteArray status = p.status.left(30).toUtf8();
        std::fprintf(stderr, "\r[%s%s] %3d%% %-30s", QByteArray(filled, '#').constData(),
                     QByteArray(width - filled, ' ').constData(), p.percent, status.constData());
        std::fflush(stderr);
        m_drawn = true;
    }
    void clear()
    {
        // The 70 spaces cover the 68 columns a line takes with a 30-column status: the bracketed
        // 32, five for the percentage, the separating spaces and the status.
        if (m_drawn)
            std::fprintf(stderr, "\r%70s\r", "");
        m_drawn = false;
    }

private:
    bool m_enabled;
    bool m_drawn = false;
};

// Checks the arguments and the insert right, opens the working year's tables and lookups, then
// checks every sheet before writing anything; it exits with 2 for bad usage, 1 for failure or
// refused rows, and 0 after a clean check or write.
int runImport(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Importa fichas de bens de uma folha de cálculo (CSV, XLSX ou ODS) com as colunas da exportação da "
        "Abertura de Bens; opcionalmente os valores de aquisição e o histórico de anos anteriores. Grava "
        "tudo "
        "ou nada."));
    parser.addHelpOption();
    CliSession::addOptions(parser);
    parser.addPositionalArgument(QStringLiteral("assets"), QStringLiteral("O que importar: assets."));
    parser.addPositionalArgument(QStringLiteral("ficheiro"), QStringLiteral("Folha das fichas de bens."));
    parser.addOption({QStringLiteral("movements"),
                      QStringLiteral("Folha dos valores de aquisição (IMBIMOBAQUIS)."),
                      QStringLiteral("ficheiro")});
    parser.addOption({QStringLiteral("history"),
                      QStringLiteral("Folha do histórico de anos anteriores (IMBIMOBREINT)."),
                      QStringLiteral("ficheiro")});
    parser.addOption({QStringLiteral("shares"),
                      QStringLiteral("Folha da distribuição por centros de custo (IMBIMOBCCUSTO)."),
                      QStringLiteral("ficheiro")});
    parser.addOption(
        {QStringLiteral("check"), QStringLiteral("Só verifica: lista as linhas recusadas e não grava.")});
    parser.addOption({QStringLiteral("report"),
                      QStringLiteral("Grava as linhas recusadas numa folha de cálculo (.xlsx), como a janela "
                                     "de linhas recusadas da Abertura de Bens."),
                      QStringLiteral("ficheiro.xlsx")});
    parser.process(QStringList{QStringLiteral("ruvovovided-cli import")} + args);

    QTextStream out(stdout), err(stderr);
    const QStringList positional = parser.positionalArguments();
    // Exactly two positional arguments, the word "assets" then the sheet, are accepted.
    if (positional.size() != 2 || positional.first() != QLatin1String("assets")) {
        err << "Utilização: ruvovovided-cli import assets FICHEIRO [--movements FICHEIRO] [--history "
               "FICHEIRO] "
               "[--shares FICHEIRO] [--check] [--report FICHEIRO.xlsx]\n";
        return 2;
    }
    const QString reportPath = parser.value(QStringLiteral("report"));
    // The report's extension is checked, in any case, before the session opens, so a wrong name
    // costs no database work.
    if (parser.isSet(QStringLiteral("report")) &&
        !reportPath.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        err << "O relatório das linhas recusadas é gravado numa folha .xlsx: " << reportPath << "\n";
        return 2;
    }

    // assumeYes is off, so any confirmation the session asks for is put to the user.
    ConsoleDialogs dialogs(false);
    auto opened = CliSession::open(parser, &dialogs);
    if (!opened) {
        err << opened.error() << "\n";
        return 1;
    }
    std::unique_ptr<AppContext> ctx = std::move(*opened);
    const SessionContext& session = ctx->session;
    // Inserting on form TIMBF021 is required for this company and user; without it, the command
    // stops before any sheet is read.
    const AccessRights rights = AccessRights::fromDataSet(ctx->modules->empresas.APLICACAODET, session);
    if (!rights.formRights(QStringLiteral("TIMBF021")).inserir) {
        err << "O utilizador " << session.userCode
            << " não tem o direito de inserir em \"Abertura de Bens\" nesta empresa.\n";
        return 1;
    }

    // The files are read row by row by the check, each row checked as it is read: what cannot be read is
    // said by the check.
    const ImportSource assets = ImportSource::fromFile(positional.at(1));
    // Each optional sheet stays empty unless its option is given, and the check receives it as
    // nullopt.
    std::optional<ImportSource> movements, history, shares;
    if (parser.isSet(QStringLiteral("movements")))
        movements = ImportSource::fromFile(parser.value(QStringLiteral("movements")));
    if (parser.isSet(QStringLiteral("history")))
        history = ImportSource::fromFile(parser.value(QStringLiteral("history")));
    if (parser.isSet(QStringLiteral("shares")))
        shares = ImportSource::fromFile(parser.value(QStringLiteral("shares")));

    // The card's tables of the working year, as the card opens them.
    QSqlDatabase accounting = ctx->accounting();
    const Expected<GeneralParameters> parameters = ParametersGateway::read(accounting);
    if (!parameters) {
        err << parameters.error() << "\n";
        return 1;
    }
    TDTTABELAS& t = ctx->modules->tabelas;
    // The cost-centre set is limited to the working year by setting WAno before it is opened.
    t.CCUSTO.setParam(QStringLiteral("WAno"), session.workingYear);
    // The three tables open in this order, and the first failure ends with 1; the lookups below
    // are built on them.
    for (DataSet* set : {&t.CODOFIC, &t.SUCURSAL, &t.CCUSTO}) {
        if (Expected<void> o = set->open(); !o) {
            err << o.error() << "\n";
            return 1;
        }
    }
    AssetCardLookups lookups(accounting, session.workingYear, t.CODOFIC, t.SUCURSAL, t.CCUSTO);
    if (Expected<void> o = lookups.openAccounts(); !o) {
        err << o.error() << "\n";
        return 1;
    }

    // The import gets the accounting database, the working year and date, the difPerc parameter
    // and the lookups, which are declared before it and so outlive it.
    AssetImport import(
        {accounting, session.workingYear, session.workingDate.date(), parameters->difPerc, &lookups});
    ImportProgress bar(isatty(STDERR_FILENO));
    import.setProgressHandler([&](const AssetImport::Progress& p) { bar.show(p);
});
// Timing starts before the check, so the reported seconds include both checking and writing.
QElapsedTimer clock;
clock.start();
// The bar is cleared before the error so the message starts on a clean line.
if (Expected<void> checked = import.check(assets, movements, history, shares); !checked) {
    bar.clear();
    err << checked.error() << "\n";
    return 1;
}
bar.clear();
// Unknown columns only warn; they are ignored and do not stop the import.
for (const QString& column : import.unknownColumns())
    err << "Coluna ignorada: " << column << "\n";
// Any refused value prints the whole tab-separated table on standard output and ends with 1, even
// with --check; a failed report save is only reported, and the exit stays 1.
if (!import.refusals().isEmpty()) {
    out << AssetImport::reportTitles().join(QLatin1Char('\t')) << "\n";
    for (const ImportRefusal& r : import.refusals())
        out << AssetImport::reportRow(r).join(QLatin1Char('\t')) << "\n";
    out.flush();
    if (!reportPath.isEmpty()) {
        if (const Expected<void> saved =
                AssetImport::saveReport(import.refusals(), session.companyName, reportPath);
            !saved)
            err << saved.error() << "\n";
        else
            err << "Linhas recusadas gravadas em " << reportPath << "\n";
    }
    err << import.refusals().size() << " valor(es) recusado(s): nada foi gravado.\n";
    return 1;
}
QString counts = QStringLiteral("%1 bem(ns), %2 movimento(s), %3 linha(s) de histórico")
                     .arg(import.assetCount())
                     .arg(import.movementCount())
                     .arg(import.historyCount());
// The cost-centre count appears only when a shares sheet was given.
if (shares)
    counts += QStringLiteral(", %1 distribuição(ões) por centro de custo").arg(import.shareCount());
// --check stops after a clean check with 0, before anything is written.
if (parser.isSet(QStringLiteral("check"))) {
    out << "Verificação sem erros: " << counts << ". Nada foi gravado (--check).\n";
    return 0;
}
// The bar is cleared again after the write, in case the write drew progress of its own.
const Expected<void> written = import.write();
bar.clear();
if (!written) {
    err << written.error() << "\nNada foi gravado.\n";
    return 1;
}
// Elapsed milliseconds are shown as seconds with one decimal; 12345 ms prints as 12.3.
out << "Importados " << counts << " em " << QString::number(clock.elapsed() / 1000.0, 'f', 1) << " s.\n";
return 0;
} // namespace

CliRegistrar reg({QStringLiteral("import"),
                  QStringLiteral("Importação de fichas de bens de folhas de cálculo"), &runImport});

} // namespace
