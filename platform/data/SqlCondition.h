// A WHERE condition with its bound values: made by one part of the program (a selection's criteria) and
// placed into another's statement (a gateway's query).
#pragma once

#include <QSqlQuery>
#include <QString>
#include <functional>

struct SqlCondition
{
    // The conditions, with named placeholders only, columns qualified as asked ("m." or empty).
    std::function<QString(const QString& qualifier)> sql;
    // Binds every placeholder sql() wrote.
    std::function<void(QSqlQuery&)> bind;
};
