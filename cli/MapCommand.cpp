// "map": the legal maps built for a year, and the management maps over a selection of assets, written to
// files on the session of this workstation with its access rights, as the maps' windows print them.
#include "cli/CliCommand.h"
#include "cli/CliSession.h"
#include "cli/ConsoleDialogs.h"
#include "cli/CriteriaOptions.h"
#include "cli/ReportOutput.h"

#include "SrcRirivoderov/data/DataModules.h"
#include "SrcRirivoderov/legalmaps/LegalMapPrint.h"
#include "SrcRirivoderov/legalmaps/Modelo32Settings.h"
#include "SrcRirivoderov/maps/ManagementMapPrint.h"
#include "platform/report/ReportExport.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Set only by onInterrupt and read through the fill's cancelRequested callback; runLegalMaps
// resets it before installing the handlers, so an earlier interrupt cannot cancel a new run.
std::atomic<bool> g_interrupted{false};

// Installed for SIGINT and SIGTERM only while the legal maps are built; it does nothing but raise
// the flag, which the builder reads when it asks whether to cancel.
void onInterrupt(int)
{
    g_interrupted = true;
}

// Compared whole against the builder's error text: equal means the map found no assets, which
// gives exit code 3 for a single map but is passed over among all.
const QString NoAssets = QStringLiteral("Não foram encontrados bens para este Mapa");

// A progress bar on standard error, redrawn when the percentage or a fifth of a second changes.
class ProgressBar
{
public:
    // The caller passes whether standard error is a terminal; when false, every show returns at
    // once and nothing is drawn.
    explicit ProgressBar(bool enabled) : m_enabled(enabled) { m_clock.start(); }
    ~ProgressBar() { clear(); }

    void show(const QString& map, const FillProgress& p)
    {
        // A total of zero or less draws nothing, which also keeps the division below from dividing
        // by zero.
        if (!m_enabled || p.total <= 0)
            return;
        // Multiplied in 64 bits before dividing so large counts cannot overflow: done 37 of total
        // 120 gives 3700 / 120 = 30 percent.
        const int percent = int(qint64(p.done) * 100 / p.total);
        // An unchanged percentage is redrawn only after 200 ms, to refresh the status text; a new
        // percentage always redraws.
        if (percent == m_lastPercent && m_clock.elapsed() < 200)
            return;
        m_lastPercent = percent;
        m_clock.restart();
        const int width = 30;
        // Thirty columns of bar: 30 percent fills 30 * 30 / 100 = 9 with '#', and the other 21 are
        // blanks.
        const int filled = percent * width / 100;
        // Map key and status cut to 40 characters; the format pads the field to 40, so a short
        // status overwrites the tail of a longer one drawn before it.
        const QByteArray status = (map + QStringLiteral(" ") + p.status).left(40).toUtf8();
        // The leading carriage return redraws over the same line; no newline is written, so the
        // line stays until clear.
        std::fprintf(stderr, "\r[%s%s] %3d%% %-40s", QByteArray(filled, '#').constData(),
                     QByteArray(width - filled, ' ').constData(), percent, status.constData());
        std::fflush(stderr);
        m_drawn = true;
    }

    // Also run by the destructor, so the bar is wiped when the object leaves scope.
    void clear()
    {
        // Blanks 80 columns, more than a drawn line of 1 + 30 + 2 + 3 + 2 + 40 = 78, then returns
        // to the line start so the next message begins at column one.
        if (m_drawn)
            std::fprintf(stderr, "\r%80s\r", "");
        m_drawn = false;
        // Forgetting the last percentage makes the next show draw even at the same value.
        m_lastPercent = -1;
    }

private:
    bool m_enabled;
    // Whether anything is on the line for clear to erase.
    bool m_drawn = false;
    // -1 never equals a computed percentage, so the first show always draws.
    int m_lastPercent = -1;
    // Started in the constructor and restarted on each draw, so it measures the time since the
    // last draw.
    QElapsedTimer m_clock;
};

// The legal maps' keys in LegalMaps::all() order, used in the help, the positional argument and
// usage errors.
QStringList mapKeys()
{
    QStringList keys;
    for (const LegalMapInfo& m : LegalMaps::all())
        keys << m.key;
    return keys;
}

