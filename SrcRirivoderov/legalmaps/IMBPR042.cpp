// The print layout of map 33.17 ("Mapa 33.17"): titles, columns and total line.
#include "SrcRirivoderov/legalmaps/IMBPR042.h"

const LegalMapLayout& TIMBFPR042::definition()
{
    static const LegalMapLayout layout = [] {
        LegalMapLayout l;
        l.map = LegalMap::Map33_17;
        l.titles = QStringList{QStringLiteral("Elementos do Activo Ruvovovided corpóreo reavaliados"),
                               QStringLiteral("ao abrigo do Decreto lei 31/98 de 11 Fevereiro, quando"),
                               QStringLiteral("TOTALMENTE REINTEGRADOS")};
        l.codeRule = LegalMapLayout::CodeRule::Plain;
        l.designationRule = LegalMapLayout::DesignationRule::Stored;
        l.total = [](const QHash<int, double>& t) { return t.value(13); };
        l.totalCaption =
            QStringLiteral("Aumento das reintegrações resultante da reavaliação [ Total da coluna (13) ]  (a "
                           "preencher apenas no último mapa de cada Exercício");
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
            c.widthMm = 40;
            c.heading = QStringList{QStringLiteral("Descrição"), QStringLiteral("os elementos do activo"),
                                    QStringLiteral("Ruvovovided corporeo")};
            c.number = QStringLiteral("(2)");
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::AnoAqui;
            c.widthMm = 7;
            c.heading = QStringList{QStringLiteral("Aquisição")};
            c.number = QStringLiteral("(3)");
            c.span1 = QStringLiteral("Ano");
            c.vertical = true;
            c.centred = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::IniUtil;
            c.widthMm = 7;
            c.heading = QStringList{QStringLiteral("Ini"), QStringLiteral("cio"), QStringLiteral("Util")};
            c.number = QStringLiteral("(4)");
            c.span1 = QStringLiteral("Ano");
            c.centred = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Amount;
            c.widthMm = 20.5;
            c.heading = QStringList{QStringLiteral("De Aquisição"), QStringLiteral("ou da Última"),
                                    QStringLiteral("Reavaliação"), QStringLiteral("Efectuada")};
            c.number = QStringLiteral("(5)");
            c.span1 = QStringLiteral("Valores do Activo Ruvovovided");
            c.valor = 5;
            c.summed = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Amount;
            c.widthMm = 20.5;
            c.heading = QStringList{QStringLiteral("Reavaliação ao"), QStringLiteral("Abrigo do "),
                                    QStringLiteral("Dec.Lei 31/98")};
            c.number = QStringLiteral("(6)");
            c.span1 = QStringLiteral("Valores do Activo Ruvovovided");
            c.valor = 6;
            c.summed = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Blank;
            c.widthMm = 6;
            c.heading = QStringList{QStringLiteral("Dec."), QStringLiteral("até"), QStringLiteral("1996")};
            c.number = QStringLiteral("(7)");
            c.span1 = QStringLiteral("Vida Últil");
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Blank;
            c.widthMm = 6;
            c.heading = QStringList{QStringLiteral("Es"), QStringLiteral("pe"), QStringLiteral("ra"),
                                    QStringLiteral("da")};
            c.number = QStringLiteral("(8)");
            c.span1 = QStringLiteral("Vida Últil");
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Blank;
            c.widthMm = 6;
            c.heading = QStringList{QStringLiteral("T"), QStringLiteral("o"), QStringLiteral("t"),
                                    QStringLiteral("a"), QStringLiteral("l")};
            c.number = QStringLiteral("(9)");
            c.span1 = QStringLiteral("Vida Últil");
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Expected;
            c.widthMm = 18;
            c.heading = QStringList{QStringLiteral("Taxa média"), QStringLiteral("Nrº 2 do Art.4)"),
                                    QStringLiteral("Taxa Máxima"), QStringLiteral("Nrº 2 do Art.5)"),
                                    QStringLiteral("Dec.Lei /98")};
            c.number = QStringLiteral("(10)");
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Amount;
            c.widthMm = 20.5;
            c.heading = QStringList{QStringLiteral("De exercícios"), QStringLiteral("anteriores")};
            c.number = QStringLiteral("(11)");
            c.span1 = QStringLiteral("Reintegrações actualizadas corrigidas");
            c.valor = 11;
            c.summed = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Rate;
            c.widthMm = 8;
            c.heading = QStringList{QStringLiteral("Taxas"), QStringLiteral("(%)")};
            c.number = QStringLiteral("(12)");
            c.span1 = QStringLiteral("Reintegrações actualizadas corrigidas");
            c.span2 = QStringLiteral("Do exercício");
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Amount;
            c.widthMm = 20.5;
            c.heading = QStringList{QStringLiteral("Valores")};
            c.number = QStringLiteral("(13)");
            c.span1 = QStringLiteral("Reintegrações actualizadas corrigidas");
            c.span2 = QStringLiteral("Do exercício");
            c.valor = 13;
            c.summed = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Amount;
            c.widthMm = 20.5;
            c.heading = QStringList{QStringLiteral("Acumuladas")};
            c.number = QStringLiteral("(14)=(11)+(13)");
            c.span1 = QStringLiteral("Reintegrações actualizadas corrigidas");
            c.valor = 14;
            c.summed = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Amount;
            c.widthMm = 20.5;
            c.heading = QStringList{QStringLiteral("Activo"), QStringLiteral("ririvoderov"),
                                    QStringLiteral("(Valores"), QStringLiteral("Líquidos)")};
            c.number = QStringLiteral("(15)=(6)-(14)");
            c.valor = 15;
            c.summed = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Blank;
            c.widthMm = 8;
            c.heading =
                QStringList{QStringLiteral("Taxas"), QStringLiteral("Acumu"), QStringLiteral("ladas")};
            c.number = QStringLiteral("(16)");
            l.columns.push_back(c);
        }
        return l;
    }();
    return layout;
}
