// The company database's users, rights and session rows: descriptors and statements.
#include "SrcRirivoderov/data/UserRightsGateway.h"

#include "SrcRirivoderov/data/Schema.h"

#include <QSqlQuery>
#include <array>

namespace {

// Both helpers look the table up through Schema::table, which asserts on a name it does not know.
TableColumns all(const char* table)
{
    return TableColumns(Schema::table(QLatin1String(table)));
}

TableColumns some(const char* table, const QStringList& names)
{
    return TableColumns(Schema::table(QLatin1String(table)), names);
}

// Built once, on first use. The order must follow UserRightsTable, because columns() picks a
// descriptor by the enum's numeric value.
const std::array<TableColumns, 5>& descriptors()
{
    static const std::array<TableColumns, 5> list{all("IMBUTILIZADORES"), all("APLICACAOCAP"),
                                                  all("APLICACAOMST"), all("APLICACAODET"),
                                                  all("IMBPARAMTMP")};
    return list;
}

// The application column's name, reused in the key conditions below.
const QString Application = QStringLiteral("APLICACAO");

} // namespace

UserRightsGateway::UserRightsGateway(QSqlDatabase company) : TableGateway(std::move(company), descriptors())
{
}

const TableColumns& UserRightsGateway::columns(UserRightsTable table)
{
    return descriptors().at(std::size_t(table));
}

// Reads PASSWOR alone, through a one-column descriptor kept for the program's life; password()
// binds only the user code to its key condition.
QString UserRightsGateway::passwordSql()
{
    static const TableColumns password = some("IMBUTILIZADORES", {QStringLiteral("PASSWOR")});
    return password.selectSql(keyCondition(password));
}

// An update of PASSWOR alone; setPassword() binds the new value first and the user code after it.
QString UserRightsGateway::setPasswordSql()
{
    static const TableColumns password = some("IMBUTILIZADORES", {QStringLiteral("PASSWOR")});
    return password.updateSql();
}

// hasProgram() binds application, chapter and program, in that order, to this count.
QString UserRightsGateway::countProgramSql()
{
    const TableColumns& mst = columns(UserRightsTable::APLICACAOMST);
    return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(mst.tableName(), keyCondition(mst));
}

// Filters on application, user and company number, the order in which rights() binds them.
QString UserRightsGateway::rightsSql()
{
    const TableColumns& det = columns(UserRightsTable::APLICACAODET);
    return det.selectSql(keyCondition(det, {Application, QStringLiteral("UTIL"), QStringLiteral("EMPNRO")}));
}

QString UserRightsGateway::sessionRowSql()
{
    const TableColumns& session = columns(UserRightsTable::IMBPARAMTMP);
    return session.selectSql(keyCondition(session, {QStringLiteral("UTIL"), Application}));
}

// No row gives an empty optional, so a missing user is told apart from a failed query, which gives
// the error. finish() releases the statement's result once the one value is read.
Expected<std::optional<QString>> UserRightsGateway::password(const QString& user)
{
    Expected<QSqlQuery*> q = run(passwordSql(), {user});
    if (!q)
        return unexpected(q.error());
    std::optional<QString> stored;
    if ((*q)->next())
        stored = (*q)->value(0).toString();
    (*q)->finish();
    return stored;
}

// True when a row changed. False when no user has that code, or when the driver cannot report the
// count, since Qt then gives -1.
Expected<bool> UserRightsGateway::setPassword(const QString& user, const QString& stored)
{
    Expected<QSqlQuery*> q = run(setPasswordSql(), {stored, user});
    if (!q)
        return unexpected(q.error());
    return (*q)->numRowsAffected() > 0;
}

Expected<bool> UserRightsGateway::hasProgram(const QString& application, const QString& chapter,
                                             const QString& program)
{
    const Expected<int> n = number(countProgramSql(), {application, chapter, program});
    if (!n)
        return unexpected(n.error());
    return *n > 0;
}

// Starts from newRow() for APLICACAOMST and sets the three columns that the count in hasProgram()
// checks.
Expected<void> UserRightsGateway::addProgram(const QString& application, const QString& chapter,
                                             const QString& program)
{
    RowValues row = newRow(UserRightsTable::APLICACAOMST);
    row.set("APLICACAO", application).set("CAPITULO", chapter).set("PROGRAMA", program);
    return insert(row);
}

Expected<std::vector<RowValues>> UserRightsGateway::rights(const QString& application, const QString& user,
                                                           int company)
{
    return rows(columns(UserRightsTable::APLICACAODET), rightsSql(), {application, user, company});
}

Expected<std::optional<RowValues>> UserRightsGateway::sessionRow(const QString& user,
                                                                 const QString& application)
{
    return firstRow(columns(UserRightsTable::IMBPARAMTMP), sessionRowSql(), {user, application});
}

// The nine right columns, in a fixed order; setRight() accepts a column only when its name is
// here.
const QStringList& UserRightsGateway::rightColumns()
{
    static const QStringList names{
        QStringLiteral("ACEDER"),   QStringLiteral("INSERIR"),  QStringLiteral("ALTERAR"),
        QStringLiteral("ELIMINAR"), QStringLiteral("IMPORTAR"), QStringLiteral("IMPRIMIR"),
        QStringLiteral("ARQUIVAR"), QStringLiteral("MAIL"),     QStringLiteral("SCANNER")};
    return names;
}

