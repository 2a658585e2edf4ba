// "calc": the year's depreciation of a selection of assets shown, computed or removed, as the calculation
// form does it, on the session of this workstation.
#include "SrcRirivoderov/data/DataModules.h"
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/ConsoleDialogs.h"
#include "cli/CriteriaOptions.h"
#include "platform/report/ValueFormatter.h"

#include "SrcRirivoderov/assets/AssetSelection.h"
#include "SrcRirivoderov/data/Money.h"
#include "SrcRirivoderov/depreciation/CalculationRun.h"
#include "SrcRirivoderov/shell/AccessRights.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLocale>
#include <QTextStream>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Set by onInterrupt from the signal handler and read by the progress handler; being atomic lets
// the handler's write be seen there.
std::atomic<bool> g_interrupted{false};

void onInterrupt(int)
{
    g_interrupted = true;
}

// A progress bar on standard error, redrawn when the percentage or the second changes.
class ProgressBar
{
public:
    // Enabled only when standard error is a terminal, so redirected output gets no bar.
    explicit ProgressBar(bool enabled) : m_enabled(enabled) { m_clock.start(); }

    void show(const CalculationRun::Progress& p)
    {
        if (!m_enabled)
            return;
        // A hidden progress wipes a drawn bar once, with 80 spaces between carriage returns.
        if (!p.visible) {
            if (m_drawn)
                std::fprintf(stderr, "\r%80s\r", "");
            m_drawn = false;
            return;
        }
        // The bar is redrawn only when the percentage changes or 200 ms have passed since the last
        // drawing: reports at 42% every 50 ms redraw about five times a second.
        if (p.percent == m_lastPercent && m_clock.elapsed() < 200)
            return;
        m_lastPercent = p.percent;
        m_clock.restart();
        const int width = 30;
        // Integer division: 50% fills 15 of the 30 cells, and 99% fills 29.
        const int filled = p.percent * width / 100;
        // The status is cut to 40 characters and padded to 40 by %-40s, so a shorter status covers
        // a longer one drawn before it.
        const QByteArray status = p.status.left(40).toUtf8();
        std::fprintf(stderr, "\r[%s%s] %3d%% %-40s", QByteArray(filled, '#').constData(),
                     QByteArray(width - filled, ' ').constData(), p.percent, status.constData());
        std::fflush(stderr);
        m_drawn = true;
    }

private:
    bool m_enabled;
    bool m_drawn = false;
    int m_lastPercent = -1;
    QElapsedTimer m_clock;
};

