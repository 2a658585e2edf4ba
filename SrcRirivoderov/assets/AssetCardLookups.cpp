// The asset card's lookups: account queries by range and type, the record search, names and checks.
#include "SrcRirivoderov/assets/AssetCardLookups.h"

#include "SrcRirivoderov/data/Schema.h"
#include "platform/data/TableColumns.h"

namespace {

using Field = AssetCardLookups::Field;

const QString Codigo = QStringLiteral("CODIGO");
const QString Conta = QStringLiteral("CONTA");

// One year's accounts of one type between two bounds, all four bound.
QString accountsSql(const QString& orderBy)
{
    // Built once, on the first call, and reused. Every account set therefore selects the same
    // PLANOIDENT columns and differs only in its bounds, its type and its order.
    static const TableColumns columns(Schema::table(QStringLiteral("PLANOIDENT")));
    return columns.selectSql(
        QStringLiteral("ANO = :WAno AND CONTA >= :ContaDe AND CONTA <= :ContaAte AND TIPO = :Tipo"), orderBy);
}

// Only prepares the set: its database, its SQL and the four parameters, with the bounds and type
// passed as Latin-1 text. Nothing is read until openAccounts.
void prepareAccounts(DataSet& set, QSqlDatabase db, const QString& year, const char* from, const char* to,
                     const char* type, const QString& orderBy)
{
    set.setDatabase(db);
    set.setSql(accountsSql(orderBy));
    set.setParam(QStringLiteral("WAno"), year);
    set.setParam(QStringLiteral("ContaDe"), QString::fromLatin1(from));
    set.setParam(QStringLiteral("ContaAte"), QString::fromLatin1(to));
    set.setParam(QStringLiteral("Tipo"), QString::fromLatin1(type));
}

// These five fields look up account sets, so they match on CONTA and show NOME. CODOFIC, SUCURSAL
// and CCUSTO match on CODIGO and show DESIGN.
bool isAccount(Field f)
{
    return f == Field::FORNEC || f == Field::AGRUPACONTA || f == Field::POCAQUI || f == Field::POCAMORDEB ||
           f == Field::POCAMORCRE;
}

// The fields whose stored value is a number. keyOf passes it to the locate unchanged, and nameOf
// shows nothing for it when it is not a positive number.
bool isNumeric(Field f)
{
    return f == Field::CODOFIC || f == Field::SUCURSAL;
}

} // namespace

// Gives the record column of each field. The empty text is reached only for a value outside the
// enum.
QString AssetCardLookups::column(Field field)
{
    switch (field) {
    case Field::FORNEC:
        return QStringLiteral("FORNEC");
    case Field::CODOFIC:
        return QStringLiteral("CODOFIC");
    case Field::SUCURSAL:
        return QStringLiteral("SUCURSAL");
    case Field::CCUSTO:
        return QStringLiteral("CCUSTO");
    case Field::AGRUPACONTA:
        return QStringLiteral("AGRUPACONTA");
    case Field::POCAQUI:
        return QStringLiteral("POCAQUI");
    case Field::POCAMORDEB:
        return QStringLiteral("POCAMORDEB");
    case Field::POCAMORCRE:
        return QStringLiteral("POCAMORCRE");
    }
    return {};
}

// The three code lists are the caller's sets, held by reference, so they must outlive this object.
// The four account sets are prepared here but not opened. The owner changes only two bounds: for
// an inquiry, PLANOIDENT66 runs from 66 to 66999999999999 instead of 64 to 64999999999999, and the
// supplier set ends at 26999999999999 instead of 27999999999999.
AssetCardLookups::AssetCardLookups(QSqlDatabase company, const QString& workingYear, DataSet& codOfic,
                                   DataSet& sucursal, DataSet& ccusto, Owner owner)
    : m_db(std::move(company)), m_codOfic(codOfic), m_sucursal(sucursal), m_ccusto(ccusto)
{
    const bool inquiry = owner == Owner::Inquiry;
    const QString byAccount = QStringLiteral("ANO, CONTA");
    prepareAccounts(PLANOIDENT, m_db, workingYear, "42", "49999999999999", "L", byAccount);
    prepareAccounts(PLANOIDENT_I, m_db, workingYear, "42", "49999999999999", "I", byAccount);
    prepareAccounts(PLANOIDENT66, m_db, workingYear, inquiry ? "66" : "64",
                    inquiry ? "66999999999999" : "64999999999999", "L", byAccount);
    prepareAccounts(PLANOIDENTFORN, m_db, workingYear, "22", inquiry ? "26999999999999" : "27999999999999",
                    "L", QStringLiteral("ANO, NOME"));
    search.setDatabase(m_db);
}

