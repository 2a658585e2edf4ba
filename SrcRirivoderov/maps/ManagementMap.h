// The four management maps: how each is named and guarded, and the checks of the years their windows take.
#pragma once

#include "platform/base/Expected.h"

#include <QList>
#include <QString>

enum class ManagementMap
{
    Depreciation, // TIMBF032 / TIMBFPR032, TIMBFPR032A
    Acquisitions, // TIMBF033 / TIMBFPR033, TIMBFPR033A
    Revaluations, // TIMBF034 / TIMBFPR034
    Disposals     // TIMBF035 / TIMBFPR035, TIMBFPR035A
};

struct ManagementMapInfo
{
    ManagementMap map;
    QString key;         // as the command line names it: "reint", "aquis", "reav", "alien"
    QString caption;     // the window's caption, e.g. "Mapa de Reintegrações"
    QString window;      // e.g. "TIMBF032"
    QString program;     // the access program of chapter "Process/Relatorios", e.g. "Mapa de Reintegracoes"
    QString accountForm; // the print form grouped by account (the only one of the revaluations map)
    QString costCentreForm; // the print form grouped by cost centre; empty for a map without a break
    bool hasBreak() const { return !costCentreForm.isEmpty(); }
};

// What leaving one of a map's year fields does: a refusal beeps, shows its message and puts the focus back.
struct MapYearCheck
{
    QString message;        // empty when the text is taken
    bool focusFrom = false; // the focus goes to the range's "from" field rather than staying in this one
    bool runQuery = false;  // the selection runs again
    bool accepted() const { return message.isEmpty(); }
};

namespace ManagementMaps {

inline const QString Chapter = QStringLiteral("Process/Relatorios");
inline const QString InvalidYear = QStringLiteral("Ano Inválido ... <ENTER)");
inline const QString InvalidYearRange = QStringLiteral("Limites Anual Inválido ... <ENTER)");

// The four, in the menu's order.
const QList<ManagementMapInfo>& all();
const ManagementMapInfo& info(ManagementMap map);
// The map of that command-line key (any case), or nullptr.
const ManagementMapInfo* byKey(const QString& key);

// A year field's own check: its first four characters, which must be four and not lower than "1900" as
// text ("19ab" passes).
Expected<void> checkYear(const QString& text);
// Leaving "C/ Ano Aquisição de : ": its own check; the selection does not run.
MapYearCheck leaveAcquisitionFrom(const QString& from);
// Leaving its "Até  : ": its own check, then from not above to (as text), focus to from when it is; else the
// selection runs.
MapYearCheck leaveAcquisitionTo(const QString& from, const QString& to);
// Leaving "C/ Ano Alienação de : ": its own check, and a text that is not a whole number is refused with the
// same message (the selection compares the disposal dates' year with it); else the selection runs.
MapYearCheck leaveDisposalYear(const QString& text);
// The disposal year a text gives, refused as leaveDisposalYear refuses it.
Expected<int> disposalYear(const QString& text);
// The depreciation map's year ("Exercício de : "): four digits, 1900 and after.
Expected<int> mapYear(const QString& text);

} // namespace ManagementMaps