// The window that guards a map: TIMBFPR044 prints for TIMBF044.
QString windowOf(const LegalMapInfo& m)
{
    return QStringLiteral("TIMBF") + m.printForm.right(3);
}

// One legal map to write: a Modelo 32 is one per nature and method.
struct LegalMapJob
{
    LegalMapInfo info;
    // Default-constructed for any map other than Modelo 32; for Modelo 32 it carries one nature
    // and the method to build it with.
    Modelo32Scope scope;
};

// The file a map of "all" goes to: "Mapa_33.15_2024.pdf", "Mapa_m32-tangivel_2024.pdf".
QString fileNameOf(const LegalMapJob& job, const QString& year, ExportFormat format)
{
    // Only Modelo 32 gets the nature suffix, since all writes one file per nature and those files
    // would otherwise share a name; the extension is the format's key.
    QString key = job.info.key;
    if (job.info.map == LegalMap::Modelo32)
        key += QLatin1Char('-') + Modelo32::key(job.scope.nature);
    return QStringLiteral("Mapa_%1_%2.%3").arg(key, year, ReportExport::key(format));
}

// The natures' keys, for the help of --nature and its error messages.
QStringList natureKeys()
{
    QStringList keys;
    for (Modelo32Nature n : Modelo32::natures())
        keys << Modelo32::key(n);
    return keys;
}

QStringList methodKeys()
{
    QStringList keys;
    for (Modelo32Method m : Modelo32::methods())
        keys << Modelo32::key(m);
    return keys;
}

QStringList managementKeys()
{
    QStringList keys;
    for (const ManagementMapInfo& m : ManagementMaps::all())
        keys << m.key;
    return keys;
}

// The options only the management maps take: their years, listing options and criteria.
QStringList managementOnlyOptions()
{
    // runLegalMaps refuses each of these when set, since the legal maps take none of them.
    return QStringList{QStringLiteral("from-year"), QStringLiteral("to-year"), QStringLiteral("order"),
                       QStringLiteral("break")} +
           CriteriaOptions::names();
}