Expected<void> AssetCardLookups::openAccounts()
{
    // Opens the sets in this order and returns the first failure. Sets opened before the failure
    // stay open.
    for (DataSet* set : {&PLANOIDENT, &PLANOIDENT_I, &PLANOIDENT66, &PLANOIDENTFORN}) {
        if (Expected<void> opened = set->open(); !opened)
            return opened;
    }
    return {};
}

void AssetCardLookups::closeAccounts()
{
    // Also closes the record search, which openAccounts does not open.
    for (DataSet* set : {&PLANOIDENT, &PLANOIDENT_I, &PLANOIDENT66, &PLANOIDENTFORN, &search})
        set->close();
}

Expected<void> AssetCardLookups::openSearch(SearchOrder order)
{
    static const TableColumns columns(Schema::table(QStringLiteral("IMBIMOBMAS")),
                                      {Codigo, QStringLiteral("DESIGN")});
    // Closing first lets the SQL be replaced. The order column is CODIGO or DESIGN, as the order
    // asks.
    search.close();
    search.setSql(columns.selectSql({}, order == SearchOrder::ByCode ? Codigo : QStringLiteral("DESIGN")));
    return search.open();
}

QList<DataSetModel::Column> AssetCardLookups::searchColumns(SearchOrder order)
{
    const DataSetModel::Column code{Codigo, QStringLiteral("Código do Bem")};
    const DataSetModel::Column name{QStringLiteral("DESIGN"), QStringLiteral("Designação do Bem")};
    // The column the rows are sorted by comes first.
    if (order == SearchOrder::ByCode)
        return {code, name};
    return {name, code};
}

// POCAQUI and POCAMORCRE fall through to PLANOIDENT, the type-L set. AGRUPACONTA uses the type-I
// set, and POCAMORDEB uses the set bounded at 64 or 66.
DataSet& AssetCardLookups::listOf(Field field)
{
    switch (field) {
    case Field::FORNEC:
        return PLANOIDENTFORN;
    case Field::CODOFIC:
        return m_codOfic;
    case Field::SUCURSAL:
        return m_sucursal;
    case Field::CCUSTO:
        return m_ccusto;
    case Field::AGRUPACONTA:
        return PLANOIDENT_I;
    case Field::POCAMORDEB:
        return PLANOIDENT66;
    case Field::POCAQUI:
    case Field::POCAMORCRE:
        break;
    }
    return PLANOIDENT;
}

QList<DataSetModel::Column> AssetCardLookups::lookupColumns(Field field)
{
    // The titles are read as UTF-8 so that their accented letters survive. AGRUPACONTA, POCAQUI
    // and POCAMORCRE fall through to CONTA and then NOME.
    const auto col = [](const char* f, const char* title) {
        return DataSetModel::Column{QString::fromLatin1(f), QString::fromUtf8(title)};
    };
    switch (field) {
    case Field::FORNEC:
        return {col("NOME", "Nome da Conta"), col("CONTA", "Conta Nº")};
    case Field::CODOFIC:
        return {col("CODIGO", "Código"), col("DESIGN", "Designação"), col("TAXAACTUAL", "Taxa Actual")};
    case Field::SUCURSAL:
        return {col("CODIGO", "Código"), col("DESIGN", "Nome da Sucursal")};
    case Field::CCUSTO:
        return {col("CODIGO", "CC Nº"), col("DESIGN", "Centro de Custo")};
    case Field::POCAMORDEB:
        return {col("CONTA", "Conta Nº"), col("NOME", "NOME")};
    case Field::AGRUPACONTA:
    case Field::POCAQUI:
    case Field::POCAMORCRE:
        break;
    }
    return {col("CONTA", "Conta Nº"), col("NOME", "Nome da Conta")};
}

QString AssetCardLookups::keyField(Field field)
{
    return isAccount(field) ? Conta : Codigo;
}

QString AssetCardLookups::nameField(Field field)
{
    return isAccount(field) ? QStringLiteral("NOME") : QStringLiteral("DESIGN");
}

QString AssetCardLookups::pickFailure(Field field, const QString& code)
{
    switch (field) {
    case Field::FORNEC:
        return QStringLiteral("Fornecedor Inexistente ... ") + code;
    case Field::CODOFIC:
        return QStringLiteral("Código Oficial Inexistente ... ") + code;
    case Field::SUCURSAL:
        return QStringLiteral("Sucursal Inexistente") + code;
    case Field::CCUSTO:
        return QStringLiteral(" Centro de Custo Inexistente ... ") + code;
    case Field::AGRUPACONTA:
    case Field::POCAQUI:
    case Field::POCAMORDEB:
    case Field::POCAMORCRE:
        break;
    }
    return QStringLiteral("Conta Inexistente ... ") + code;
}

// Account texts are cut to 20 characters before matching, so a 22-character entry searches only
// its first 20. Numeric codes pass unchanged, and other texts pass as typed.
QVariant AssetCardLookups::keyOf(Field field, const QVariant& value)
{
    if (isNumeric(field))
        return value;
    const QString text = value.toString();
    return isAccount(field) ? text.left(20) : text;
}

