// The database schema: table definitions of the general and the company databases.
#include "SrcRirivoderov/data/Schema.h"

namespace {

// Text columns of this application's tables compare byte-wise on SQL Server as on the other engines.
const QString BinaryCollation = QStringLiteral("Latin1_General_BIN2");

// Each builder below gives a nullable column with no default. notNull, withDefault and appTable
// add constraints later. The length is used by the text kinds only.
ColumnDef text(const char* name, int length)
{
    return {QString::fromLatin1(name), ColumnType::Text, length};
}
// The N kinds are declared separately from Text, so the definitions built by hand below can keep
// their own column types.
ColumnDef ntext(const char* name, int length)
{
    return {QString::fromLatin1(name), ColumnType::NText, length};
}
ColumnDef nchar(const char* name, int length)
{
    return {QString::fromLatin1(name), ColumnType::NChar, length};
}
// Integer, SmallInt, Float, DateTime and Currency take no length.
ColumnDef integer(const char* name)
{
    return {QString::fromLatin1(name), ColumnType::Integer};
}
ColumnDef smallInt(const char* name)
{
    return {QString::fromLatin1(name), ColumnType::SmallInt};
}
ColumnDef real(const char* name)
{
    return {QString::fromLatin1(name), ColumnType::Float};
}
ColumnDef dateTime(const char* name)
{
    return {QString::fromLatin1(name), ColumnType::DateTime};
}
ColumnDef currency(const char* name)
{
    return {QString::fromLatin1(name), ColumnType::Currency};
}
// Works on a copy and returns it, so it can wrap a builder call in place, as in
// notNull(ntext("ACTION_REF", 50)).
ColumnDef notNull(ColumnDef c)
{
    c.notNull = true;
    return c;
}
// A NOT NULL column with a default and, when named, the default's constraint.
ColumnDef withDefault(ColumnDef c, const QString& defaultSql, const QString& constraint = {})
{
    // Giving a column a default always makes it NOT NULL as well. An empty constraint name means
    // none is given.
    c.notNull = true;
    c.defaultSql = defaultSql;
    c.defaultConstraint = constraint;
    return c;
}
// A Bit column here only ever appears with the default 0, and the caller supplies its constraint's
// name.
ColumnDef bitDefault0(const char* name, const QString& constraint)
{
    return withDefault({QString::fromLatin1(name), ColumnType::Bit}, QStringLiteral("0"), constraint);
}

// Turns Latin-1 literals into the names used for primary keys, unique keys and indexes alike.
QStringList keys(std::initializer_list<const char*> names)
{
    QStringList l;
    for (const char* n : names)
        l << QString::fromLatin1(n);
    return l;
}

// An application table: byte-wise text on SQL Server, key columns NOT NULL everywhere (SQLite would
// otherwise accept NULL in a key, and unique keys would not see two NULLs as equal).
SchemaTable appTable(const char* name, DatabaseKind db, QList<ColumnDef> columns, QStringList primaryKey,
                     QList<QStringList> uniqueKeys = {}, QList<QStringList> indexes = {})
{
    SchemaTable t;
    t.name = QString::fromLatin1(name);
    t.database = db;
    t.columns = std::move(columns);
    t.primaryKey = std::move(primaryKey);
    t.uniqueKeys = std::move(uniqueKeys);
    t.indexes = std::move(indexes);
    // Every table built through appTable gets the binary collation; the tables built by hand below
    // set another collation or none.
    t.serverCollation = BinaryCollation;
    // The key columns are the primary key plus every unique key. IMBMAPALEG has no primary key,
    // but its unique key (UTIL, CONTA) still makes both columns NOT NULL.
    QStringList keyColumns = t.primaryKey;
    for (const QStringList& u : t.uniqueKeys)
        keyColumns += u;
    for (ColumnDef& c : t.columns)
        if (keyColumns.contains(c.name))
            c.notNull = true;
    return t;
}

SchemaTable suiteTable(SchemaTable t)
{
    // Marks a table of the suite. All of appTable's settings stay, binary collation and forced NOT
    // NULL keys included.
    t.suiteReadOnly = true;
    return t;
}

// The general database: four suite tables built through appTable, then five tables built field by
// field to match the suite's definitions exactly.
QList<SchemaTable> generalTables()
{
    using K = DatabaseKind;
    QList<SchemaTable> l;

    l << suiteTable(appTable("EMPRESAS", K::General,
                             {integer("EMPNRO"), text("NOME", 40), text("MORADA", 40), text("CODPOSTAL", 20),
                              text("LOCALIDADE", 30), text("TELEFONE", 18), text("NIF", 9),
                              currency("CAPITALSOCIAL"), text("PATHFOTOSLOGO", 50), text("BDCONTAB", 20),
                              text("BDSIGLACONTAB", 3), text("BDDESIGNCONTAB", 20)},
                             keys({"EMPNRO"})));
    // The key (APLICACAO, COMP_NAME) allows one row per application and computer name.
    l << suiteTable(appTable("PARAMUTIL", K::General,
                             {text("COMP_NAME", 30), text("APLICACAO", 40), text("UTIL", 10),
                              integer("EMPNRO"), text("ANO", 4), dateTime("DATA"), text("PASSWOR", 15)},
                             keys({"APLICACAO", "COMP_NAME"})));
    l << suiteTable(
        appTable("UTILPASSWORD", K::General,
                 {text("UTIL", 15), integer("EMPRESA"), text("BDUSERNAME", 25), text("BDPASSWORD", 25)},
                 keys({"UTIL", "EMPRESA"})));
    l << suiteTable(appTable("SOD_APLICACAODET", K::General,
                             {integer("EMPNRO"), text("UTIL", 15), text("APLICACAO", 20),
                              text("CAPITULO", 30), text("PROGRAMA", 40)},
                             keys({"APLICACAO", "CAPITULO", "PROGRAMA", "EMPNRO", "UTIL"})));

    // Version table: exactly the suite's definition, no key.
    {
        // Built without appTable: no primary key, no forced NOT NULL, and a case-insensitive SQL
        // Server collation instead of the binary one. It is the only table marked inBothDatabases.
        SchemaTable t;
        t.name = QStringLiteral("ACTUAL_VERSAO");
        t.database = K::General;
        t.inBothDatabases = true;
        t.createdByUpgrade = true;
        t.serverCollation = QStringLiteral("SQL_Latin1_General_CP1_CI_AS");
        t.columns = {integer("EMPRESA"), text("PROGRAMA", 10), text("VERSAO", 6), dateTime("DATULTACT")};
        l << t;
    }

    // SOD tables of version 01.012: exactly the suite's definitions, server's default collation.
    {
        // appTable is bypassed here, so NOT NULL is set by hand on the key columns. The primary
        // key and the bit default carry fixed constraint names, and serverCollation stays unset.
        SchemaTable t;
        t.name = QStringLiteral("SOD_ACTIONS");
        t.database = K::General;
        t.createdByUpgrade = true;
        t.columns = {notNull(ntext("ACTION_REF", 50)),
                     notNull(ntext("FUNCTION_REF", 8)),
                     notNull(nchar("ACTION_NAME", 100)),
                     ntext("ACTION_DESC", 1000),
                     nchar("COUNTRY", 2),
                     bitDefault0("LEITURA", QStringLiteral("DF_SOD_ACTIONS_READ_ONLY")),
                     text("CAPITULO", 30),
                     text("PROGRAMA", 40),
                     text("APLICACAO", 20)};
        t.primaryKey = keys({"ACTION_REF", "FUNCTION_REF"});
        t.primaryKeyName = QStringLiteral("PK_SOD_ACTIONS");
        l << t;
    }
    {
        SchemaTable t;
        t.name = QStringLiteral("SOD_SCOPES");
        t.database = K::General;
        t.createdByUpgrade = true;
        // SCOPEID alone is the key; EMPNRO is NOT NULL but outside it.
        t.columns = {notNull(ntext("SCOPEID", 255)), notNull(integer("EMPNRO")),
                     bitDefault0("SPECIFIC", QStringLiteral("DF_SOD_SCOPES_SPECIFIC")), ntext("ALIAS", 255),
                     text("CONETOR", 50)};
        t.primaryKey = keys({"SCOPEID"});
        t.primaryKeyName = QStringLiteral("PK_SOD_SCOPES");
        l << t;
    }
    {
        SchemaTable t;
        t.name = QStringLiteral("SOD_UTILDET");
        t.database = K::General;
        t.createdByUpgrade = true;
        t.columns = {notNull(ntext("USERNAME", 50)), notNull(integer("EMPRESA")),
                     notNull(ntext("SCOPE_ID", 255))};
        // Nine one-character flags, each defaulting to 'N' under a constraint named after it; for
        // example, STOCKS_COMPRAS gets DF_SOD_UTILDET_STOCKS_COMPRAS.
        for (const char* flag : {"CONTABILIDADE", "FATURACAO", "CCORRENTES", "RIRIVODEROV", "STOCKS_COMPRAS",
                                 "SALARIOS", "CORTANTES", "DISPLAYS", "ENCOMENDAS"})
            t.columns << withDefault(text(flag, 1), QStringLiteral("'N'"),
                                     QStringLiteral("DF_SOD_UTILDET_") + QString::fromLatin1(flag));
        t.primaryKey = keys({"USERNAME", "EMPRESA"});
        t.primaryKeyName = QStringLiteral("PK_SOD_UTILDET");
        l << t;
    }
    {
        SchemaTable t;
        t.name = QStringLiteral("SOD_UTILMAS");
        t.database = K::General;
        t.createdByUpgrade = true;
        t.columns = {notNull(ntext("USERNAME", 50)), notNull(ntext("FIRSTNAME", 50)),
                     notNull(ntext("LASTNAME", 50))};
        // Four bit flags defaulting to 0, each constraint named DF_SOD_UTILMAS_ followed by the
        // flag's name.
        for (const char* flag : {"GENERIC_ACCOUNT", "PROCESS_ACCOUNT", "USED_BY_QDL", "ADMIN_ACCOUNT"})
            t.columns << bitDefault0(flag, QStringLiteral("DF_SOD_UTILMAS_") + QString::fromLatin1(flag));
        t.columns << ntext("EMAIL", 250) << ntext("DEPARTMENT", 50) << ntext("USER_GROUP", 50);
        // These three flags, like GESTAO_UTIL below, get the default 'N' with no constraint name
        // given.
        for (const char* flag : {"MANUT_BD", "BACKUP_BD", "RESTORE_BD"})
            t.columns << withDefault(text(flag, 1), QStringLiteral("'N'"));
        // NOT NULL with no default, unlike the flags around it.
        t.columns << notNull(text("BRACKWELL_ACT", 1));
        t.columns << withDefault(text("GESTAO_UTIL", 1), QStringLiteral("'N'"));
        t.primaryKey = keys({"USERNAME"});
        t.primaryKeyName = QStringLiteral("PK_SOD_UTILMAS");
        l << t;
    }
    return l;
}

// The company database. Every table goes through appTable; the suite's tables are wrapped in
// suiteTable as well.
QList<SchemaTable> companyTables()
{
    using K = DatabaseKind;
    QList<SchemaTable> l;

    // Users, rights and session row.
    l << appTable("IMBUTILIZADORES", K::Company,
                  {text("NRO", 15), text("PASSWOR", 255), text("NOM", 30), text("TITULO", 10),
                   text("MORADA", 30), text("MORADA1", 30), text("LOCALIDADE", 30), text("SUPUTIL", 1),
                   text("TELEFONE", 18), text("TELFAX", 18), dateTime("DATABERT")},
                  keys({"NRO"}));
    // One row per user and application, keyed by (UTIL, APLICACAO).
    l << appTable("IMBPARAMTMP", K::Company,
                  {text("UTIL", 15), text("APLICACAO", 30), integer("EMPNRO"), text("EMPNOM", 40),
                   dateTime("DATA"), dateTime("HORA"), text("ANO", 4), text("MES", 2), text("DIA", 2)},
                  keys({"UTIL", "APLICACAO"}));
    l << suiteTable(appTable("APLICACAOCAP", K::Company, {text("APLICACAO", 20), text("CAPITULO", 30)},
                             keys({"APLICACAO", "CAPITULO"})));
    l << suiteTable(appTable("APLICACAOMST", K::Company,
                             {text("APLICACAO", 20), text("CAPITULO", 30), text("PROGRAMA", 40)},
                             keys({"APLICACAO", "CAPITULO", "PROGRAMA"})));
    {
        // The five key columns come first, then the nine one-character rights are appended in the
        // order listed. A secondary index on (UTIL, EMPNRO) follows the key.
        QList<ColumnDef> c{text("APLICACAO", 20), text("CAPITULO", 30), text("PROGRAMA", 40),
                           integer("EMPNRO"), text("UTIL", 15)};
        for (const char* right : {"ACEDER", "INSERIR", "ALTERAR", "ELIMINAR", "IMPORTAR", "IMPRIMIR",
                                  "ARQUIVAR", "MAIL", "SCANNER"})
            c << text(right, 1);
        l << appTable("APLICACAODET", K::Company, c,
                      keys({"APLICACAO", "CAPITULO", "PROGRAMA", "EMPNRO", "UTIL"}), {},
                      {keys({"UTIL", "EMPNRO"})});
    }

    // Reference tables of this application.
    l << appTable("IMBPARGER", K::Company,
                  {smallInt("REGISTO"), text("ACTIVIDADE", 70), text("CAE", 6), text("PATHFOTO", 60),
                   real("DIFPERC"), text("ANOARRANQUE", 4), text("NIF", 12)},
                  keys({"REGISTO"}));
    // ReferenceTablesGateway::rates reads TAXA from this table in CODIGO order.
    l << appTable("IMBTAXAS", K::Company, {integer("CODIGO"), real("TAXA")}, keys({"CODIGO"}));
    l << appTable("IMBCODOFIC", K::Company,
                  {integer("CODIGO"), text("DESIGN", 60), real("TAXAACTUAL"), text("CODTAB", 1),
                   text("CODDIV", 3), text("CODGRP", 3), real("TAXAATE90")},
                  keys({"CODIGO"}));
    l << appTable("IMBSUCURSAL", K::Company, {integer("CODIGO"), text("DESIGN", 30)}, keys({"CODIGO"}));
    l << appTable("IMBNORMATIVOS", K::Company,
                  {smallInt("CODIGO"), real("COEFIC"), text("DECLEI", 12), text("ANOREAV", 4)},
                  keys({"CODIGO"}));
    // The table holds only its key column.
    l << suiteTable(appTable("IMBDECLEI", K::Company, {text("IDENTIFICACAO", 12)}, keys({"IDENTIFICACAO"})));

    // Asset records and their details. A Simulação updates every computed record in place, and a second one
    // moves DATAULTAMOR: the room left in each page keeps those updates on the row's page on PostgreSQL.
    {
        // Besides the key, two single-column indexes are added, on AGRUPACONTA and on CCUSTO.
        SchemaTable t = appTable("IMBIMOBMAS", K::Company,
                                 {integer("CODIGO"),       text("DESIGN", 50),       text("SIGLA", 20),
                                  text("FORNEC", 20),      integer("NROUNI"),        text("TIPOIMOB", 1),
                                  text("ESTADO", 1),       integer("CODOFIC"),       real("TAXASATE89"),
                                  real("TAXAACTUAL"),      smallInt("VIDAUTIL"),     smallInt("UTILPREVISTA"),
                                  real("QUOMIN"),          dateTime("INIUTIL"),      integer("SUCURSAL"),
                                  text("CCUSTO", 10),      text("ALIENADO", 1),      dateTime("DATALIENA"),
                                  real("VALORALIENA"),     text("TOTREINT", 1),      text("POCAQUI", 20),
                                  text("POCAMORDEB", 20),  text("POCAMORCRE", 20),   text("AGRUPACONTA", 20),
                                  text("OBSERV1", 60),     text("OBSERV2", 60),      real("VALAQUI"),
                                  real("VALAMORACUM"),     real("VALORACTUAL"),      real("VALAREINT"),
                                  real("VALRESIDUAL"),     dateTime("DATAABERTURA"), dateTime("DATAULTAMOR"),
                                  dateTime("DATAULTREAV"), dateTime("DATAULTAQUI"),  text("PATHFOTO", 60),
                                  text("NOMEFOTO", 30),    text("REAVALIAVEL", 1),   real("SUMUL_EXERC"),
                                  text("ANOAQUI", 4),      real("SUMUL_VALLIQ"),     real("INIAMORACUM"),
                                  real("INIVALORACTUAL"),  real("INIVALAREINT")},
                                 keys({"CODIGO"}), {}, {keys({"AGRUPACONTA"}), keys({"CCUSTO"})});
        t.fillFactor = 80;
        l << t;
    }
    // A five-column key: an asset can have several movements, told apart by date, type, journal
    // and document number.
    l << appTable("IMBIMOBAQUIS", K::Company,
                  {integer("CODIGO"), dateTime("DATA"), integer("CODDES"), text("DIARIO", 3),
                   integer("DOCNRO"), text("CODDESCRI", 30), real("VALLIQUIDO"), real("VALIVADED"),
                   real("VALIVANDED")},
                  keys({"CODIGO", "DATA", "CODDES", "DIARIO", "DOCNRO"}));
    l << appTable("IMBIMOBCCUSTO", K::Company,
                  {integer("CODIGO"), text("CCUSTO", 10), text("DESIGN", 30), real("PERC")},
                  keys({"CODIGO", "CCUSTO"}), {}, {keys({"CCUSTO"})});
    // The key is (CODIGO, ANO, DETAIL), with a further index on (ANO, NORMLEG).
    l << appTable("IMBIMOBREINT", K::Company,
                  {integer("CODIGO"), text("ANO", 4), integer("DETAIL"), integer("NORMLEG"),
                   text("NORMLEG_DESCRI", 40), real("EXERC_TAXA"), real("EXERC_VALOR"), real("VALORACTUAL"),
                   real("ACUM_VALOR"), real("ACUM_VALLIQ"), real("TAXAPERD"), real("EXERC_NEWTAXA"),
                   smallInt("DUODECIMOS")},
                  keys({"CODIGO", "ANO", "DETAIL"}), {}, {keys({"ANO", "NORMLEG"})});
    // What the last Simulação of each asset left, for running it again without recomputing assets that
    // have not changed. Kept true by triggers on the asset tables (made with it by its own schema step).
    {
        SchemaTable t = appTable(
            "IMBCALCMARCA", K::Company,
            {integer("CODIGO"), text("ASSINATURA", 200), text("FICHA", 400), text("FICHA_FINAL", 400)},
            keys({"CODIGO"}));
        // The only table marked createdWithTriggers.
        t.createdWithTriggers = true;
        l << t;
    }

    // Legal-map work tables, one set of rows per user.
    l << appTable("IMBMAPALEG", K::Company, {text("UTIL", 15), text("CONTA", 20), text("DESIGNACAO", 40)}, {},
                  {keys({"UTIL", "CONTA"})});
    {
        // The twelve fixed columns, before the value columns are appended.
        QList<ColumnDef> c{text("UTIL", 15),    text("CONTA", 20),      integer("CODOFIC"),
                           text("TOTREINT", 1), text("INIUTIL", 4),     smallInt("INIUTILMES"),
                           text("ANOAQUI", 4),  text("DESIGNACAO", 40), smallInt("ANOSPREV"),
                           real("TAXA"),        real("TAXAACUM"),       text("TAXAACUMANO", 4)};
        // Appends VALOR05 to VALOR16, twelve REAL columns with zero-padded two-digit numbers: i =
        // 5 gives "VALOR05". With the twelve fixed columns this makes 24, the most any legal-map
        // table has.
        for (int i = 5; i <= 16; ++i) {
            // The QByteArray holds the Latin-1 name for the whole real() call, which takes a const
            // char*.
            const QByteArray name = QStringLiteral("VALOR%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
            c << real(name.constData());
        }
        // No primary key, only a unique key on five columns, which appTable makes NOT NULL.
        l << appTable("IMBMPLEGREAV", K::Company, c, {},
                      {keys({"UTIL", "CONTA", "CODOFIC", "TOTREINT", "INIUTIL"})});
    }
    // No primary key and no unique key, only an index, so appTable forces no column NOT NULL and
    // duplicate rows are accepted.
    l << appTable("IMBMAPADET", K::Company,
                  {text("UTIL", 15), integer("CODIGO"), text("CONTA", 20), integer("CODOFIC"),
                   text("TOTREINT", 1), text("INIUTIL", 4), text("DESIGNACAO", 40), text("ANOAQUI", 4),
                   smallInt("ANOSPREV"), real("TAXA")},
                  {}, {}, {keys({"UTIL", "CONTA", "CODOFIC", "TOTREINT", "CODIGO"})});

    // Tables of the accounting package.
    l << suiteTable(appTable("PLANOIDENT", K::Company,
                             {text("ANO", 4), text("CONTA", 20), text("NOME", 35), text("TIPO", 1)},
                             keys({"ANO", "CONTA"})));
    // The key is (ANO, CODIGO), which is the order ReferenceTablesGateway::find expects its values
    // in.
    l << suiteTable(appTable("CCUSTO", K::Company,
                             {text("CODIGO", 8), text("DESIGN", 40), text("ANO", 4), text("TIPO", 1),
                              integer("SECTOR"), integer("DEPART"), integer("GRAU"), text("INTEGRA", 8)},
                             keys({"ANO", "CODIGO"})));
    // The key is (ANO, NRO).
    l << suiteTable(appTable("CNTPARDES", K::Company,
                             {integer("NRO"), text("NOME", 35), text("DIARIO", 3), text("ANO", 4),
                              text("MAPA", 1), text("TESOURARIA", 1), smallInt("TIPDOC")},
                             keys({"ANO", "NRO"})));
    return l;
}

} // namespace

namespace Schema {

const QList<SchemaTable>& tables()
{
    // The general tables come first, then the company tables; the list is joined on the first call
    // and kept for the life of the program.
    static const QList<SchemaTable> all = generalTables() + companyTables();
    return all;
}

const SchemaTable* find(const QString& name)
{
    // A linear, case-insensitive scan where the first match wins, so "imbtaxas" finds IMBTAXAS.
    for (const SchemaTable& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const SchemaTable& table(const QString& name)
{
    const SchemaTable* t = find(name);
    // In builds with assertions, an unknown name stops here and the message carries that name.
    Q_ASSERT_X(t, "Schema::table", qPrintable(name));
    // Without assertions an unknown name gives an empty table rather than a dangling reference.
    static const SchemaTable unknown{};
    return t ? *t : unknown;
}

} // namespace Schema
