// The print layout of map 32.1 ("Mapa 32.1"): titles, columns and total line; the tangible and the
// intangible map differ only in their third title.
#include "SrcRirivoderov/legalmaps/IMBPR044.h"

LegalMapLayout TIMBFPR044::map32_1(LegalMap map, const QString& kindTitle)
{
    LegalMapLayout l;
    l.map = map;
    l.titles = QStringList{QStringLiteral("Elementos do activo não reavaliados"),
                           QStringLiteral("( incluindo os em estado de uso )"), kindTitle};
    l.codeRule = LegalMapLayout::CodeRule::ZeroPadded;
    l.designationRule = LegalMapLayout::DesignationRule::OfficialOrTerrenos;
    {
        LegalMapColumn c;
        c.kind = LegalMapColumn::Kind::Code;
        c.widthMm = 10;
        c.heading = QStringList{QStringLiteral("Cód."), QStringLiteral("Tabel"), QStringLiteral("Anex"),
                                QStringLiteral("Dec."), QStringLiteral("Reg."),  QStringLiteral("2/90")};
        c.number = QStringLiteral("(1)");
        l.columns.push_back(c);
    }
    {
        LegalMapColumn c;
        c.kind = LegalMapColumn::Kind::Designation;
        c.widthMm = 50;
        c.heading = QStringList{QStringLiteral("Descrição do Activo"), QStringLiteral("Ruvovovided")};
        c.number = QStringLiteral("(2)");
        l.columns.push_back(c);
    }
    {
        LegalMapColumn c;
        c.kind = LegalMapColumn::Kind::AnoAqui;
        c.widthMm = 8;
        c.heading = QStringList{QStringLiteral("Aquisição")};
        c.number = QStringLiteral("(3)");
        c.span1 = QStringLiteral("D a t a");
        c.vertical = true;
        c.centred = true;
        l.columns.push_back(c);
    }
    {
        LegalMapColumn c;
        c.kind = LegalMapColumn::Kind::IniUtil;
        c.widthMm = 8;
        c.heading = QStringList{QStringLiteral("Ano")};
        c.number = QStringLiteral("(4)");
        c.span1 = QStringLiteral("Inicio Util.");
        c.centred = true;
        l.columns.push_back(c);
    }
    {
        LegalMapColumn c;
        c.kind = LegalMapColumn::Kind::Month;
        c.widthMm = 6;
        c.heading = QStringList{QStringLiteral("Mês")};
        c.number = QStringLiteral("(5)");
        c.span1 = QStringLiteral("Inicio Util.");
        l.columns.push_back(c);
    }
    {
        LegalMapColumn c;
        c.kind = LegalMapColumn::Kind::Amount;
        c.widthMm = 20.5;
        c.heading = QStringList{QStringLiteral("Valor"), QStringLiteral("Aquisição")};
        c.number = QStringLiteral("(6)");
        c.valor = 6;
        c.summed = true;
        l.columns.push_back(c);
    }
    {
        LegalMapColumn c;
        c.kind = LegalMapColumn::Kind::Expected;
        c.widthMm = 7;
        c.heading = QStringList{QStringLiteral("Anos"), QStringLiteral("Util"), QStringLiteral("Prev")};
        c.number = QStringLiteral("(7)");
        l.columns.push_back(c);
    }
    {
        LegalMapColumn c;
        c.kind = LegalMapColumn::Kind::Amount;
        c.widthMm = 20.5;
        c.heading = QStringList{QStringLiteral("De exercícios"), QStringLiteral("anteriores")};
        c.number = QStringLiteral("(8)");
        c.span1 = QStringLiteral("Reintegrações actualizadas");
        c.valor = 8;
        c.summed = true;
        l.columns.push_back(c);
    }
    {
        LegalMapColumn c;
        c.kind = LegalMapColumn::Kind::Rate;
        c.widthMm = 9;
        c.heading = QStringList{QStringLiteral("Taxa")};
        c.number = QStringLiteral("(9)");
        c.span1 = QStringLiteral("Reintegrações actualizadas");
        c.span2 = QStringLiteral("Do exercício");
        l.columns.push_back(c);
    }
    {
        LegalMapColumn c;
        c.kind = LegalMapColumn::Kind::Amount;
        c.widthMm = 20.5;
        c.heading = QStringList{QStringLiteral("Valores")};
        c.number = QStringLiteral("(10)");
        c.span1 = QStringLiteral("Reintegrações actualizadas");
        c.span2 = QStringLiteral("Do exercício");
        c.valor = 10;
        c.summed = true;
        l.columns.push_back(c);
    }
    {
        LegalMapColumn c;
        c.kind = LegalMapColumn::Kind::Amount;
        c.widthMm = 20.5;
        c.heading = QStringList{QStringLiteral("Acumuladas")};
        c.number = QStringLiteral("(11)");
        c.span1 = QStringLiteral("Reintegrações actualizadas");
        c.valor = 11;
        c.summed = true;
        l.columns.push_back(c);
    }
    {
        LegalMapColumn c;
        c.kind = LegalMapColumn::Kind::Blank;
        c.widthMm = 10;
        c.heading = QStringList{QStringLiteral("Taxas"), QStringLiteral("Perd."), QStringLiteral("Acum.")};
        c.number = QStringLiteral("(12)");
        l.columns.push_back(c);
    }
    {
        LegalMapColumn c;
        c.kind = LegalMapColumn::Kind::Blank;
        c.widthMm = 8;
        c.heading = QStringList{QStringLiteral("Ano")};
        c.number = QStringLiteral("(13)");
        c.span1 = QStringLiteral("Mais Valias");
        l.columns.push_back(c);
    }
    {
        LegalMapColumn c;
        c.kind = LegalMapColumn::Kind::Blank;
        c.widthMm = 20.5;
        c.heading = QStringList{QStringLiteral("Montante")};
        c.number = QStringLiteral("(14)");
        c.span1 = QStringLiteral("Mais Valias");
        l.columns.push_back(c);
    }
    {
        LegalMapColumn c;
        c.kind = LegalMapColumn::Kind::Blank;
        c.widthMm = 20.5;
        c.heading = QStringList{QStringLiteral("Reintegrações"), QStringLiteral("e Amortizações"),
                                QStringLiteral("não aceites")};
        l.columns.push_back(c);
    }
    return l;
}

const LegalMapLayout& TIMBFPR044::definition()
{
    static const LegalMapLayout layout =
        map32_1(LegalMap::Map32_1Tangible, QStringLiteral("RIRIVODEROV CORPÓREO"));
    return layout;
}