// Answers false without searching when the set is closed. On a match, the set's current row is the
// row found, which is what nameOf, check and officialCode then read.
bool AssetCardLookups::find(Field field, const QVariant& value)
{
    DataSet& set = listOf(field);
    return set.isOpen() && set.locate({{keyField(field), keyOf(field, value)}});
}

QString AssetCardLookups::nameOf(Field field, const QVariant& stored)
{
    // Answers empty on a null value, on empty text, and for numeric fields on a non-number or a
    // code of 0 or less. For example, SUCURSAL 0 gives an empty name without any lookup.
    if (stored.isNull() || !stored.isValid())
        return {};
    if (isNumeric(field)) {
        bool ok = false;
        const qlonglong code = stored.toLongLong(&ok);
        if (!ok || code <= 0)
            return {};
    } else if (stored.toString().isEmpty()) {
        return {};
    }
    if (!find(field, stored))
        return {};
    return listOf(field).value(nameField(field)).toString();
}

// Answers with the name to show, an empty text when the field may stay empty, or the message to
// show. FORNEC and the three POC accounts accept an empty text. CCUSTO and AGRUPACONTA refuse it.
// SUCURSAL refuses no code or 0 as invalid, while CODOFIC accepts both with no name.
Expected<QString> AssetCardLookups::check(Field field, const QString& text)
{
    const bool empty = text.trimmed().isEmpty();
    // find moves the list's current row, so the name must be read right after it.
    const auto found = [&](const QVariant& key) -> std::optional<QString> {
        if (!find(field, key))
            return std::nullopt;
        return listOf(field).value(nameField(field)).toString();
    };
    switch (field) {
    case Field::FORNEC: {
        if (empty)
            return QString();
        if (std::optional<QString> name = found(text))
            return *name;
        return unexpected(QStringLiteral("Fornecedor Inexistente"));
    }
    case Field::SUCURSAL: {
        // A conversion error from AssetRecord::code is passed on unchanged as the message.
        const Expected<std::optional<int>> code = AssetRecord::code(text);
        if (!code)
            return unexpected(code.error());
        if (!*code || **code == 0)
            return unexpected(QStringLiteral("Sucursal Inválida"));
        if (std::optional<QString> name = found(**code))
            return *name;
        return unexpected(QStringLiteral("Sucursal Inexistente"));
    }
    case Field::CCUSTO: {
        if (empty)
            return unexpected(QStringLiteral("C.Custo Inválido"));
        if (std::optional<QString> name = found(text))
            return *name;
        return unexpected(QStringLiteral("C.Custo Inexistente"));
    }
    case Field::AGRUPACONTA: {
        std::optional<QString> name = empty ? std::nullopt : found(text);
        if (!name)
            return unexpected(QStringLiteral("Conta Inválida"));
        return *name;
    }
    case Field::POCAQUI:
    case Field::POCAMORDEB:
    case Field::POCAMORCRE: {
        if (empty)
            return QString();
        if (std::optional<QString> name = found(text))
            return *name;
        return unexpected(QStringLiteral("Conta Inválida"));
    }
    case Field::CODOFIC: {
        const Expected<std::optional<AssetRecord::OfficialCode>> code = checkOfficialCode(text);
        if (!code)
            return unexpected(code.error());
        // No code, or code 0, yields an empty name rather than an error.
        return *code ? (*code)->design : QString();
    }
    }
    return QString();
}

// Reads the design and both rates from m_codOfic's current row, where find has just placed it.
// Answers none when the set is closed or has no such code.
std::optional<AssetRecord::OfficialCode> AssetCardLookups::officialCode(int codigo)
{
    if (!find(Field::CODOFIC, codigo))
        return std::nullopt;
    AssetRecord::OfficialCode c;
    c.codigo = codigo;
    c.design = m_codOfic.value(QStringLiteral("DESIGN")).toString();
    c.taxaAte90 = m_codOfic.value(QStringLiteral("TAXAATE90")).toDouble();
    c.taxaActual = m_codOfic.value(QStringLiteral("TAXAACTUAL")).toDouble();
    return c;
}

// There are three outcomes: the conversion's error, none for no code or 0, or the code found. An
// unknown nonzero code is an error, unlike in nameOf, which then shows an empty name.
Expected<std::optional<AssetRecord::OfficialCode>> AssetCardLookups::checkOfficialCode(const QString& text)
{
    const Expected<std::optional<int>> code = AssetRecord::code(text);
    if (!code)
        return unexpected(code.error());
    if (!*code || **code == 0)
        return std::optional<AssetRecord::OfficialCode>();
    if (std::optional<AssetRecord::OfficialCode> found = officialCode(**code))
        return found;
    return unexpected(QStringLiteral("Código Oficial Inexistente"));
}