QString UserRightsGateway::usersByCodeSql()
{
    return columns(UserRightsTable::IMBUTILIZADORES).selectSql({}, QStringLiteral("NRO"));
}

// Ordered by name, then code, so users of the same name keep a stable order.
QString UserRightsGateway::usersByNameSql()
{
    return columns(UserRightsTable::IMBUTILIZADORES).selectSql({}, QStringLiteral("NOM, NRO"));
}

// This statement and chapterRightsSql() use named placeholders (:WAplicacao, :WCapitulo, :WEmpNro,
// :WUtil) instead of the positional ones of the others, so their callers must bind by name.
QString UserRightsGateway::chaptersSql()
{
    return columns(UserRightsTable::APLICACAOCAP)
        .selectSql(QStringLiteral("APLICACAO = :WAplicacao"), QStringLiteral("CAPITULO"));
}

QString UserRightsGateway::chapterRightsSql()
{
    return columns(UserRightsTable::APLICACAODET)
        .selectSql(QStringLiteral("APLICACAO = :WAplicacao AND CAPITULO = :WCapitulo AND EMPNRO = :WEmpNro "
                                  "AND UTIL = :WUtil"),
                   QStringLiteral("PROGRAMA"));
}

QString UserRightsGateway::countUserSql()
{
    const TableColumns& users = columns(UserRightsTable::IMBUTILIZADORES);
    return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(users.tableName(), keyCondition(users));
}

QString UserRightsGateway::userSql()
{
    return findSql(columns(UserRightsTable::IMBUTILIZADORES));
}

QString UserRightsGateway::deleteUserSql()
{
    return columns(UserRightsTable::IMBUTILIZADORES).deleteSql();
}

// Matches on UTIL only: the user's rights in every application and every company go together.
QString UserRightsGateway::deleteRightsOfUserSql()
{
    return columns(UserRightsTable::APLICACAODET).deleteSql({QStringLiteral("UTIL")});
}

// Ordered by chapter and program within the one application bound.
QString UserRightsGateway::programsSql()
{
    const TableColumns& mst = columns(UserRightsTable::APLICACAOMST);
    return mst.selectSql(keyCondition(mst, {Application}), QStringLiteral("CAPITULO, PROGRAMA"));
}

// Every row whose ACEDER equals the bound value, across all users and companies, ordered by the
// table's primary key columns; grantedRights() binds S.
QString UserRightsGateway::grantedRightsSql()
{
    const TableColumns& det = columns(UserRightsTable::APLICACAODET);
    return det.selectSql(QStringLiteral("ACEDER = ?"), det.table().primaryKey.join(QStringLiteral(", ")));
}

Expected<bool> UserRightsGateway::hasUser(const QString& user)
{
    const Expected<int> n = number(countUserSql(), {user});
    if (!n)
        return unexpected(n.error());
    return *n > 0;
}

Expected<std::optional<RowValues>> UserRightsGateway::user(const QString& user)
{
    return firstRow(columns(UserRightsTable::IMBUTILIZADORES), userSql(), {user});
}

Expected<std::vector<RowValues>> UserRightsGateway::users()
{
    return rows(columns(UserRightsTable::IMBUTILIZADORES), usersByCodeSql());
}

// Removes the user's row only; the rights rows are left to deleteRightsOf().
Expected<bool> UserRightsGateway::deleteUser(const QString& user)
{
    Expected<QSqlQuery*> q = run(deleteUserSql(), {user});
    if (!q)
        return unexpected(q.error());
    return (*q)->numRowsAffected() > 0;
}

// The number of rights rows removed: 0 when the user had none, -1 when the driver cannot tell.
Expected<int> UserRightsGateway::deleteRightsOf(const QString& user)
{
    Expected<QSqlQuery*> q = run(deleteRightsOfUserSql(), {user});
    if (!q)
        return unexpected(q.error());
    return (*q)->numRowsAffected();
}

Expected<std::vector<RowValues>> UserRightsGateway::programs(const QString& application)
{
    return rows(columns(UserRightsTable::APLICACAOMST), programsSql(), {application});
}

Expected<std::vector<RowValues>> UserRightsGateway::grantedRights()
{
    return rows(columns(UserRightsTable::APLICACAODET), grantedRightsSql(), {QStringLiteral("S")});
}

// The column is matched case-insensitively against the fixed list, and the listed spelling is what
// enters the SQL: "aceder" becomes ACEDER at index 0, and an unknown name fails before any
// statement runs. A one-column descriptor is made for each call; the value is bound first, then
// application, chapter, program, company and user.
Expected<bool> UserRightsGateway::setRight(const QString& application, const QString& chapter,
                                           const QString& program, int company, const QString& user,
                                           const QString& column, const QString& value)
{
    // The column name reaches the statement only from the fixed list.
    const qsizetype at = rightColumns().indexOf(column.toUpper());
    if (at < 0)
        return unexpected(QStringLiteral("Direito desconhecido: %1").arg(column));
    const TableColumns one(Schema::table(QStringLiteral("APLICACAODET")), {rightColumns().at(at)});
    Expected<QSqlQuery*> q = run(one.updateSql(), {value, application, chapter, program, company, user});
    if (!q)
        return unexpected(q.error());
    return (*q)->numRowsAffected() > 0;
}
