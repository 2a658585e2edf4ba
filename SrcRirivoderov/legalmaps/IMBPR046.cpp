// The print layout of map 33.6 ("Mapa 33.6"): titles, columns and total line.
#include "SrcRirivoderov/legalmaps/IMBPR046.h"

// The lambda builds the layout once, on the first call; C++ makes this static local initialisation
// thread-safe. Every later call returns the same reference. The layout holds sixteen columns.
const LegalMapLayout& TIMBFPR046::definition()
{
    static const LegalMapLayout layout = [] {
        LegalMapLayout l;
        l.map = LegalMap::Map33_6;
        // Four title lines, one more than map 32.1's three.
        l.titles = QStringList{QStringLiteral("Elementos do Activo Ruvovovided corpóreo reavaliados"),
                               QStringLiteral("ao abrigo do Decreto Lei 399-G/84 de 28 de Dezembro"),
                               QStringLiteral("NÃO TOTALMENTE REINTEGRADOS"),
                               QStringLiteral("RIRIVODEROV CORPÓREO")};
        l.codeRule = LegalMapLayout::CodeRule::Plain;
        l.designationRule = LegalMapLayout::DesignationRule::OfficialOrTerrenos;
        // t maps a column's valor to that column's summed total. QHash::value gives 0 for a
        // missing key, so the total line still prints when column (12) or (15) has no total.
        // Example: totals of 1500 and 400 give 1100. Keys 12 and 15 must stay equal to the valor
        // of columns (12) and (15) below; if either valor is renumbered, that side silently reads
        // 0.
        l.total = [](const QHash<int, double>& t) { return t.value(12) - t.value(15); };
        // The caption spells out the same subtraction as the lambda above, so the two must be
        // changed together.
        l.totalCaption =
            QStringLiteral("Aumento das reintegrações resultante da reavaliação [Total da coluna (12) - "
                           "Total da coluna (15)] (a preencher apenas no último mapa de cada exercício)");
        {
            // Each column is built in its own block so the name c can be reused, and columns are
            // pushed in print order. The widths add up to 273.5 mm, and the designation is 42 mm
            // here against 50 mm in map 32.1.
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
            c.widthMm = 42;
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
            // Columns (3) and (4) share the span1 text "Ano". Only (3) is vertical, and neither is
            // centred, unlike map 32.1.
            c.span1 = QStringLiteral("Ano");
            c.vertical = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::IniUtil;
            c.widthMm = 7;
            c.heading = QStringList{QStringLiteral("Ini"), QStringLiteral("cio"), QStringLiteral("Util")};
            c.number = QStringLiteral("(4)");
            c.span1 = QStringLiteral("Ano");
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Amount;
            c.widthMm = 20.5;
            c.heading = QStringList{QStringLiteral("De Aquisição"), QStringLiteral("Dec.Lei"),
                                    QStringLiteral("399-G/84")};
            c.number = QStringLiteral("(5)");
            // Columns (5) to (8) share this span1, and (6) to (8) also share span2. The same exact
            // text must appear on each column in the group.
            c.span1 = QStringLiteral("Valores do Activo Ruvovovided");
            c.valor = 5;
            c.summed = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Amount;
            c.widthMm = 20.5;
            c.heading = QStringList{QStringLiteral("Dec.Lei 126/77"), QStringLiteral("ou Port.20258")};
            c.number = QStringLiteral("(6)");
            c.span1 = QStringLiteral("Valores do Activo Ruvovovided");
            c.span2 = QStringLiteral("De reavaliação");
            c.valor = 6;
            c.summed = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Amount;
            c.widthMm = 20.5;
            c.heading = QStringList{QStringLiteral("Dec.Lei 430/78"), QStringLiteral("ou Dec.Lei 24/82"),
                                    QStringLiteral("ou Dec.Lei 216/92"), QStringLiteral("ou Dec.Lei143/84")};
            c.number = QStringLiteral("(7)");
            c.span1 = QStringLiteral("Valores do Activo Ruvovovided");
            c.span2 = QStringLiteral("De reavaliação");
            c.valor = 7;
            c.summed = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Amount;
            c.widthMm = 20.5;
            c.heading = QStringList{QStringLiteral("Dec.Lei "), QStringLiteral("399-G/84")};
            c.number = QStringLiteral("(8)");
            c.span1 = QStringLiteral("Valores do Activo Ruvovovided");
            c.span2 = QStringLiteral("De reavaliação");
            c.valor = 8;
            c.summed = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Expected;
            c.widthMm = 7;
            c.heading = QStringList{QStringLiteral("Nro."), QStringLiteral("anos"), QStringLiteral("Util"),
                                    QStringLiteral("espe"), QStringLiteral("rada")};
            c.number = QStringLiteral("(9)");
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Amount;
            c.widthMm = 20.5;
            c.heading = QStringList{QStringLiteral("De exercícios"), QStringLiteral("anteriores")};
            c.number = QStringLiteral("(10)");
            c.span1 = QStringLiteral("Reintegrações actualizadas");
            c.valor = 10;
            c.summed = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            // Rate column (11) has no valor and is not summed, so it contributes nothing to the
            // totals.
            c.kind = LegalMapColumn::Kind::Rate;
            c.widthMm = 8;
            c.heading = QStringList{QStringLiteral("Taxa")};
            c.number = QStringLiteral("(11)");
            c.span1 = QStringLiteral("Reintegrações actualizadas");
            c.span2 = QStringLiteral("Do exercício");
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Amount;
            c.widthMm = 20.5;
            c.heading = QStringList{QStringLiteral("Valores")};
            c.number = QStringLiteral("(12)");
            c.span1 = QStringLiteral("Reintegrações actualizadas");
            c.span2 = QStringLiteral("Do exercício");
            c.valor = 12;
            c.summed = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Amount;
            c.widthMm = 20.5;
            c.heading = QStringList{QStringLiteral("Acumuladas")};
            // The number text shows the form's formula. Nothing in this layout computes (10)+(12);
            // the value is read through valor 13, like the other amount columns.
            c.number = QStringLiteral("(13)=(10)+(12)");
            c.span1 = QStringLiteral("Reintegrações actualizadas");
            c.valor = 13;
            c.summed = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Amount;
            c.widthMm = 20.5;
            c.heading = QStringList{QStringLiteral("Activo"), QStringLiteral("ririvoderov"),
                                    QStringLiteral("(Valores"), QStringLiteral("Líquidos)")};
            // As with column (13), the formula (8)-(13) is only label text, and the value comes
            // through valor 14.
            c.number = QStringLiteral("(14)=(8)-(13)");
            c.valor = 14;
            c.summed = true;
            l.columns.push_back(c);
        }
        {
            // This column's total is the subtrahend in the total line defined above.
            LegalMapColumn c;
            c.kind = LegalMapColumn::Kind::Amount;
            c.widthMm = 20.5;
            c.heading = QStringList{QStringLiteral("Reintegrações"), QStringLiteral("Contidas na"),
                                    QStringLiteral("coluna (12)"),   QStringLiteral("que são"),
                                    QStringLiteral("custo na "),     QStringLiteral("totalidade")};
            c.number = QStringLiteral("(15)");
            c.valor = 15;
            c.summed = true;
            l.columns.push_back(c);
        }
        {
            LegalMapColumn c;
            // The last column is Blank: it has no valor and is not summed.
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
