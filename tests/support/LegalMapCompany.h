// A small hand-made company for the legal maps: a few assets per map with their history rows, chosen so that
// each map's selection, flag and amount rule shows in a figure worked out by hand (see LegalMapCompany.cpp).
#pragma once

#include "SrcRirivoderov/data/AppContext.h"
#include "tests/support/TestDb.h"

#include <QVariantList>
#include <memory>

class LegalMapCompany
{
public:
    static inline const QString User = QStringLiteral("ANA");
    static inline const QString OtherUser = QStringLiteral("O'NEIL");
    static inline const QString WorkingYear = QStringLiteral("2024");

    // The company's schema, parameters, chart of accounts of the working year, official codes, session rows
    // of both users and the assets; ctx is connected to it as User.
    explicit LegalMapCompany(Backend backend);

    QSqlDatabase db() const { return m_db->db(); }
    const TempDatabase& database() const { return *m_db; }
    AppContext ctx;

    // One asset record (not disposed unless alienado is "S").
    struct Asset
    {
        int codigo;
        const char* design;
        const char* tipo;
        int codofic;
        const char* anoaqui;
        double taxa;
        int utilPrevista;
        QDate iniUtil;
        const char* conta;
        double valAqui, valAmorAcum, valAReint;
        const char* alienado = "N";
    };
    // One history row: normLeg 0 yearly, else a revaluation under decree.
    struct Row
    {
        int codigo;
        const char* ano;
        int detail;
        int normLeg;
        const char* decree;
        double valorActual, exercValor, acumValor, acumValLiq;
    };
    void add(const Asset& a);
    void add(const Row& r);
    // Runs a statement with positional values; fails the current test when it fails.
    void exec(const QString& sql, const QVariantList& values = {});

private:
    std::unique_ptr<TempDatabase> m_db;
};
