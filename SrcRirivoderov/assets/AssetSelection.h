// The state of an asset selection dialog: its caller, its criteria and its ordering, with the selection's
// defaults, field checks, query and echo reached through it.
#pragma once

#include "SrcRirivoderov/assets/SelectionCriteria.h"
#include "SrcRirivoderov/assets/SelectionEcho.h"
#include "SrcRirivoderov/assets/SelectionFieldCheck.h"
#include "SrcRirivoderov/assets/SelectionQuery.h"
#include "SrcRirivoderov/data/SessionContext.h"
#include "platform/data/SqlCondition.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class AssetSelection
{
public:
    using Variant = SelectionVariant;
    using Field = SelectionField;
    using Break = SelectionBreak;
    using Order = SelectionOrder;
    using FieldCheck = SelectionFieldCheck;
    using Echo = SelectionEchoLine;

    // Starts with the variant's defaults less the start-of-use "to" date; applyDefaults sets them all.
    explicit AssetSelection(Variant variant = Variant::Inquiry);

    Variant variant() const { return m_variant; }

    static SelectionCriteria defaults(Variant variant, const SessionContext& session)
    {
        return SelectionCriteria::defaults(variant, session);
    }
    void applyDefaults(const SessionContext& session) { m_criteria = defaults(m_variant, session); }
    static SelectionCriteria everyAsset() { return SelectionCriteria::everyAsset(); }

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

    // Leaving a field of this dialog with text (SelectionFields::leave on these criteria).
    FieldCheck leaveField(Field field, const QString& text)
    {
        return SelectionFields::leave(field, text, m_criteria, m_variant);
    }
    QStringList validate() const { return m_criteria.validate(); }

    // The ordering's columns, for a gateway's ORDER BY.
    QString orderBy() const { return SelectionQuery::orderBy(m_break, m_order); }
    // The criteria as they stand, for a gateway's statement on db.
    SqlCondition condition(const QSqlDatabase& db) const { return SelectionQuery::condition(m_criteria, db); }

    QString orderCaption() const { return SelectionEcho::orderCaption(m_order); }
    QList<Echo> echo() const { return SelectionEcho::lines(m_criteria); }

    static QString caption(Field field);
    static QDate parseDate(const QString& text) { return SelectionFields::parseDate(text); }

private:
    Variant m_variant;
    Break m_break = Break::None;
    Order m_order = Order::Numeric;
    SelectionCriteria m_criteria;
};