// A management map with the session's defaults changed by the options, written to --out.
int runManagementMap(const QCommandLineParser& parser, const ManagementMapInfo& info)
{
    // Usage errors return 2 before the session is opened; a failure to open it, to pass the rights
    // check or to print returns 1.
    QTextStream out(stdout), err(stderr);
    const ManagementMap map = info.map;
    // Validated first, so a missing --out or an unknown format fails without opening a session.
    const Expected<ReportOutput::Target> target = ReportOutput::target(parser);
    if (!target) {
        err << target.error() << "\n";
        return 2;
    }
    // The years each map takes: one (depreciation, disposals) or a range of acquisition years.
    const bool range = map == ManagementMap::Acquisitions || map == ManagementMap::Revaluations;
    // A range map refuses --year and a single-year map refuses --from-year and --to-year, each as
    // a usage error.
    if (range && parser.isSet(QStringLiteral("year"))) {
        err << "O " << info.caption << " não tem --year: use --from-year e --to-year.\n";
        return 2;
    }
    if (!range && (parser.isSet(QStringLiteral("from-year")) || parser.isSet(QStringLiteral("to-year")))) {
        err << "--from-year e --to-year só se aplicam aos mapas de aquisições e de reavaliações.\n";
        return 2;
    }
    // Disposals selects by the disposal year, so the disposed criterion is refused here instead of
    // being passed on to the selection.
    if (map == ManagementMap::Disposals && parser.isSet(QStringLiteral("disposed"))) {
        err << "O " << info.caption << " não tem o critério --disposed: lista os bens alienados no ano.\n";
        return 2;
    }
    // True lets official parse for every management map; no per-map restriction on it is applied
    // in this function.
    const Expected<std::optional<SelectionOrder>> order = ReportOutput::order(parser, true);
    if (!order) {
        err << order.error() << "\n";
        return 2;
    }
    std::optional<SelectionBreak> breakBy;
    // Only account and costcentre are accepted; when --break is absent breakBy stays empty and the
    // default from MapOptions::defaults is kept.
    if (parser.isSet(QStringLiteral("break"))) {
        const QString b = parser.value(QStringLiteral("break"));
        if (b == QLatin1String("account"))
            breakBy = SelectionBreak::Account;
        else if (b == QLatin1String("costcentre"))
            breakBy = SelectionBreak::CostCentre;
        else {
            err << "Quebra desconhecida: " << b << " (account ou costcentre).\n";
            return 2;
        }
    }

    ConsoleDialogs dialogs;
    auto opened = CliSession::open(parser, &dialogs);
    if (!opened) {
        err << opened.error() << "\n";
        return 1;
    }
    const std::unique_ptr<AppContext> ctx = std::move(*opened);
    // Checked on the map's own window once the session is open and before anything is built.
    if (const Expected<void> allowed = ReportOutput::checkPrintRight(*ctx, info.window, info.caption);
        !allowed) {
        err << allowed.error() << "\n";
        return 1;
    }

    // The window's first activation, then each option as the user would have set it.
    MapOptions options = MapOptions::defaults(map, ctx->session);
    // Options not given keep the defaults; order is an Expected holding an optional, hence the
    // double dereference.
    if (*order)
        options.order = **order;
    if (breakBy)
        options.breakBy = *breakBy;
    // The single --year goes to disposalYear for Disposals and to year for the other single-year
    // maps; a range map never reaches this with --year set.
    if (parser.isSet(QStringLiteral("year"))) {
        (map == ManagementMap::Disposals ? options.disposalYear : options.year) =
            parser.value(QStringLiteral("year"));
    }
    if (parser.isSet(QStringLiteral("from-year")))
        options.acquisitionFrom = parser.value(QStringLiteral("from-year"));
    if (parser.isSet(QStringLiteral("to-year")))
        options.acquisitionTo = parser.value(QStringLiteral("to-year"));
    // Session defaults first, then the criteria options applied over them, and the result copied
    // into the options.
    AssetSelection selection(AssetSelection::Variant::Map);
    selection.applyDefaults(ctx->session);
    if (const Expected<void> criteria = CriteriaOptions::apply(parser, selection); !criteria) {
        err << criteria.error() << "\n";
        return 2;
    }
    options.criteria = selection.criteria();
    // Both checks are computed before the loop looks at either; the first failure is reported and
    // gives 2.
    for (const Expected<void>& check : {options.checkListing(map), options.checkYears(map)}) {
        if (!check) {
            err << check.error() << "\n";
            return 2;
        }
    }

    // A printing error gives 1; otherwise the exit code is the write's own (0 or 1).
    const Expected<LaidOutReport> report = ManagementMapPrint::print(*ctx, map, options);
    if (!report) {
        err << report.error() << "\n";
        return 1;
    }
    return ReportOutput::write(*report, *target, out, err);
}

// Declared ahead because runMap falls through to it.
int runLegalMaps(const QCommandLineParser& parser);

