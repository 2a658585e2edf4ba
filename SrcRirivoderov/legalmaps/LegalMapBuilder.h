// The build of a legal map: the assets of the map's kind and their history rows read in windows, each
// asset's heading, summary line and entry computed in memory by the insert-or-ignore and accumulate protocol,
// the user's work tables (IMBMAPALEG, IMBMPLEGREAV, IMBMAPADET) rewritten in one transaction. Modelo 32 reads
// the same assets and rows and writes the same tables with its own lines (see findModelo32).
#pragma once

#include "SrcRirivoderov/data/HistoryRow.h"
#include "SrcRirivoderov/legalmaps/LegalMap.h"
#include "SrcRirivoderov/legalmaps/Modelo32Settings.h"
#include "SrcRirivoderov/reports/WorkTableFill.h"
#include "platform/base/Expected.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

// One asset as a map reads it: the record's columns and its history rows in ANO, DETAIL order.
struct LegalMapAsset
{
    int codigo = 0;
    QString design;  // DESIGN
    int codOfic = 0; // CODOFIC (NULL reads as 0)
    QString anoAqui; // ANOAQUI
    double taxaActual = 0;
    int utilPrevista = 0; // UTILPREVISTA
    QString iniUtilYear;  // the year of INIUTIL, four digits; empty when INIUTIL is NULL
    int iniUtilMonth = 0; // its month; 0 when NULL
    QString agrupaConta;  // AGRUPACONTA
    QString pocAqui;      // POCAQUI
    QString estado;       // ESTADO: "N" new, "U" acquired used
    int nroUni = 1;       // NROUNI (NULL or below 1 reads as 1)
    double valAqui = 0, valAmorAcum = 0, valorActual = 0, valAReint = 0;
    std::vector<HistoryRow> rows;
};

// One summary line of IMBMPLEGREAV as the build holds it. Amounts VALOR05 to VALOR16 at index nn - 5; an
// amount the map's insert does not list stays NULL (nullopt), and a NULL column stays NULL when added to.
struct LegalMapLine
{
    QString conta;
    int codOfic = 0;
    QString totReint;
    QString iniUtil;
    std::optional<int> iniUtilMes;
    QString anoAqui;
    QString designacao;
    int anosPrev = 0;
    double taxa = 0;
    double taxaAcum = 0; // TAXAACUM: Modelo 32's accumulated lost rates (14); 0 on the other maps
    std::array<std::optional<double>, 12> valor;

    std::optional<double> value(int column) const { return valor.at(std::size_t(column - 5)); }
};

// One asset entry of IMBMAPADET.
struct LegalMapEntry
{
    int codigo = 0;
    QString conta;
    int codOfic = 0;
    QString totReint;
    QString iniUtil;
    QString designacao;
    QString anoAqui;
    int anosPrev = 0;
    double taxa = 0;
};

class LegalMapBuilder
{
public:
    // Where the build reads and writes, and for whom: the work tables' rows carry user; accounts are looked
    // up in the chart of accounts of workingYear, whatever the map year.
    LegalMapBuilder(QSqlDatabase company, QString user, QString workingYear);

    struct Outcome
    {
        FillResult result = FillResult::Completed;
        int assetsWritten = 0; // asset entries inserted
        QStringList messages;  // the messages shown during the build, in order
    };

    // The nature and method a Modelo 32 build is for, and the installation's settings it reads.
    void setModelo32(Modelo32Scope scope, Modelo32Settings settings)
    {
        m_scope = scope;
        m_settings = std::move(settings);
    }

    // Each message is also handed to notify (with a beep before it) as it arises; notify may be empty.
    void setNotify(std::function<void(const QString&)> notify) { m_notify = std::move(notify); }

    // The whole print preparation of the map for year (four digits): the build pass, the start-of-use filter
    // and the writes. Fails with the message to show: "Parâmetros Gerais Inexistentes ...", a year out of
    // range, "Não foram encontrados bens para este Mapa" when no asset entry was written, or a database
    // error. A failed or cancelled build leaves none of the user's rows.
    Expected<Outcome> build(LegalMap map, const QString& year, const FillControl& control = {});

    // What the last build computed (before the start-of-use filter for lines): read by tests.
    const std::vector<LegalMapEntry>& entries() const { return m_entries; }

