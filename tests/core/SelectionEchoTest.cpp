// Tests of the criteria echo of report headers: each line's caption and values, in the header's order.
#include "SrcRirivoderov/assets/SelectionEcho.h"
#include "tests/support/PrintQt.h"

#include <gtest/gtest.h>

namespace {

TEST(SelectionEcho, EveryCriterionOnItsLineInItsForm)
{
    // Starts from a default-constructed criteria and sets every field to a distinct value, so each
    // echo line can be told apart from the others.
    SelectionCriteria c;
    c.codigoFrom = 3;
    c.codigoTo = 4;
    c.codOficFrom = 5;
    c.codOficTo = 6;
    c.sucursalFrom = 7;
    c.sucursalTo = 8;
    c.fornecFrom = QStringLiteral("F1");
    c.fornecTo = QStringLiteral("F2");
    c.ccustoFrom = QStringLiteral("C1");
    c.ccustoTo = QStringLiteral("C2");
    c.iniUtilFrom = QDate(2020, 1, 2);
    c.iniUtilTo = QDate(2020, 3, 4);
    c.taxaFrom = 12.5;
    c.taxaTo = 33.33;
    c.quebraFrom = QStringLiteral("42");
    c.quebraTo = QStringLiteral("43");
    c.tipoImob = QStringLiteral("C");
    c.reavaliavel = QStringLiteral("S");
    c.estado = QStringLiteral("U");
    c.totReint = QStringLiteral("N");
    c.alienado = QStringLiteral("A");
    // The header shows Tot. Reint. before Estado.
    const struct
    {
        const char* caption;
        const char* from;
        const char* to;
    } expected[] = {
        {"Do Bem Nº :", "3", "4"},       {"Do Cod.Ofic. :", "5", "6"},
        {"Da Sucursal :", "7", "8"},     {"Do Fornec. :", "F1", "F2"},
        {"Do C.Custo :", "C1", "C2"},    {"Inicio Util. de : ", "02/01/2020", "04/03/2020"},
        {"Taxa de : ", "12,5", "33,33"}, {"Conta Quebra de : ", "42", "43"},
        {"Tipo Imob. : ", "C", ""},      {"Reavaliáveis : ", "S", ""},
        {"Tot.Reinteg(s) : ", "N", ""},  {"Estado : ", "U", ""},
        {"Alienados : ", "A", ""},
    };
    // Flag criteria give a line with an empty "to". Dates appear as day/month/year and rates use a
    // comma, so 12.5 shows as "12,5".
    const QList<SelectionEchoLine> lines = SelectionEcho::lines(c);
    // ASSERT rather than EXPECT, so the indexed loop below never reads past the end of either
    // list.
    ASSERT_EQ(lines.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        // Captions are read as UTF-8 because some hold non-ASCII characters such as "Nº" and "á".
        EXPECT_EQ(lines[i].caption, QString::fromUtf8(expected[i].caption));
        EXPECT_EQ(lines[i].from, QString::fromUtf8(expected[i].from));
        EXPECT_EQ(lines[i].to, QString::fromUtf8(expected[i].to));
    }

    // Without a start-of-use end the line shows nothing there; whole rates show no decimals.
    c.iniUtilTo = QDate();
    // A whole rate shows no decimal part: 100 appears as "100", not "100,00".
    c.taxaTo = 100;
    const QList<SelectionEchoLine> changed = SelectionEcho::lines(c);
    // Index 5 is the start-of-use line and index 6 the rate line, following the order of the
    // expected table above.
    EXPECT_EQ(changed[5].to, QString());
    EXPECT_EQ(changed[6].to, QStringLiteral("100"));
}

} // namespace
