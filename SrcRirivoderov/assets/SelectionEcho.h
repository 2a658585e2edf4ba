// The criteria echo of a report header: each criterion's caption with its values as they stand, and the
// order's caption.
#pragma once

#include "SrcRirivoderov/assets/SelectionCriteria.h"
#include "SrcRirivoderov/assets/SelectionQuery.h"

#include <QList>
#include <QString>

// One line of the echo.
struct SelectionEchoLine
{
    QString caption;
    QString from;
    QString to; // empty for the flags
};

namespace SelectionEcho {

// Numbers as integers, rates in the Portuguese form, dates in the short date format, texts as typed.
QList<SelectionEchoLine> lines(const SelectionCriteria& criteria);
// "Numérica", "Alfabética" or "Código Oficial".
QString orderCaption(SelectionOrder order);

} // namespace SelectionEcho
