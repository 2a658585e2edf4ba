// The asset selection: criteria with their defaults per caller, the checks made when a criterion is
// left, the query over IMBIMOBMAS with every value bound, its ordering and the criteria echo of reports.
#pragma once

#include "SrcRirivoderov/assets/SelectionCriteria.h"
#include "SrcRirivoderov/data/SessionContext.h"
#include "platform/data/SqlCondition.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class QSqlQuery;

class AssetSelection
{
public:
    // Who selects: the inquiry's dialog, the calculation run's dialog, the asset listing, the maps.
    enum class Variant
    {
        Inquiry,
        CalculationRun,
        Listing,
        Map
    };
    // First sort key of the listing and the maps (none: by code only).
    enum class Break
    {
        None,
        Account,
        CostCentre
    };
    // Second sort key.
    enum class Order
    {
        Numeric,
        Alphabetic,
        OfficialCode
    };

    // The criteria fields, in tab order.
    enum class Field
    {
        CodigoFrom,
        CodigoTo,
        CodOficFrom,
        CodOficTo,
        SucursalFrom,
        SucursalTo,
        FornecFrom,
        FornecTo,
        CCustoFrom,
        CCustoTo,
        IniUtilFrom,
        IniUtilTo,
        TaxaFrom,
        TaxaTo,
        QuebraFrom,
        QuebraTo,
        TipoImob,
        Reavaliavel,
        Estado,
        TotReint,
        Alienado
    };

    // What leaving a field does: the value taken, the beep and message a user gets, where the focus goes
    // and whether the selection runs again.
    struct FieldCheck
    {
        bool accepted = true; // the value was stored
        bool beep = false;
        QString message;            // the error display's text, when there is one
        std::optional<Field> focus; // the field that gets the focus back
        bool runQuery = false;
        QString text; // the field's text as it should now read (flags upper case)
    };

    // One line of the criteria echo of a report header.
    struct Echo
    {
        QString caption;
        QString from;
        QString to; // empty for the flags
    };

    // Starts with the variant's defaults less the start-of-use "to" date; applyDefaults sets them all.
    explicit AssetSelection(Variant variant = Variant::Inquiry);

    Variant variant() const { return m_variant; }

    // The defaults of a caller; dates follow the session's working date.
    static SelectionCriteria defaults(Variant variant, const SessionContext& session);
    void applyDefaults(const SessionContext& session) { m_criteria = defaults(m_variant, session); }

    // Every asset: no range, every flag "A".
    static SelectionCriteria everyAsset();

    const SelectionCriteria& criteria() const { return m_criteria; }
    SelectionCriteria& criteria() { return m_criteria; }
    void setCriteria(const SelectionCriteria& c) { m_criteria = c; }

    void setOrdering(Break b, Order o)
    {
        m_break = b;
        m_order = o;
    }
    Break breakBy() const { return m_break; }
    Order order() const { return m_order; }

    // Leaving a field with text: stores it (numbers, dates, rates, texts, flags) and checks it.
    FieldCheck leaveField(Field field, const QString& text);

    // All criteria at once, as a batch caller gives them: empty when sound, else one message per fault.
    QStringList validate() const;

    // Conditions on IMBIMOBMAS with named placeholders; columns qualified with qualifier ("m." or empty).
    QString whereSql(const QString& qualifier = {}) const;
    QString orderBySql() const;
    // "Select <columns> From IMBIMOBMAS Where ... Order By ...".
    QString selectSql(const QString& columns = QStringLiteral("*")) const;
    // "Select CODIGO From IMBIMOBMAS Where ...": the selected codes, to use inside another statement.
    QString codesSubquery() const;
    // Binds every placeholder of whereSql() (dates in the form the database stores them).
    void bindValues(QSqlQuery& query, const QSqlDatabase& db) const;
    // whereSql and bindValues together, for a gateway's statement on db (a copy of the criteria is kept).
    SqlCondition condition(const QSqlDatabase& db) const;

    // "Numérica", "Alfabética" or "Código Oficial".
    QString orderCaption() const;
    // The criteria echo: numbers as integers, dates in the short date format, texts as typed.
    QList<Echo> echo() const;

    // The caption of a field, as the dialog shows it.
    static QString caption(Field field);
    // Parses a date typed in the form dd/mm/yyyy; null when it is not a date.
    static QDate parseDate(const QString& text);

private:
    Variant m_variant;
    Break m_break = Break::None;
    Order m_order = Order::Numeric;
    SelectionCriteria m_criteria;
};