int runMap(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Mapas Legais: constrói um mapa (ou todos, com all) do exercício e grava-o, na sessão "
                       "deste posto.\n"
                       "Mapas: ") +
        mapKeys().join(QStringLiteral(", ")) +
        QStringLiteral(
            " (32.1i: incorpóreo; m32: Modelo 32 do DR 25/2009, um mapa por natureza --nature e método "
            "--method).\n"
            "Com all, --out é uma pasta: um ficheiro por mapa, Mapa_<mapa>_<ano>.<formato> (o Modelo 32 de "
            "cada natureza em Mapa_m32-<natureza>_<ano>.<formato>).\n"
            "Mapas de gestão, sobre os bens seleccionados pelos critérios: reint (Reintegrações do ano "
            "--year), aquis (Aquisições dos anos --from-year a --to-year), reav (Reavaliações dos bens "
            "adquiridos de --from-year a --to-year) e alien (Alienações do ano --year); --order e --break "
            "escolhem a ordem e a quebra, como as Opções de Listagem.\n"
            "Saída: 0 gravado; 1 erro ou sem acesso; 2 utilização errada; 3 sem bens para o mapa."));
    parser.addHelpOption();
    CliSession::addOptions(parser);
    parser.addPositionalArgument(QStringLiteral("mapa"), mapKeys().join(QStringLiteral(" | ")) +
                                                             QStringLiteral(" | all | ") +
                                                             managementKeys().join(QStringLiteral(" | ")));
    parser.addOption(
        {QStringLiteral("year"),
         QStringLiteral("Exercício (o ano de trabalho por omissão). Em alien, o ano de alienação."),
         QStringLiteral("ano")});
    parser.addOption(
        {QStringLiteral("format"),
         QStringLiteral("pdf, png, svg, txt, html, xml, csv, xlsx ou rtf (pela extensão de --out "
                        "quando omitido; obrigatório com all)."),
         QStringLiteral("formato")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Ficheiro a gravar (pasta com all)."),
                      QStringLiteral("ficheiro")});
    parser.addOption({QStringLiteral("nature"),
                      QStringLiteral("m32: natureza dos activos, ") +
                          natureKeys().join(QStringLiteral(", ")) +
                          QStringLiteral(" (obrigatória com m32; com all, todas por omissão)."),
                      QStringLiteral("natureza")});
    parser.addOption({QStringLiteral("method"),
                      QStringLiteral("m32: método utilizado, ") + methodKeys().join(QStringLiteral(", ")) +
                          QStringLiteral(" (o do ficheiro de instalação por omissão)."),
                      QStringLiteral("método")});
    parser.addOption(
        {QStringLiteral("from-year"),
         QStringLiteral("aquis, reav: ano de aquisição (de); o ano de trabalho em aquis, 1900 em "
                        "reav, por omissão."),
         QStringLiteral("ano")});
    parser.addOption({QStringLiteral("to-year"),
                      QStringLiteral("aquis, reav: ano de aquisição (até); o ano de trabalho por omissão."),
                      QStringLiteral("ano")});
    parser.addOption({QStringLiteral("order"),
                      QStringLiteral("Mapas de gestão: numeric (Numérica), alpha (Alfabética) ou official "
                                     "(Código Oficial, só em reint); por omissão official em reint, numeric "
                                     "nos outros."),
                      QStringLiteral("ordem")});
    parser.addOption({QStringLiteral("break"),
                      QStringLiteral("reint, aquis, alien: account (Quebra por Conta, por omissão) ou "
                                     "costcentre (Quebra por C.Custo)."),
                      QStringLiteral("quebra")});
    CriteriaOptions::add(parser, SelectionVariant::Map);
    // The command's name is prepended where the parser expects the program name; process handles
    // --help and parse errors itself and ends the program.
    parser.process(QStringList{QStringLiteral("ruvovovided-cli map")} + args);

    const QStringList positional = parser.positionalArguments();
    // A management map is chosen only when the single positional argument is one of their keys;
    // anything else, including no argument or all, goes to the legal maps, which report usage
    // errors.
    if (positional.size() == 1)
        if (const ManagementMapInfo* m = ManagementMaps::byKey(positional.first()))
            return runManagementMap(parser, *m);
    return runLegalMaps(parser);
}

