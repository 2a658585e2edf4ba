// The print layout every legal map shares: page header with the company's and the tax form's boxes, the
// map's column headings, "Transporte ...", account headings with their lines and "Parcial ...", the page
// footer with "A Transportar ..." / "Total ..." and the map's total line. Each map's layout class
// (TIMBFPR041 ... TIMBFPR047) describes its titles and columns with it; Modelo 32 draws its own form header.
#pragma once

#include "SrcRirivoderov/legalmaps/LegalMap.h"
#include "platform/base/Expected.h"
#include "platform/report/LaidOutReport.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ValueFormatter.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <vector>

class AppContext;

struct LegalMapColumn
{
    enum class Kind
    {
        Code,        // CODOFIC, by the map's code rule
        Designation, // by the map's designation rule
        AnoAqui,
        IniUtil,
        Month,    // INIUTILMES, two digits, blank when INIUTIL is empty
        Amount,   // VALORnn, in the currency format
        Rate,     // TAXA (or field), general number format, only when above 0
        Expected, // ANOSPREV, only when above 0
        Blank
    };
    Kind kind = Kind::Blank;
    double widthMm = 8;
    QStringList heading;        // lines, top to bottom
    QString number;             // the column-number row's text, e.g. "(5)"; empty for none
    QString span1;              // spanning heading over adjacent columns with the same text; empty for none
    QString span2;              // a second spanning heading under span1
    int valor = 0;              // Amount: nn of VALORnn
    bool summed = false;        // Amount: in the partials and running totals
    bool onlyAboveZero = false; // Amount: printed (lines and sums) only when above 0
    bool vertical = false;      // the heading's first line written vertically
    bool centred = false;       // AnoAqui / IniUtil printed centred
    QString field;              // Rate: the line's field, TAXA when empty
    bool blankWhenNull = false; // Amount: a NULL value prints blank (else as 0)
};

struct LegalMapLayout
{
    enum class CodeRule
    {
        ZeroPadded, // "0" + code below 1000, "0000" for 0
        Plain,      // the code above 999, else "0" + code
        AsStored    // the code as it is, blank for 0
    };
    enum class DesignationRule
    {
        OfficialOrTerrenos, // the official code's designation, "TERRENOS" when missing
        OfficialOrMessage,  // the official code's designation; missing: message and blank
        Stored              // the line's DESIGNACAO
    };

    LegalMap map = LegalMap::Map32_1Tangible;
    QStringList titles;
    std::vector<LegalMapColumn> columns;
    CodeRule codeRule = CodeRule::ZeroPadded;
    DesignationRule designationRule = DesignationRule::OfficialOrTerrenos;
    QString totalCaption; // empty: no total line
    // The total value from the running totals (indexed by nn of VALORnn).
    std::function<double(const QHash<int, double>& totals)> total;
    bool captionWhiteButOnLastPage = false;

    // What a layout prints besides the work tables.
    struct Frame
    {
        QString companyName; // IMBPARAMTMP.EMPNOM
        QString nif, activity, cae;
        QString reportNotice;
        ValueFormatter formatter;
        QHash<int, QString> officialCodes; // IMBCODOFIC: CODIGO -> DESIGN
        Modelo32Scope modelo32;            // the nature and method a Modelo 32 is printed for
    };
    // Draws the top of the page header (above the column headings, 0 to 21 mm) instead of the company's and
    // the tax form's boxes and the titles; empty: those.
    std::function<void(ReportBand& header, double width, const QString& year, const Frame& frame)> formHeader;
    // The heading a line prints under, from the line's CONTA; empty: the heading of the same CONTA.
    std::function<QString(const QString& conta)> headingOf;

    // The frame of the open session.
    static Expected<Frame> frameOf(const AppContext& ctx);
    // Lays out the user's work tables as built for year; messages (a missing official code) go to notify.
    Expected<LaidOutReport> print(QSqlDatabase company, const QString& user, const QString& year,
                                  const Frame& frame,
                                  const std::function<void(const QString&)>& notify = {}) const;
    // The same on the open session (a Modelo 32 for scope); messages go to its dialogs.
    Expected<LaidOutReport> print(const AppContext& ctx, const QString& year,
                                  const Modelo32Scope& scope = {}) const;

    // The printed forms of a line's code.
    QString codeText(int code) const;
};

namespace LegalMapLayouts {
// The layout of a map.
const LegalMapLayout& of(LegalMap map);
} // namespace LegalMapLayouts
