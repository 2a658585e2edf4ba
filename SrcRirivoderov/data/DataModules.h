// The five data modules of an open session, created in their fixed order; they own the shared data sets.
#pragma once

#include "platform/base/Expected.h"
#include "platform/data/DataSet.h"
#include "platform/data/UpdateError.h"

#include <QString>
#include <memory>

class AppContext;

// The company database's connection (its data sets are the other modules').
class TDTDATABASE
{
public:
    // Connects the company database as the company's kind of server asks.
    Expected<void> create(AppContext& ctx);
};

// Session row and access rights.
class TDTEMPRESAS
{
public:
    DataSet PARAMTMP, APLICACAOCAP, APLICACAOMST, APLICACAODET;
    // Opens the four sets and writes the session row of the user.
    Expected<void> create(AppContext& ctx);
    // retryWhenAdded: when the row was missing and another session added it meanwhile, rewrite that one.
    Expected<void> writeSessionRow(AppContext& ctx, bool retryWhenAdded = true);
};

// Reference tables; nothing is opened when created.
class TDTTABELAS
{
public:
    DataSet IMBPARGER, TAXAS, CODOFIC, SUCURSAL, NORMATIVOS, IMBDECLEI, CCUSTO, PARDES;
    void create(AppContext& ctx, const UpdateErrorHandler& handler);
};

// Asset tables and the legal maps' work tables; nothing is opened when created.
class TDTFILES
{
public:
    static inline const QString AllAssets = QStringLiteral("Select * From IMBIMOBMAS Order By CODIGO");
    DataSet IMOBMAS, IMOBAQUIS, IMOBREINT, IMOBCCUSTO, PLANOIDENT, IMBMPLEGREAV, IMBMAPALEG, IMBMAPADET;
    void create(AppContext& ctx, const UpdateErrorHandler& handler);
};

// The database version statements.
class TDTVERSAO
{
public:
    // Schema steps, version rows, version and upgrade; progress receives each version reached.
    Expected<void> checkVersion(AppContext& ctx, const std::function<void(const QString&)>& progress = {});
};

class DataModules
{
public:
    explicit DataModules(AppContext& ctx);
    ~DataModules();

    // Creates the modules in order: connection, tables, files, then the session row last (the version step
    // runs afterwards, from the session opener).
    // handler answers refused writes of the cached sets of the tables and files modules.
    Expected<void> create(const UpdateErrorHandler& handler = {});

    TDTDATABASE database;
    TDTTABELAS tabelas;
    TDTFILES files;
    TDTVERSAO versao;
    TDTEMPRESAS empresas;

private:
    AppContext& m_ctx;
};
