// The asset selection: defaults, field checks, the bound query and the criteria echo.
#include "SrcRirivoderov/assets/AssetSelection.h"

#include "platform/data/SqlDialect.h"

#include <QLocale>
#include <QSqlQuery>

namespace {

using Field = AssetSelection::Field;

QString integerError(const QString& text)
{
    return QStringLiteral("'%1' não é um valor inteiro válido").arg(text);
}

QString numberError(const QString& text)
{
    return QStringLiteral("'%1' não é um valor numérico válido").arg(text);
}

QString dateError(const QString& text)
{
    return QStringLiteral("'%1' não é uma data válida").arg(text);
}

// The text as an integer, 0 when empty.
std::optional<int> parseInteger(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// The text as a number (decimal comma or point), 0 when empty.
std::optional<double> parseNumber(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The letters a flag accepts besides "A".
QString flagLetters(Field f)
{
    switch (f) {
    case Field::TipoImob:
        return QStringLiteral("CI");
    case Field::Estado:
        return QStringLiteral("NU");
    default:
        return QStringLiteral("SN");
    }
}

QString* flagOf(SelectionCriteria& c, Field f)
{
    switch (f) {
    case Field::TipoImob:
        return &c.tipoImob;
    case Field::Reavaliavel:
        return &c.reavaliavel;
    case Field::Estado:
        return &c.estado;
    case Field::TotReint:
        return &c.totReint;
    case Field::Alienado:
        return &c.alienado;
    default:
        return nullptr;
    }
}

bool validFlag(Field f, const QString& value)
{
    return value.size() == 1 && (value == QLatin1String("A") || flagLetters(f).contains(value));
}

QString shortDate(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString plainNumber(double v)
{
    return QLocale(QLocale::Portuguese, QLocale::Portugal).toString(v, 'g', 15);
}

// The flags of the query: column and the field holding its letter.
struct FlagColumn
{
    const char* column;
    const char* placeholder;
    QString SelectionCriteria::*value;
};

const FlagColumn flagColumns[] = {
    {"TIPOIMOB", ":WTipoImob", &SelectionCriteria::tipoImob},
    {"REAVALIAVEL", ":WReavaliavel", &SelectionCriteria::reavaliavel},
    {"ESTADO", ":WEstado", &SelectionCriteria::estado},
    {"TOTREINT", ":WTotReint", &SelectionCriteria::totReint},
    {"ALIENADO", ":WAlienado", &SelectionCriteria::alienado},
};

} // namespace

AssetSelection::AssetSelection(Variant variant) : m_variant(variant)
{
    SessionContext none;
    m_criteria = defaults(variant, none);
}

SelectionCriteria AssetSelection::defaults(Variant variant, const SessionContext& session)
{
    SelectionCriteria c;
    const QDate workingDate = session.workingDate.date();
    c.iniUtilTo = workingDate;
    switch (variant) {
    case Variant::Inquiry:
        break;
    case Variant::CalculationRun:
        c.totReint = QStringLiteral("N");
        c.iniUtilTo = workingDate.isValid() ? QDate(workingDate.year(), 12, 31) : QDate();
        break;
    case Variant::Listing:
        c.fornecTo = QStringLiteral("27999999999999999999");
        c.quebraFrom = QStringLiteral("43");
        break;
    case Variant::Map:
        c.quebraFrom = QStringLiteral("43");
        break;
    }
    return c;
}

SelectionCriteria AssetSelection::everyAsset()
{
    SelectionCriteria c;
    c.ranges = false;
    c.alienado = QStringLiteral("A");
    return c;
}

QString AssetSelection::caption(Field field)
{
    switch (field) {
    case Field::CodigoFrom:
    case Field::CodigoTo:
        return QStringLiteral("Do Bem Nº : ");
    case Field::CodOficFrom:
    case Field::CodOficTo:
        return QStringLiteral("Cod.Oficiais : ");
    case Field::SucursalFrom:
    case Field::SucursalTo:
        return QStringLiteral("Sucursal : ");
    case Field::FornecFrom:
    case Field::FornecTo:
        return QStringLiteral("Fornecedor : ");
    case Field::CCustoFrom:
    case Field::CCustoTo:
        return QStringLiteral("C.Custo : ");
    case Field::IniUtilFrom:
    case Field::IniUtilTo:
        return QStringLiteral("Inicio Util.de  : ");
    case Field::TaxaFrom:
    case Field::TaxaTo:
        return QStringLiteral("Lim.Taxas  : ");
    case Field::QuebraFrom:
    case Field::QuebraTo:
        return QStringLiteral("Quebra ? : ");
    case Field::TipoImob:
        return QStringLiteral("Tipo Imob? : ");
    case Field::Reavaliavel:
        return QStringLiteral("Reavaliaveis? : ");
    case Field::Estado:
        return QStringLiteral("Estado? : ");
    case Field::TotReint:
        return QStringLiteral("Tot. Reint.? : ");
    case Field::Alienado:
        return QStringLiteral("Alienados? : ");
    }
    return {};
}

QDate AssetSelection::parseDate(const QString& text)
{
    const QString t = text.trimmed();
    const QStringList parts = t.split(QLatin1Char('/'));
    if (parts.size() == 3) {
        bool okD = false, okM = false, okY = false;
        const int d = parts[0].trimmed().toInt(&okD);
        const int m = parts[1].trimmed().toInt(&okM);
        const QString yearText = parts[2].trimmed();
        const int y = yearText.toInt(&okY);
        if (okD && okM && okY && yearText.size() == 4)
            return QDate(y, m, d); // invalid when the day or month is out of range
        return {};
    }
    return QDate::fromString(t, Qt::ISODate);
}

AssetSelection::FieldCheck AssetSelection::leaveField(Field field, const QString& text)
{
    FieldCheck r;
    r.text = text;
    SelectionCriteria& c = m_criteria;

    auto conversionError = [&](const QString& message) {
        r.accepted = false;
        r.message = message;
        r.focus = field;
        return r;
    };
    auto reversed = [&](Field from) {
        r.beep = true;
        r.focus = from;
        r.runQuery = false;
        return r;
    };

    // Integer ranges.
    struct IntRange
    {
        Field from, to;
        int SelectionCriteria::*lo;
        int SelectionCriteria::*hi;
    };
    static const IntRange intRanges[] = {
        {Field::CodigoFrom, Field::CodigoTo, &SelectionCriteria::codigoFrom, &SelectionCriteria::codigoTo},
        {Field::CodOficFrom, Field::CodOficTo, &SelectionCriteria::codOficFrom,
         &SelectionCriteria::codOficTo},
        {Field::SucursalFrom, Field::SucursalTo, &SelectionCriteria::sucursalFrom,
         &SelectionCriteria::sucursalTo},
    };
    for (const IntRange& ir : intRanges) {
        if (field != ir.from && field != ir.to)
            continue;
        const std::optional<int> v = parseInteger(text);
        if (!v)
            return conversionError(integerError(text));
        if (field == ir.from) {
            c.*ir.lo = *v;
            return r;
        }
        c.*ir.hi = *v;
        if (c.*ir.lo > c.*ir.hi)
            return reversed(ir.from);
        r.runQuery = true;
        return r;
    }

    // Text ranges, compared as text.
    struct TextRange
    {
        Field from, to;
        QString SelectionCriteria::*lo;
        QString SelectionCriteria::*hi;
    };
    static const TextRange textRanges[] = {
        {Field::FornecFrom, Field::FornecTo, &SelectionCriteria::fornecFrom, &SelectionCriteria::fornecTo},
        {Field::CCustoFrom, Field::CCustoTo, &SelectionCriteria::ccustoFrom, &SelectionCriteria::ccustoTo},
        {Field::QuebraFrom, Field::QuebraTo, &SelectionCriteria::quebraFrom, &SelectionCriteria::quebraTo},
    };
    for (const TextRange& tr : textRanges) {
        if (field == tr.from) {
            c.*tr.lo = text;
            return r;
        }
        if (field == tr.to) {
            c.*tr.hi = text;
            if (QString::compare(c.*tr.lo, c.*tr.hi, Qt::CaseSensitive) > 0)
                return reversed(tr.from);
            r.runQuery = true;
            return r;
        }
    }

    switch (field) {
    case Field::IniUtilFrom:
    case Field::IniUtilTo: {
        const QDate d = parseDate(text);
        if (!d.isValid())
            return conversionError(dateError(text));
        if (field == Field::IniUtilFrom) {
            c.iniUtilFrom = d;
            return r;
        }
        c.iniUtilTo = d;
        if (c.iniUtilFrom > c.iniUtilTo)
            return reversed(Field::IniUtilFrom);
        r.runQuery = true;
        return r;
    }
    case Field::TaxaFrom: {
        const std::optional<double> v = parseNumber(text);
        if (!v)
            return conversionError(numberError(text));
        c.taxaFrom = *v;
        // The run's dialog does not take a lower rate of 0: a beep and the focus back, no message.
        if (m_variant == Variant::CalculationRun && *v == 0) {
            r.beep = true;
            r.focus = field;
        }
        return r;
    }
    case Field::TaxaTo: {
        const std::optional<double> v = parseNumber(text);
        if (!v)
            return conversionError(numberError(text));
        c.taxaTo = *v;
        if (c.taxaFrom > c.taxaTo)
            return reversed(Field::TaxaFrom);
        r.runQuery = true;
        return r;
    }
    default:
        break;
    }

    // Flags: upper case, one of the two letters or "A".
    QString* flag = flagOf(c, field);
    const QString upper = text.trimmed().toUpper();
    r.text = upper;
    if (!validFlag(field, upper)) {
        r.accepted = false;
        r.beep = true;
        r.focus = field;
        return r;
    }
    *flag = upper;
    r.runQuery = true;
    return r;
}

QStringList AssetSelection::validate() const
{
    QStringList faults;
    const SelectionCriteria& c = m_criteria;
    auto range = [&](bool reversed, Field f) {
        if (reversed)
            faults << QStringLiteral("Limites inválidos em \"%1\": o início é maior do que o fim.")
                          .arg(caption(f).trimmed().chopped(2).trimmed());
    };
    range(c.codigoFrom > c.codigoTo, Field::CodigoFrom);
    range(c.codOficFrom > c.codOficTo, Field::CodOficFrom);
    range(c.sucursalFrom > c.sucursalTo, Field::SucursalFrom);
    range(QString::compare(c.fornecFrom, c.fornecTo) > 0, Field::FornecFrom);
    range(QString::compare(c.ccustoFrom, c.ccustoTo) > 0, Field::CCustoFrom);
    if (!c.iniUtilFrom.isValid() || !c.iniUtilTo.isValid())
        faults << QStringLiteral("Datas de início de utilização inválidas.");
    else
        range(c.iniUtilFrom > c.iniUtilTo, Field::IniUtilFrom);
    range(c.taxaFrom > c.taxaTo, Field::TaxaFrom);
    range(QString::compare(c.quebraFrom, c.quebraTo) > 0, Field::QuebraFrom);
    const std::pair<Field, QString> flags[] = {{Field::TipoImob, c.tipoImob},
                                               {Field::Reavaliavel, c.reavaliavel},
                                               {Field::Estado, c.estado},
                                               {Field::TotReint, c.totReint},
                                               {Field::Alienado, c.alienado}};
    for (const auto& [f, value] : flags) {
        if (!validFlag(f, value))
            faults << QStringLiteral("\"%1\" aceita %2, %3 ou A.")
                          .arg(caption(f).trimmed().chopped(2).trimmed(), flagLetters(f).at(0),
                               flagLetters(f).at(1));
    }
    return faults;
}

QString AssetSelection::whereSql(const QString& qualifier) const
{
    struct Condition
    {
        const char* column;
        const char* op;
        const char* placeholder;
    };
    static const Condition rangeConditions[] = {
        {"CODIGO", ">=", ":WImbNro1"},      {"CODIGO", "<=", ":WImbNro2"},
        {"CODOFIC", ">=", ":WCodOfic1"},    {"CODOFIC", "<=", ":WCodOfic2"},
        {"SUCURSAL", ">=", ":WSucursal1"},  {"SUCURSAL", "<=", ":WSucursal2"},
        {"FORNEC", ">=", ":WFornec1"},      {"FORNEC", "<=", ":WFornec2"},
        {"CCUSTO", ">=", ":WCCusto1"},      {"CCUSTO", "<=", ":WCCusto2"},
        {"INIUTIL", ">=", ":WIniUtil1"},    {"INIUTIL", "<=", ":WIniUtil2"},
        {"TAXAACTUAL", ">=", ":WTaxa1"},    {"TAXAACTUAL", "<=", ":WTaxa2"},
        {"AGRUPACONTA", ">=", ":WQuebra1"}, {"AGRUPACONTA", "<=", ":WQuebra2"},
    };
    QStringList conditions;
    if (m_criteria.ranges) {
        for (const Condition& c : rangeConditions)
            conditions << qualifier + QLatin1String(c.column) + QLatin1Char(' ') + QLatin1String(c.op) +
                              QLatin1Char(' ') + QLatin1String(c.placeholder);
    }
    for (const FlagColumn& f : flagColumns) {
        if (m_criteria.*f.value != QLatin1String("A"))
            conditions << qualifier + QLatin1String(f.column) + QStringLiteral(" = ") +
                              QLatin1String(f.placeholder);
    }
    if (conditions.isEmpty())
        return QStringLiteral("1 = 1");
    return conditions.join(QStringLiteral(" and "));
}

QString AssetSelection::orderBySql() const
{
    QString second;
    switch (m_order) {
    case Order::Numeric:
        second = QStringLiteral("CODIGO");
        break;
    case Order::Alphabetic:
        second = QStringLiteral("DESIGN");
        break;
    case Order::OfficialCode:
        second = QStringLiteral("CODOFIC");
        break;
    }
    switch (m_break) {
    case Break::None:
        return QStringLiteral("Order By ") + second;
    case Break::Account:
        return QStringLiteral("Order By AGRUPACONTA,") + second;
    case Break::CostCentre:
        return QStringLiteral("Order By CCUSTO,") + second;
    }
    return {};
}

QString AssetSelection::selectSql(const QString& columns) const
{
    return QStringLiteral("Select %1 From IMBIMOBMAS Where %2 %3").arg(columns, whereSql(), orderBySql());
}

QString AssetSelection::codesSubquery() const
{
    return QStringLiteral("Select CODIGO From IMBIMOBMAS Where ") + whereSql();
}

void AssetSelection::bindValues(QSqlQuery& query, const QSqlDatabase& db) const
{
    const SelectionCriteria& c = m_criteria;
    if (c.ranges) {
        const SqlDialect& dialect = SqlDialect::of(db);
        query.bindValue(QStringLiteral(":WImbNro1"), c.codigoFrom);
        query.bindValue(QStringLiteral(":WImbNro2"), c.codigoTo);
        query.bindValue(QStringLiteral(":WCodOfic1"), c.codOficFrom);
        query.bindValue(QStringLiteral(":WCodOfic2"), c.codOficTo);
        query.bindValue(QStringLiteral(":WSucursal1"), c.sucursalFrom);
        query.bindValue(QStringLiteral(":WSucursal2"), c.sucursalTo);
        // Text ranges bind as text, also when empty (an empty "from" is the empty string, not NULL).
        query.bindValue(QStringLiteral(":WFornec1"),
                        c.fornecFrom.isNull() ? QString(QLatin1String("")) : c.fornecFrom);
        query.bindValue(QStringLiteral(":WFornec2"),
                        c.fornecTo.isNull() ? QString(QLatin1String("")) : c.fornecTo);
        query.bindValue(QStringLiteral(":WCCusto1"),
                        c.ccustoFrom.isNull() ? QString(QLatin1String("")) : c.ccustoFrom);
        query.bindValue(QStringLiteral(":WCCusto2"),
                        c.ccustoTo.isNull() ? QString(QLatin1String("")) : c.ccustoTo);
        query.bindValue(QStringLiteral(":WIniUtil1"), dialect.dayValue(c.iniUtilFrom));
        query.bindValue(QStringLiteral(":WIniUtil2"), dialect.dayValue(c.iniUtilTo));
        query.bindValue(QStringLiteral(":WTaxa1"), c.taxaFrom);
        query.bindValue(QStringLiteral(":WTaxa2"), c.taxaTo);
        query.bindValue(QStringLiteral(":WQuebra1"),
                        c.quebraFrom.isNull() ? QString(QLatin1String("")) : c.quebraFrom);
        query.bindValue(QStringLiteral(":WQuebra2"),
                        c.quebraTo.isNull() ? QString(QLatin1String("")) : c.quebraTo);
    }
    for (const FlagColumn& f : flagColumns) {
        if (c.*f.value != QLatin1String("A"))
            query.bindValue(QLatin1String(f.placeholder), c.*f.value);
    }
}

QString AssetSelection::orderCaption() const
{
    switch (m_order) {
    case Order::Numeric:
        return QStringLiteral("Numérica");
    case Order::Alphabetic:
        return QStringLiteral("Alfabética");
    case Order::OfficialCode:
        return QStringLiteral("Código Oficial");
    }
    return {};
}

QList<AssetSelection::Echo> AssetSelection::echo() const
{
    const SelectionCriteria& c = m_criteria;
    return {
        {QStringLiteral("Do Bem Nº :"), QString::number(c.codigoFrom), QString::number(c.codigoTo)},
        {QStringLiteral("Do Cod.Ofic. :"), QString::number(c.codOficFrom), QString::number(c.codOficTo)},
        {QStringLiteral("Da Sucursal :"), QString::number(c.sucursalFrom), QString::number(c.sucursalTo)},
        {QStringLiteral("Do Fornec. :"), c.fornecFrom, c.fornecTo},
        {QStringLiteral("Do C.Custo :"), c.ccustoFrom, c.ccustoTo},
        {QStringLiteral("Inicio Util. de : "), shortDate(c.iniUtilFrom), shortDate(c.iniUtilTo)},
        {QStringLiteral("Taxa de : "), plainNumber(c.taxaFrom), plainNumber(c.taxaTo)},
        {QStringLiteral("Conta Quebra de : "), c.quebraFrom, c.quebraTo},
        {QStringLiteral("Tipo Imob. : "), c.tipoImob, {}},
        {QStringLiteral("Reavaliáveis : "), c.reavaliavel, {}},
        {QStringLiteral("Tot.Reinteg(s) : "), c.totReint, {}},
        {QStringLiteral("Estado : "), c.estado, {}},
        {QStringLiteral("Alienados : "), c.alienado, {}},
    };
}

SqlCondition AssetSelection::condition(const QSqlDatabase& db) const
{
    const AssetSelection copy = *this;
    return {[copy](const QString& qualifier) { return copy.whereSql(qualifier); },
            [copy, db](QSqlQuery& q) { copy.bindValues(q, db); }};
}
