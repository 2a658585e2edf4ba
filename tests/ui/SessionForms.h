// Helpers of the main program's form tests: a session opened on a small installation, with the user's rights,
// reference rows, a recording Dialogs and a recording update-error handler.
#pragma once

#include "tests/support/RecordingDialogs.h"
#include "tests/support/TestInstallation.h"
#include "tests/ui/FormTesting.h"

#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/shell/SessionOpener.h"
#include "SrcRirivoderov/shell/WorkstationFiles.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <functional>
#include <memory>

namespace formtesting {

// The letters of one APLICACAODET row.
struct Rights
{
    const char* aceder = "S";
    const char* inserir = "S";
    const char* eliminar = "S";
    const char* imprimir = "S";
};

class FormSession
{
public:
    explicit FormSession(Backend backend = Backend::Sqlite) : inst(backend) {}

    QSqlDatabase db() const { return inst.company->db(); }
    void exec(const QString& sql) const { execOrFail(db(), sql); }

    // A rights row of user ANA in company 1 for a program of a chapter ("Tabelas" unless given); before
    // open().
    void grant(const QString& program, const Rights& r = {},
               const QString& chapter = QStringLiteral("Tabelas"))
    {
        QSqlQuery q(db());
        q.prepare(
            QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, "
                           "INSERIR, ALTERAR, ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) "
                           "VALUES ('RIRIVODEROV', ?, ?, 1, 'ANA', ?, ?, 'N', ?, 'N', ?, 'N', "
                           "'N', 'N')"));
        for (const QVariant& v :
             {QVariant(chapter), QVariant(program), QVariant(QString::fromUtf8(r.aceder)),
              QVariant(QString::fromUtf8(r.inserir)), QVariant(QString::fromUtf8(r.eliminar)),
              QVariant(QString::fromUtf8(r.imprimir))})
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.executedQuery().toStdString();
    }
    // Every right on the five table programs.
    void grantAll()
    {
        for (const char* p :
             {"Parametros Gerais", "Taxas", "Codigos Oficiais", "Sucursais", "Normativos Legais"})
            grant(QString::fromUtf8(p));
    }

    // Opens the session of workstation POSTO1; the data sets' refused writes go to onUpdateError.
    bool open()
    {
        // The launcher's ticket is used up by each session: logged in again, a session opens every time.
        inst.setLauncher(QStringLiteral("ANA"), 1, QStringLiteral("2008"), QDate(2008, 3, 15), QString());
        if (!inst.logIn(QStringLiteral("SEGREDO")))
            return false;
        SessionOpenResult r = SessionOpener::open(inst.config, QStringLiteral("POSTO1"), QStringLiteral("S"),
                                                  &dialogs, [this](DataSet&, UpdateError& error) {
                                                      updateErrors.append(error);
                                                      return updateAnswer;
                                                  });
        EXPECT_TRUE(r.ok()) << r.failure.toStdString();
        ctx = std::move(r.context);
        return ctx != nullptr;
    }

    // The rows of a table as "a|b|c", ordered by its first column.
    QStringList rows(const QString& table, const QString& columns) const
    {
        QStringList list;
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(columns, table)));
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.value(i).isNull() ? QString() : q.value(i).toString());
            list << values.join(QLatin1Char('|'));
        }
        return list;
    }

    TestInstallation inst;
    RecordingDialogs dialogs;
    QList<UpdateError> updateErrors;
    UpdateAction updateAnswer = UpdateAction::Abort;
    std::unique_ptr<AppContext> ctx;
};

// The session of the installation RUVO_DEMO_CONFIG names (a demo company, for pictures of the forms), opened
// for its workstation; nullptr when the variable is not set or the session does not open.
inline std::unique_ptr<AppContext> demoSession(RecordingDialogs& dialogs)
{
    const QString demo = qEnvironmentVariable("RUVO_DEMO_CONFIG");
    if (demo.isEmpty())
        return nullptr;
    const Expected<InstallationConfig> config = InstallationConfig::load(demo);
    EXPECT_TRUE(config) << config.error().toStdString();
    if (!config)
        return nullptr;
    const Expected<Workstation> ws =
        WorkstationFiles::read(config->workstationNameFile, config->workstationTypeFile);
    EXPECT_TRUE(ws) << ws.error().toStdString();
    if (!ws)
        return nullptr;
    SessionOpenResult r = SessionOpener::open(*config, ws->name, ws->type, &dialogs);
    EXPECT_TRUE(r.ok()) << r.failure.toStdString();
    return std::move(r.context);
}

// Runs inspect on the modal window that opens during action, then closes that window.
inline void onModal(const std::function<void()>& action, const std::function<void(QWidget*)>& inspect)
{
    bool seen = false;
    QWidget* before = QApplication::activeModalWidget();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == before || !modal->isVisible())
            return;
        poll.stop();
        seen = true;
        inspect(modal);
        modal->close();
    });
    poll.start();
    action();
    poll.stop();
    EXPECT_TRUE(seen) << "no modal window opened";
}

} // namespace formtesting