int runLegalMaps(const QCommandLineParser& parser)
{
    QTextStream out(stdout), err(stderr);
    const QStringList positional = parser.positionalArguments();
    // Lowercased, so "M32" and "ALL" are accepted; more or fewer than one positional argument
    // leaves name empty and the list of maps empty.
    const QString name = positional.size() == 1 ? positional.first().toLower() : QString();
    const bool all = name == QLatin1String("all");
    QList<LegalMapInfo> maps;
    if (all)
        maps = LegalMaps::all();
    else if (const LegalMapInfo* m = LegalMaps::byKey(name))
        maps << *m;
    // Also covers an unknown key; the message lists the legal keys, all and the management keys,
    // with exit 2.
    if (maps.isEmpty()) {
        err << "Indique um mapa: " << mapKeys().join(QStringLiteral(", ")) << ", all ou "
            << managementKeys().join(QStringLiteral(", ")) << ".\n";
        return 2;
    }
    // Legal maps take no management options or criteria, so any of them set is a usage error.
    for (const QString& option : managementOnlyOptions()) {
        if (parser.isSet(option)) {
            err << "--" << option << " só se aplica aos mapas de gestão ("
                << managementKeys().join(QStringLiteral(", ")) << ").\n";
            return 2;
        }
    }
    // Modelo 32's nature and method: only for m32 (and all, which includes it).
    const bool modelo32 = std::any_of(maps.begin(), maps.end(),
                                      [](const LegalMapInfo& m) { return m.map == LegalMap::Modelo32; });
    std::optional<Modelo32Nature> nature;
    std::optional<Modelo32Method> method;
    // --nature and --method are refused unless Modelo 32 is among the maps.
    for (const QString& option : {QStringLiteral("nature"), QStringLiteral("method")}) {
        if (parser.isSet(option) && !modelo32) {
            err << "--" << option << " só se aplica ao Modelo 32 (m32).\n";
            return 2;
        }
    }
    if (parser.isSet(QStringLiteral("nature"))) {
        nature = Modelo32::natureByKey(parser.value(QStringLiteral("nature")));
        if (!nature) {
            err << "Natureza desconhecida: " << parser.value(QStringLiteral("nature")) << " ("
                << natureKeys().join(QStringLiteral(", ")) << ").\n";
            return 2;
        }
    } else if (modelo32 && !all) {
        // m32 alone requires a nature; all without --nature builds every nature, as the job loop
        // below shows.
        err << "Indique a natureza dos activos com --nature (" << natureKeys().join(QStringLiteral(", "))
            << ").\n";
        return 2;
    }
    // Without --method, the method read from the installation settings is used when the jobs are
    // made.
    if (parser.isSet(QStringLiteral("method"))) {
        method = Modelo32::methodByKey(parser.value(QStringLiteral("method")));
        if (!method) {
            err << "Método desconhecido: " << parser.value(QStringLiteral("method")) << " ("
                << methodKeys().join(QStringLiteral(", ")) << ").\n";
            return 2;
        }
    }
    // With all this names a folder, otherwise the file itself.
    const QString path = parser.value(QStringLiteral("out"));
    if (path.isEmpty()) {
        err << (all ? "Indique a pasta a gravar com --out.\n" : "Indique o ficheiro a gravar com --out.\n");
        return 2;
    }
    // Required with all because a folder gives no extension for the format to fall back on.
    if (all && !parser.isSet(QStringLiteral("format"))) {
        err << "Indique o formato com --format.\n";
        return 2;
    }
    const Expected<ExportFormat> format = ReportOutput::format(parser, path);
    if (!format) {
        err << format.error() << "\n";
        return 2;
    }
    // Checked before the session opens, so a bad year is a usage error (2) without connecting; the
    // value is read again below.
    if (parser.isSet(QStringLiteral("year"))) {
        const Expected<int> y = LegalMaps::mapYear(parser.value(QStringLiteral("year")));
        if (!y) {
            err << y.error() << "\n";
            return 2;
        }
    }
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    if (all && !QDir().mkpath(path)) {
        err << "Não foi possível criar a pasta " << path << ".\n";
        return 1;
    }

    ConsoleDialogs dialogs;
    auto opened = CliSession::open(parser, &dialogs);
    if (!opened) {
        err << opened.error() << "\n";
        return 1;
    }
    const std::unique_ptr<AppContext> ctx = std::move(*opened);
    // An explicit year is normalised through mapYear again, already validated above; without one,
    // the session's working year is used and checked next.
    const QString year = parser.isSet(QStringLiteral("year"))
                             ? QString::number(*LegalMaps::mapYear(parser.value(QStringLiteral("year"))))
                             : ctx->session.workingYear;
    // The working year can still fail the check, which is reported as a usage error.
    const Expected<int> checkedYear = LegalMaps::mapYear(year);
    if (!checkedYear) {
        err << checkedYear.error() << "\n";
        return 2;
    }

    // The maps to write: Modelo 32 for the nature asked, or each nature among all, by the method asked or the
    // installation's.
    std::vector<LegalMapJob> jobs;
    // A setting whose key names no known method falls back to straight line.
    const Modelo32Method installedMethod =
        Modelo32::methodByKey(Modelo32Settings::read(ctx->config.path).method)
            .value_or(Modelo32Method::StraightLine);
    // Example: all without --nature gives one job for each other map plus one per nature for
    // Modelo 32; m32 with --nature gives exactly one job.
    for (const LegalMapInfo& m : maps) {
        if (m.map != LegalMap::Modelo32) {
            jobs.push_back({m, {}});
            continue;
        }
        for (Modelo32Nature n : Modelo32::natures())
            if (!nature || *nature == n)
                jobs.push_back({m, Modelo32Scope{n, method.value_or(installedMethod)}});
    }

    // Every map asked for must be open to the user (access and print) before any is built.
    for (const LegalMapInfo& m : maps) {
        // Checked per map, not per job, so Modelo 32 is checked once; a refusal returns 1 before
        // any file is written.
        if (const Expected<void> allowed = ReportOutput::checkPrintRight(*ctx, windowOf(m), m.caption);
            !allowed) {
            err << allowed.error() << "\n";
            return 1;
        }
    }

    // isatty on standard error decides whether the bar draws at all.
    ProgressBar bar(isatty(STDERR_FILENO));
    FillControl control;
    QString current;
    // Captures current by reference, so the bar names the map being filled at that moment.
    control.progress = [&](const FillProgress& p) { bar.show(current, p); };
    control.cancelRequested = [] { return g_interrupted.load(); };
    // Reset before the handlers go in; the previous handlers are kept and put back after the loop,
    // which it leaves only by break or by finishing.
    g_interrupted = false;
    const auto previousInt = std::signal(SIGINT, onInterrupt);
    const auto previousTerm = std::signal(SIGTERM, onInterrupt);
    int code = 0;
    // Jobs run in order and the first failure stops the rest; files already written remain.
    for (const LegalMapJob& job : jobs) {
        const LegalMapInfo& m = job.info;
        current = m.key;
        const Expected<FillResult> filled = LegalMapPrint::fill(*ctx, m.map, year, control, job.scope);
        // Wiped before any message, so the text does not land on the bar's line.
        bar.clear();
        // A cancelled fill writes no file for this job or any later one and gives exit 1.
        if (filled && *filled == FillResult::Cancelled) {
            err << "Interrompido: nenhum mapa foi gravado a partir daqui.\n";
            code = 1;
            break;
        }
        // The builder's messages went to standard error as they arose; a map without assets is no file,
        // except among all, where its empty frame stands for it.
        if (!filled && (filled.error() != NoAssets || !all)) {
            // NoAssets is not printed, since exit code 3 tells it, nor are messages starting with
            // "Parâmetros", which the builder already wrote; any other error is printed.
            if (filled.error() != NoAssets && !filled.error().startsWith(QStringLiteral("Parâmetros")))
                err << filled.error() << "\n";
            // 3 when a single map has no assets, 1 for any other failure.
            code = filled.error() == NoAssets ? 3 : 1;
            break;
        }
        // Reached after a successful fill or, among all, after NoAssets, whose empty frame is laid
        // out; it uses the same map, year and scope as the fill.
        const Expected<LaidOutReport> report = LegalMapPrint::layOut(*ctx, m.map, year, job.scope);
        if (!report) {
            err << report.error() << "\n";
            code = 1;
            break;
        }
        // Under all, each job gets its own name inside the folder; a single map goes to --out as
        // given.
        const QString file = all ? QDir(path).filePath(fileNameOf(job, year, *format)) : path;
        // A write failure (1) stops the loop and becomes the exit code.
        code = ReportOutput::write(*report, ReportOutput::Target{file, *format}, out, err);
        if (code != 0)
            break;
        // Flushed after each map, so the written file names appear as each one is produced.
        out.flush();
    }
    // Restored on every path out of the loop, since no return happens inside it.
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    return code;
}

// Registers the command's name, its summary line and its entry point.
CliRegistrar reg({QStringLiteral("map"), QStringLiteral("Constrói e grava os mapas legais de um exercício"),
                  &runMap});

} // namespace