int runCalc(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Cálculo e Simulação de Amortizações: show (Visualizar), simulate (Simulação) ou eliminate "
        "(Eliminação) do exercício, sobre os bens seleccionados."));
    parser.addHelpOption();
    CliSession::addOptions(parser);
    parser.addPositionalArgument(QStringLiteral("acção"), QStringLiteral("show, simulate ou eliminate"));
    parser.addOption({QStringLiteral("year"), QStringLiteral("Exercício (o ano de trabalho por omissão)."),
                      QStringLiteral("ano")});
    parser.addOption({QStringLiteral("months"), QStringLiteral("Duodécimos, 0 a 11 (0 = ano completo)."),
                      QStringLiteral("n"), QStringLiteral("0")});
    parser.addOption(
        {QStringLiteral("rebuild-only"), QStringLiteral("Simulação: só reconstrução dos valores.")});
    parser.addOption({QStringLiteral("yes"), QStringLiteral("Não pede confirmação.")});
    parser.addOption({QStringLiteral("no-wait"),
                      QStringLiteral("Com um cálculo em curso noutro posto, termina em vez de esperar.")});
    CriteriaOptions::add(parser, SelectionVariant::CalculationRun);
    // process() takes the first item as the program name, so one is put before the command's
    // arguments; on --help or a bad option it ends the program.
    parser.process(QStringList{QStringLiteral("ruvovovided-cli calc")} + args);

    QTextStream out(stdout), err(stderr);
    const QStringList positional = parser.positionalArguments();
    const QString verb = positional.value(0);
    CalculationRun::Action action;
    // Exactly one positional argument, naming one of the three verbs, is accepted; anything else
    // ends with exit code 2, as do the option errors below.
    if (positional.size() == 1 && verb == QLatin1String("show"))
        action = CalculationRun::Action::Visualizar;
    else if (positional.size() == 1 && verb == QLatin1String("simulate"))
        action = CalculationRun::Action::Simulacao;
    else if (positional.size() == 1 && verb == QLatin1String("eliminate"))
        action = CalculationRun::Action::Eliminacao;
    else {
        err << "Indique a acção: show, simulate ou eliminate.\n";
        return 2;
    }
    bool monthsOk = false;
    const int months = parser.value(QStringLiteral("months")).toInt(&monthsOk);
    // A non-numeric value fails toInt and ends the same way as 12 or -1.
    if (!monthsOk || months < 0 || months > 11) {
        err << "Duodécimos inválidos: de 0 a 11.\n";
        return 2;
    }
    const bool rebuildOnly = parser.isSet(QStringLiteral("rebuild-only"));
    if (rebuildOnly && action != CalculationRun::Action::Simulacao) {
        err << "--rebuild-only só se aplica a simulate.\n";
        return 2;
    }

    ConsoleDialogs dialogs(parser.isSet(QStringLiteral("yes")));
    auto opened = CliSession::open(parser, &dialogs);
    if (!opened) {
        err << opened.error() << "\n";
        return 1;
    }
    std::unique_ptr<AppContext> ctx = std::move(*opened);
    // session refers into ctx, which lives to the end of this function.
    const SessionContext& session = ctx->session;
    QSqlDatabase accounting = ctx->accounting();

    // Without the right to process, the user can only look.
    if (action != CalculationRun::Action::Visualizar) {
        const AccessRights rights = AccessRights::fromDataSet(ctx->modules->empresas.APLICACAODET, session);
        // Only the processar right of that form is checked; the message names the user, and the
        // command exits 1.
        if (!rights.formRights(QStringLiteral("TIMBF031")).processar) {
            err << "O utilizador " << session.userCode
                << " não tem acesso a \"Cálculo e Simulação de Amortizações\" nesta empresa: só pode usar "
                   "show.\n";
            return 1;
        }
    }

    // The criteria: the run's defaults, then each option as if typed into its field.
    AssetSelection selection(AssetSelection::Variant::CalculationRun);
    // Defaults go in first, so that any option given overrides its field's default.
    selection.applyDefaults(session);
    if (const Expected<void> criteria = CriteriaOptions::apply(parser, selection); !criteria) {
        err << criteria.error() << "\n";
        return 2;
    }

    CalculationRun run(accounting, session, selection, &dialogs);
    const QString year =
        parser.isSet(QStringLiteral("year")) ? parser.value(QStringLiteral("year")) : session.workingYear;
    // An empty message means the year is accepted; the year defaults to the session's working
    // year.
    const QString yearError = run.yearRangeError(year);
    if (!yearError.isEmpty()) {
        err << yearError << "\n";
        return 2;
    }

    ProgressBar bar(isatty(STDERR_FILENO));
    // The run waits for a calculation running elsewhere unless --no-wait is given.
    run.setWaitForOtherRuns(!parser.isSet(QStringLiteral("no-wait")));
    bool waitShown = false;
    run.setProgressHandler([&](const CalculationRun::Progress& p) {
        // The flag is checked at each progress report, so a signal cancels the run at the next
        // report rather than at once.
        if (g_interrupted)
            run.cancel();
        if (p.waiting) {
            // Said once, on its own line, whether or not a bar is drawn.
            if (!waitShown)
                err << p.status << "\n" << Qt::flush;
            waitShown = true;
            return;
        }
        bar.show(p);
    });
    // The flag is cleared before the handlers are installed, so an interrupt from before cannot
    // cancel this run.
    g_interrupted = false;
    // Ctrl-C and a polite stop (SIGTERM, as a service manager or `kill` sends) both end the run between two
    // assets, the assets done so far kept.
    const auto previousInt = std::signal(SIGINT, onInterrupt);
    const auto previousTerm = std::signal(SIGTERM, onInterrupt);
    const CalculationRun::Outcome outcome = run.processar(action, year, months, rebuildOnly);
    // The handlers in place before the run are restored after it, so a later Ctrl-C acts as it did
    // before.
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    err.flush();

    // Only Done goes on to the listing; every other outcome exits 1, with a message here for
    // Declined and Cancelled.
    switch (outcome) {
    case CalculationRun::Outcome::Done:
        break;
    case CalculationRun::Outcome::InvalidYear: // the message was shown
    case CalculationRun::Outcome::Failed:
        return 1;
    case CalculationRun::Outcome::Declined:
        err << "Nada foi processado.\n";
        return 1;
    case CalculationRun::Outcome::Cancelled:
        err << CalculationRun::CancelledMessage << "\n";
        return 1;
    }
    if (rebuildOnly) {
        // The figures of the year are not shown again by a rebuild: list them as they are stored.
        if (!run.loadGrid()) {
            err << run.lastError() << "\n";
            return 1;
        }
        run.calculaTotais();
        out << "Reconstrução concluída; valores do exercício como estão gravados:\n";
    }

    const ValueFormatter fmt = ValueFormatter::forLocaleName(ctx->config.currencyLocale);
    // Amounts are shown in the installation's currency format, right-justified to 18 characters.
    const auto money = [&](double v) { return fmt.currency(v).rightJustified(18, QLatin1Char(' ')); };
    // One grid line from its six columns, padded first and put in with one arg() call: a designation holding
    // "%3" stays as typed instead of taking a later column's place.
    const auto line = [](const QString& codigo, const QString& design, const QString& tipo,
                         const QString& taxa, const QString& exercicio, const QString& liquido) {
        return QStringLiteral("%1  %2 %3 %4 %5 %6\n")
            .arg(codigo.rightJustified(10), design.leftJustified(50), tipo.leftJustified(5),
                 taxa.rightJustified(8), exercicio.rightJustified(18), liquido.rightJustified(18));
    };
    out << line(QStringLiteral("Código Bem"), QStringLiteral("Designação do Bem"), QStringLiteral("T.Imo"),
                QStringLiteral("Taxa"), QStringLiteral("Amort.Exercício"), QStringLiteral("Valor Líquido"));
    // A row without a current rate leaves the rate column empty; the designation is cut to 50
    // characters to keep the columns aligned.
    for (const CalculationRun::GridRow& r : run.grid()) {
        out << line(QString::number(r.codigo), r.design.left(50), r.tipoImob,
                    r.taxaActual ? fmt.number(*r.taxaActual, 2) : QString(), money(r.sumulExerc),
                    money(r.sumulValLiq));
    }
    const CalculationRun::Totals& t = run.totals();
    out << "Nº de Bens : " << t.count << "\n"
        << "Totais : " << money(t.exercicio) << " " << money(t.valorLiquido) << "\n";
    return 0;
}

// Adds calc to the registry during static initialisation.
CliRegistrar reg({QStringLiteral("calc"), QStringLiteral("Cálculo e simulação de amortizações do exercício"),
                  &runCalc});

} // namespace
