// The general parameters (IMBPARGER): the company's row of settings, read and written in one place.
#pragma once

#include "platform/base/Expected.h"
#include "platform/data/TableColumns.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The columns of the parameters row; NULL texts read as empty, a NULL DIFPERC as 0.
struct GeneralParameters
{
    std::optional<int> registo = 1; // REGISTO
    QString actividade;             // ACTIVIDADE
    QString cae;                    // CAE
    QString pathFoto;               // PATHFOTO: folder of the assets' photographs
    double difPerc = 0;             // DIFPERC: the tolerance of the last year's depreciation
    QString anoArranque;            // ANOARRANQUE: the first year of the company's records (trimmed)
    QString nif;                    // NIF
};

class ParametersGateway
{
public:
    static const TableColumns& columns();

    // The row in force: REGISTO = 1, else the first in REGISTO order; the defaults above when there is none.
    static Expected<GeneralParameters> read(QSqlDatabase db);
    // Whether the row REGISTO = 1 is there (what the maps' windows locate before anything else).
    static Expected<bool> registo1Exists(QSqlDatabase db);
    // Adds the row (every column as given).
    static Expected<void> insert(QSqlDatabase db, const GeneralParameters& p);
};
