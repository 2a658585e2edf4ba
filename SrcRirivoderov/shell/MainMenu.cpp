// The main window's menu table and its rights check.
#include "SrcRirivoderov/shell/MainMenu.h"

#include <QFileInfo>

const QList<MenuEntry>& MainMenu::entries()
{
    // These captions are locals, but the static list below is built from them only on the first
    // call; later calls return that same list.
    const QString geral = QStringLiteral("&A-Geral"), tabelas = QStringLiteral("&B-Tabelas"),
                  fichas = QStringLiteral("&C - Fichas do Ruvovovided"),
                  proc = QStringLiteral("&D - Process/Relatórios"),
                  mapas = QStringLiteral("&E - Mapas Legais");
    // Columns follow MenuEntry's order: group, caption, object name, target, print forms, then the
    // four button fields. An entry with an empty button name has no toolbar button, and a target
    // of ChangesDocument or Quit names one of the window's own actions instead of a form.
    static const QList<MenuEntry> list{
        {geral, "&A - Empresa e Data", "AEmpresaeData1", "TGERF002", "", "", "", "", ""},
        {geral, "&C -Informação s/ últimas alterações", "CInformaosltimasalteraes1", ChangesDocument, "", "",
         "", "", ""},
        {geral, "&D - Sair", "Sair1", Quit, "", "", "", "", ""},
        {tabelas, "&A - Parametros Gerais", "Tab001", "TIMBF001", "", "", "", "", ""},
        {tabelas, "&B - Taxas", "Tab002", "TIMBF002", "TIMBFPR002", "", "", "", ""},
        {tabelas, "&C - Códigos Oficiais", "Tab003", "TIMBF003", "TIMBFPR003", "", "", "", ""},
        {tabelas, "&D - Sucursais", "Tab004", "TIMBF004", "TIMBFPR004", "", "", "", ""},
        {tabelas, "&E - Normativos Legais", "Tab005", "TIMBF005", "TIMBFPR005", "", "", "", ""},
        {fichas, "&A - Abertura de Bens", "FICHAS001", "TIMBF021", "", "BotFichasImobil", "Abertura",
         "Abertura de Fichas de Ruvovovided", AssetRecordsHeading},
        {fichas, "&B - Consulta de Bens", "FICHAS002", "TIMBF022", "", "BotConsFichas", "Consulta",
         "Consulta de Fichas de Ruvovovided", AssetRecordsHeading},
        {fichas, "&C - Listagem de Bens", "FICHAS003", "TIMBF023", "TIMBFPR023, TIMBFPR023A, TIMBFPR023B",
         "BotPrintFichas", "Listagem", "Listagem de Fichas de Ruvovovided", AssetRecordsHeading},
        {proc, "&A - Cálculo e Simulação de Amortizações", "PROC001", "TIMBF031", "", "BotAmort", "C.Amort.",
         "Cálculo de Amortizações", RunsHeading},
        {proc, "&B - Mapa de Reintegrações", "PROC002", "TIMBF032", "TIMBFPR032, TIMBFPR032A", "BotMapaReint",
         "M.Reint.", "Mapa de Reintegrações", RunsHeading},
        {proc, "&C - Mapa de Aquisições", "PROC003", "TIMBF033", "TIMBFPR033, TIMBFPR033A", "", "", "", ""},
        {proc, "&D - Mapa de Reavaliações", "PROC004", "TIMBF034", "TIMBFPR034", "BotMapaReav", "M.Reav.",
         "Mapa de Reavaliações", RunsHeading},
        {proc, "&E - Mapa de Alienações", "PROC005", "TIMBF035", "TIMBFPR035, TIMBFPR035A", "", "", "", ""},
        {mapas, "32.1 - Corpóreo", "MAPLEG3201", "TIMBF044", "TIMBFPR044", "", "", "", ""},
        {mapas, "32.1 - Incorpóreo", "MAPLEG3202", "TIMBF045", "TIMBFPR045", "", "", "", ""},
        {mapas, "33.6", "MAPLEG3306", "TIMBF046", "TIMBFPR046", "", "", "", ""},
        {mapas, "33.15", "MAPLEG3315", "TIMBF041", "TIMBFPR041", "", "", "", ""},
        {mapas, "33.17", "MAPLEG3317", "TIMBF042", "TIMBFPR042", "", "", "", ""},
        {mapas, "33.18", "MAPLEG3318", "TIMBF043", "TIMBFPR043", "", "", "", ""},
        {mapas, "Modelo 32 (DR 25/2009)", "MAPLEGM32", "TIMBF047", "TIMBFPR047", "", "", "", ""},
    };
    // The list is returned by reference to the function-local static, so it lasts for the whole
    // program.
    return list;
}

QStringList MainMenu::groups()
{
    QStringList g;
    // Keeps each group where it first appears, so the menus come out in the table's order without
    // duplicates.
    for (const MenuEntry& e : entries()) {
        if (!g.contains(e.group))
            g << e.group;
    }
    return g;
}

const GuardedProgram* MainMenu::guard(const MenuEntry& entry)
{
    for (const GuardedProgram& p : AccessRights::programs()) {
        // Matches by the form the entry opens, and the first program with that form wins; an entry
        // whose target no program has gets nullptr.
        if (p.form == entry.target)
            return &p;
    }
    return nullptr;
}

bool MainMenu::enabledByRights(const MenuEntry& entry, const AccessRights& rights)
{
    const GuardedProgram* p = guard(entry);
    // An unguarded entry short-circuits to true; otherwise AccessRights::menuEnabled decides on
    // the program's chapter and program.
    return !p || rights.menuEnabled(p->chapter, p->program);
}

QString MainMenu::changesDocument(const QString& local, const QString& network)
{
    // Cases: a local path that is set and exists gives local; otherwise network when set;
    // otherwise local as given, so a missing local path with no network path is still returned,
    // and an empty pair gives empty.
    if (!local.isEmpty() && QFileInfo::exists(local))
        return local;
    return network.isEmpty() ? local : network;
}
