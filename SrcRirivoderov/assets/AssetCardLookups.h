// What the asset card looks up: its own queries on the chart of accounts and on the records, the names shown
// beside the coded fields, and the checks of those fields against the tables they name.
#pragma once

#include "SrcRirivoderov/assets/AssetRecord.h"
#include "platform/base/Expected.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Contract: no widgets. The four account queries select one year's accounts (the working year) between two
// bounds compared as text and of one type; every value is bound, never written into the statement. The card
// and the inquiry each have their own four, which differ in two bounds (see Owner). The
// official codes, branches and cost centres are the data module's sets (TDTTABELAS.CODOFIC, SUCURSAL and
// CCUSTO), which the card opens. Finding a code moves that set to its row (the lookup window starts there).
class AssetCardLookups
{
public:
    // The fields whose values name a row of another table, by their IMBIMOBMAS column.
    enum class Field
    {
        FORNEC,
        CODOFIC,
        SUCURSAL,
        CCUSTO,
        AGRUPACONTA,
        POCAQUI,
        POCAMORDEB,
        POCAMORCRE
    };
    static QString column(Field field);

    // Which records the search lists first: by code ("&Numer") or by designation ("&Alfab.").
    enum class SearchOrder
    {
        ByCode,
        ByName
    };

    // Whose account queries these are: the asset card's (TIMBF021) or the asset inquiry's (TIMBF022), which
    // names the depreciation debit account among "66" to "66999999999999" and suppliers only up to
    // "26999999999999".
    enum class Owner
    {
        Card,
        Inquiry
    };

    AssetCardLookups(QSqlDatabase company, const QString& workingYear, DataSet& codOfic, DataSet& sucursal,
                     DataSet& ccusto, Owner owner = Owner::Card);

    // The owner's own queries over PLANOIDENT for the working year. PLANOIDENT and PLANOIDENT_I: "42" to
    // "49999999999999", TIPO "L" and "I", by ANO, CONTA. PLANOIDENT66: the card "64" to "64999999999999", the
    // inquiry "66" to "66999999999999", TIPO "L", by ANO, CONTA. PLANOIDENTFORN: "22" to the card's
    // "27999999999999" or the inquiry's "26999999999999", TIPO "L", by ANO, NOME.
    DataSet PLANOIDENT;
    DataSet PLANOIDENT_I;
    DataSet PLANOIDENT66;
    DataSet PLANOIDENTFORN;
    // The records' codes and designations, for the search by number or name.
    DataSet search;

    // Opens the four account queries for the working year.
    Expected<void> openAccounts();
    void closeAccounts();
    // Selects every record's CODIGO and DESIGN in the order asked.
    Expected<void> openSearch(SearchOrder order);
    // The columns the search window shows: "Código do Bem", "Designação do Bem" (by name: the other way
    // round).
    static QList<DataSetModel::Column> searchColumns(SearchOrder order);

    // --- The lookup window of a field ("Localizar") ---
    DataSet& listOf(Field field);
    static QList<DataSetModel::Column> lookupColumns(Field field);
    // The column whose value the window copies into the field.
    static QString keyField(Field field);
    // What a failed pick shows: the field's message followed by the code.
    static QString pickFailure(Field field, const QString& code);

    // --- Names beside the fields ---
    // The name of the row a stored value names, empty when it names none (or is empty, or 0 for a number).
    QString nameOf(Field field, const QVariant& stored);

    // --- Checks on leaving a field (all but Cód.Oficial) ---
    // The name of the row the text names, or the refusal's message. Fornecedor: only a non-empty text is
    // checked ("Fornecedor Inexistente"), an empty one gives an empty name. Sucursal: empty or 0 is "Sucursal
    // Inválida", unknown "Sucursal Inexistente" (a text that is not a code is the conversion error). Centro
    // de Custo: empty is "C.Custo Inválido", unknown "C.Custo Inexistente". Quebra em Relatórios: empty or
    // unknown is "Conta Inválida". The three POC accounts: empty is accepted, unknown is "Conta Inválida".
    Expected<QString> check(Field field, const QString& text);

    // --- Official codes ---
    // The row of IMBCODOFIC with that code; none when there is no such row.
    std::optional<AssetRecord::OfficialCode> officialCode(int codigo);
    // Leaving Cód.Oficial: empty or 0 gives none (the code is optional); an unknown code is "Código Oficial
    // Inexistente"; a text that is not a code is the conversion error.
    Expected<std::optional<AssetRecord::OfficialCode>> checkOfficialCode(const QString& text);

private:
    // Moves the field's set to the row whose key equals value; false when none does.
    bool find(Field field, const QVariant& value);
    // The key a text or stored value is looked up by: the first 20 characters of an account, the code as is.
    static QVariant keyOf(Field field, const QVariant& value);
    static QString nameField(Field field);

    QSqlDatabase m_db;
    DataSet& m_codOfic;
    DataSet& m_sucursal;
    DataSet& m_ccusto;
};
