// The main window's menu entries and toolbar buttons: captions, hints, the forms they open and the rights
// that enable them when the session opens.
#pragma once

#include "SrcRirivoderov/shell/AccessRights.h"

#include <QList>
#include <QString>
#include <QStringList>

struct MenuEntry
{
    QString group;      // the menu, e.g. "&B-Tabelas"
    QString caption;    // e.g. "&B - Taxas"
    QString objectName; // the menu item, e.g. "Tab002"
    QString target;     // the form it opens ("TIMBF002"), or one of the window's own actions (see below)
    QString printForms; // the report forms the opened form uses, e.g. "TIMBFPR002"; informative
    // Its toolbar button, when it has one.
    QString buttonName, buttonCaption, buttonHint, buttonHeading;
};

class MainMenu
{
public:
    // The window's own actions among the targets.
    static inline const QString ChangesDocument = QStringLiteral("changes-document");
    static inline const QString Quit = QStringLiteral("quit");

    // The toolbar's two headings, in order.
    static inline const QString AssetRecordsHeading = QStringLiteral("Fichas do Ruvovovided");
    static inline const QString RunsHeading = QStringLiteral("Amortizações e Reavaliações");

    // Every entry, menu by menu, in the menus' order.
    static const QList<MenuEntry>& entries();
    // The menus' captions in order.
    static QStringList groups();

    // The program whose rights guard the entry; none for the general menu's entries.
    static const GuardedProgram* guard(const MenuEntry& entry);
    // The menu check: an unguarded entry is always enabled; a guarded one unless its row is missing or its
    // ACEDER is "N".
    static bool enabledByRights(const MenuEntry& entry, const AccessRights& rights);

    // The changes document: the local file when it exists, else the network one (which may not exist
    // either); empty when neither is set.
    static QString changesDocument(const QString& local, const QString& network);
};