    // Per-asset steps, run by build(); public so that each map's selection can be tried on one asset.
    // The map and year are those of the last begin().
    void begin(LegalMap map, const QString& year, QHash<QString, QString> accountNames);
    // The build pass's step for one asset (the map's skip of CODOFIC not above 0, then FindReavaliacoes).
    void ProcessaMapa(const LegalMapAsset& asset);
    // The lines, after the start-of-use filter, in the order of the work table.
    std::vector<LegalMapLine> filteredLines() const;
    QStringList accounts() const;
    int assetsWritten() const { return m_assetsWritten; }
    const QStringList& messages() const { return m_messages; }

private:
    void FindReavaliacoes(const LegalMapAsset& a);
    void find32_1(const LegalMapAsset& a);
    void find33_6(const LegalMapAsset& a);
    void find33_15(const LegalMapAsset& a);
    void find33_17(const LegalMapAsset& a);
    void find33_18(const LegalMapAsset& a);
    void findModelo32(const LegalMapAsset& a);
    std::vector<LegalMapLine> modelo32Lines() const;

    // Heading, line and entry of the asset (steps 4 to 6 of the build).
    void writeAll(const LegalMapAsset& a);
    void WriteImbMapaLeg(const LegalMapAsset& a);
    bool ReadPlanoIdent();
    void WriteImbMPLegReav(const LegalMapAsset& a);
    void WriteImbMapaDet(const LegalMapAsset& a);
    // The line attributes of the asset: WAnoAqui, WTaxa, WAlfaYear from WTotReint.
    void lineAttributes(const LegalMapAsset& a);
    // Adds v to column nn of the asset's line and sets its TAXA.
    void accumulate(const LegalMapAsset& a, int column, double v);
    void UpdateValor05(const LegalMapAsset& a, double v) { accumulate(a, 5, v); }
    void UpdateValor06(const LegalMapAsset& a, double v) { accumulate(a, 6, v); }
    void UpdateValor07(const LegalMapAsset& a, double v) { accumulate(a, 7, v); }
    void UpdateValor08(const LegalMapAsset& a, double v) { accumulate(a, 8, v); }
    void UpdateValor10(const LegalMapAsset& a, double v) { accumulate(a, 10, v); }
    void UpdateValor11(const LegalMapAsset& a, double v) { accumulate(a, 11, v); }
    void UpdateValor12(const LegalMapAsset& a, double v) { accumulate(a, 12, v); }
    void UpdateValor13(const LegalMapAsset& a, double v) { accumulate(a, 13, v); }
    void UpdateValor14(const LegalMapAsset& a, double v) { accumulate(a, 14, v); }
    // Map 33.17: a plain accumulate into column (15).
    void UpdateValor15(const LegalMapAsset& a, double v) { accumulate(a, 15, v); }
    // Maps 33.6, 33.15, 33.18: the contained depreciation into column (15).
    void UpdateValor15(const LegalMapAsset& a);

    void notify(const QString& message);
    Expected<void> write();

    QSqlDatabase m_db;
    QString m_user;
    QString m_workingYear;
    std::function<void(const QString&)> m_notify;

    LegalMap m_map = LegalMap::Map32_1Tangible;
    QString m_year;     // WProcAno: Y
    QString m_previous; // Y - 1
    QHash<QString, QString> m_accountNames;

    // Working values of the asset in hand.
    QString WConta, WNomeConta, WTotReint, WDesign, WAlfaYear, WAnoAqui;
    int WIniUtilMes = 0;
    double WTaxa = 0;

    // Work tables as the build fills them. Lines are keyed in the view's order: CONTA, CODOFIC, INIUTIL,
    // TOTREINT (the table's unique key, ordered so that a lookup without TOTREINT finds "N" before "S").
    using LineKey = std::tuple<QString, int, QString, QString>;
    std::map<QString, QString> m_headings;
    std::map<LineKey, LegalMapLine> m_lines;
    std::set<std::tuple<QString, int, QString, int>> m_entryKeys;
    std::vector<LegalMapEntry> m_entries;
    int m_assetsWritten = 0;
    QStringList m_messages;

    // Modelo 32: its scope and settings, the official codes' names, and its lines keyed in print order:
    // section (1 acquired new, 2 acquired used), kind (0 by code, 1 low unit cost), code, year, rate and lost
    // rates in hundredths, asset code (0 for a grouped line) and part (0, or 1 for a building's land).
    Modelo32Scope m_scope;
    Modelo32Settings m_settings;
    QHash<int, QString> m_codeNames;
    using Modelo32Key = std::tuple<int, int, int, QString, qint64, qint64, int, int>;
    struct Modelo32Line
    {
        LegalMapLine line;
        bool mixedMonth = false, mixedYears = false, mixedRate = false, mixedLost = false;
    };
    std::map<Modelo32Key, Modelo32Line> m_m32Lines;
};
