// ruvovovided-cli: set-up and batch work without windows. Dispatches to the registered sub-commands.
#include "cli/CliCommand.h"
#include "platform/base/LocalTime.h"
#include "platform/base/QtTranslations.h"

#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void usage(QTextStream& out)
{
    out << "Utilização: ruvovovided-cli <comando> [opções]   (ruvovovided-cli <comando> "
           "--help)\n\nComandos:\n";
    QList<CliCommand> list = CliRegistry::all();
    std::sort(list.begin(), list.end(),
              [](const CliCommand& a, const CliCommand& b) { return a.name < b.name; });
    // The summaries in one column; a name as long as the column keeps one blank before its summary.
    for (const CliCommand& c : list)
        out << "  " << c.name.leftJustified(10) << (c.name.size() >= 10 ? " " : "") << c.summary << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    LocalTime::readZoneOnce();
    // Reports are drawn here (fonts, PDF, pictures), which needs a GUI application; it runs on the offscreen
    // platform, so no window system is used and no widget is linked.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // The GUI application wants a private runtime folder; without one Qt warns on every command.
        const QByteArray runtime = QByteArray("/tmp/runtime-") + QByteArray::number(qulonglong(getuid()));
        if (mkdir(runtime.constData(), 0700) == 0 || errno == EEXIST)
            qputenv("XDG_RUNTIME_DIR", runtime);
    }
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ruvovovided-cli"));
    // Qt's texts in the commands' help ("Opções:") in Portuguese. Without the catalogues they stay in
    // English, which is no reason to refuse or to add a line to every command's output.
    (void)QtTranslations::install(app);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout), err(stderr);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        usage(out);
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const CliCommand& c : CliRegistry::all())
        if (c.name == name)
            return c.run(args);
    err << "Comando desconhecido: " << name << "\n";
    usage(err);
    return 2;
}
