// Access rights of the session's user: the programs they guard, the look-up and the form checks.
#pragma once

#include "SrcRirivoderov/data/SessionContext.h"
#include "platform/base/Expected.h"
#include "platform/data/DataSet.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// One APLICACAODET row: the nine right letters, as stored.
struct AccessRight
{
    QString aceder, inserir, alterar, eliminar, importar, imprimir, arquivar, mail, scanner;
};

// How a form reads a right row (see AccessRights::formRights).
enum class RightsFamily
{
    A,
    B,
    C,
    D
};

struct GuardedProgram
{
    QString chapter; // stored without accents, e.g. "Process/Relatorios"
    QString program; // e.g. "Calculo de Amortizacoes"
    QString menuEntry;
    QString form; // e.g. "TIMBF031"
    RightsFamily family;
};

// What a form may show after its check.
struct FormRights
{
    bool terminate = false; // family B refusal: the application ends
    bool aceder = false;
    bool inserir = false;
    bool eliminar = false;
    bool imprimir = false;
    bool scanner = false;
    bool processar = false; // family D
};

class AccessRights
{
public:
    // The programs of the main program, in menu-check order.
    static const QList<GuardedProgram>& programs();

    // The user's rows for the session's company among the rights rows the session opened with (the data
    // module's APLICACAODET set): rights changed later take effect at the next start.
    static AccessRights fromDataSet(const DataSet& aplicacaoDet, const SessionContext& session);

    // The same, read from the table now.
    static Expected<AccessRights> load(QSqlDatabase accounting, const SessionContext& session);

    std::optional<AccessRight> find(const QString& chapter, const QString& program) const;

    // Menu check: enabled unless the row is missing or its ACEDER is "N".
    bool menuEnabled(const QString& chapter, const QString& program) const;

    // Form check of a family (A grants only on "S"; B and the menu refuse only on "N").
    FormRights formRights(RightsFamily family, const QString& chapter, const QString& program) const;
    // The form check of one of programs(), by its form (e.g. "TIMBF031"); nothing granted for an unknown
    // form.
    FormRights formRights(const QString& form) const;

private:
    struct Row
    {
        QString chapter, program;
        AccessRight right;
    };
    // A row from the text of each of its fields.
    static Row rowOf(const std::function<QString(const char*)>& text);

    QList<Row> m_rows;
};
