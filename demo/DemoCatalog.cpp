// Reference data of the demo installation.
#include "demo/DemoCatalog.h"

namespace DemoCatalog {

// Holds the fixed reference data of the demo installation: suppliers, a chart of accounts, cost
// centres, movement types, branches, decree laws with their norms, asset categories and extra
// rates. Each list is a function-local static, built on its function's first call and returned by
// const reference to every later caller. The lists refer to each other by code: chartOfAccounts
// takes its supplier accounts from suppliers(), each asset category names accounts found in
// chartOfAccounts, and norms name decrees from decreeLaws.
const QList<Supplier>& suppliers()
{
    // Every supplier account starts with 2211, the "Fornecedores, c/c nacionais" group in
    // chartOfAccounts, where these entries become its leaf accounts in this order.
    static const QList<Supplier> list{
        {QStringLiteral("22110001"), QStringLiteral("Metalomecânica do Norte, Lda.")},
        {QStringLiteral("22110002"), QStringLiteral("Informática Atlântico, S.A.")},
        {QStringLiteral("22110003"), QStringLiteral("Auto Lusitânia, S.A.")},
        {QStringLiteral("22110004"), QStringLiteral("Mobiliário Beira Alta, Lda.")},
        {QStringLiteral("22110005"), QStringLiteral("Construções Tâmega, S.A.")},
        {QStringLiteral("22110006"), QStringLiteral("Ferramentas Ribeiro & Filhos, Lda.")},
        {QStringLiteral("22110007"), QStringLiteral("Climatização do Sul, Lda.")},
        {QStringLiteral("22110008"), QStringLiteral("Software Tejo, Lda.")},
        {QStringLiteral("22110009"), QStringLiteral("Máquinas do Minho, S.A.")},
        {QStringLiteral("22110010"), QStringLiteral("Papelaria Central, Lda.")},
    };
    return list;
}

// Returns accounts in display order, with each "I" account before the "L" accounts under it. For
// codes of up to four digits, the parent is the code with its last digit dropped, e.g. 4222 under
// 422 under 42.
const QList<Account>& chartOfAccounts()
{
    // A lambda is used because the supplier rows come from a loop, which a plain initialiser list
    // cannot hold.
    static const QList<Account> list = [] {
        // Here "I" marks the accounts that have others under them and "L" the accounts at the
        // bottom.
        const QString L = QStringLiteral("L"), I = QStringLiteral("I");
        QList<Account> l{
            {QStringLiteral("22"), QStringLiteral("Fornecedores"), I},
            {QStringLiteral("221"), QStringLiteral("Fornecedores, c/c"), I},
            {QStringLiteral("2211"), QStringLiteral("Fornecedores, c/c nacionais"), I},
        };
        // The supplier rows are appended right after 2211, so each supplier account follows its
        // group.
        for (const Supplier& s : suppliers())
            l << Account{s.account, s.name, L};
        // The asset categories below name accounts only from the 42, 43, 48 and 64 blocks, so none
        // of them points into the 66 block.
        l << QList<Account>{
            {QStringLiteral("42"), QStringLiteral("Imobilizações corpóreas"), I},
            {QStringLiteral("421"), QStringLiteral("Terrenos e recursos naturais"), I},
            {QStringLiteral("4211"), QStringLiteral("Terrenos em bruto"), L},
            {QStringLiteral("422"), QStringLiteral("Edifícios e outras construções"), I},
            {QStringLiteral("4221"), QStringLiteral("Edifícios industriais"), L},
            {QStringLiteral("4222"), QStringLiteral("Edifícios administrativos"), L},
            {QStringLiteral("4223"), QStringLiteral("Construções ligeiras"), L},
            {QStringLiteral("423"), QStringLiteral("Equipamento básico"), I},
            {QStringLiteral("4231"), QStringLiteral("Máquinas e aparelhos"), L},
            {QStringLiteral("4232"), QStringLiteral("Equipamento electrónico"), L},
            {QStringLiteral("424"), QStringLiteral("Equipamento de transporte"), I},
            {QStringLiteral("4241"), QStringLiteral("Viaturas ligeiras"), L},
            {QStringLiteral("4242"), QStringLiteral("Viaturas pesadas"), L},
            {QStringLiteral("425"), QStringLiteral("Ferramentas e utensílios"), I},
            {QStringLiteral("4251"), QStringLiteral("Ferramentas e utensílios"), L},
            {QStringLiteral("426"), QStringLiteral("Equipamento administrativo"), I},
            {QStringLiteral("4261"), QStringLiteral("Mobiliário"), L},
            {QStringLiteral("4262"), QStringLiteral("Equipamento informático"), L},
            {QStringLiteral("4263"), QStringLiteral("Máquinas de escritório"), L},
            {QStringLiteral("429"), QStringLiteral("Outras imobilizações corpóreas"), I},
            {QStringLiteral("4291"), QStringLiteral("Equipamento de segurança"), L},
            {QStringLiteral("4292"), QStringLiteral("Alcatifas e decoração"), L},
            {QStringLiteral("43"), QStringLiteral("Imobilizações incorpóreas"), I},
            {QStringLiteral("431"), QStringLiteral("Despesas de instalação"), I},
            {QStringLiteral("4311"), QStringLiteral("Despesas de instalação"), L},
            {QStringLiteral("433"), QStringLiteral("Propriedade industrial"), I},
            {QStringLiteral("4331"), QStringLiteral("Programas de computador"), L},
            {QStringLiteral("4332"), QStringLiteral("Marcas e patentes"), L},
            {QStringLiteral("48"), QStringLiteral("Amortizações acumuladas"), I},
            {QStringLiteral("481"), QStringLiteral("De imobilizações incorpóreas"), I},
            {QStringLiteral("4811"), QStringLiteral("Despesas de instalação"), L},
            {QStringLiteral("4813"), QStringLiteral("Propriedade industrial"), L},
            {QStringLiteral("482"), QStringLiteral("De imobilizações corpóreas"), I},
            {QStringLiteral("4822"), QStringLiteral("Edifícios e outras construções"), L},
            {QStringLiteral("4823"), QStringLiteral("Equipamento básico"), L},
            {QStringLiteral("4824"), QStringLiteral("Equipamento de transporte"), L},
            {QStringLiteral("4825"), QStringLiteral("Ferramentas e utensílios"), L},
            {QStringLiteral("4826"), QStringLiteral("Equipamento administrativo"), L},
            {QStringLiteral("4829"), QStringLiteral("Outras imobilizações corpóreas"), L},
            {QStringLiteral("64"), QStringLiteral("Depreciações e amortizações"), I},
            {QStringLiteral("642"), QStringLiteral("Activos fixos tangíveis"), I},
            {QStringLiteral("6422"), QStringLiteral("Edifícios e outras construções"), L},
            {QStringLiteral("6423"), QStringLiteral("Equipamento básico"), L},
            {QStringLiteral("6424"), QStringLiteral("Equipamento de transporte"), L},
            {QStringLiteral("6425"), QStringLiteral("Ferramentas e utensílios"), L},
            {QStringLiteral("6426"), QStringLiteral("Equipamento administrativo"), L},
            {QStringLiteral("6429"), QStringLiteral("Outros activos fixos tangíveis"), L},
            {QStringLiteral("643"), QStringLiteral("Activos intangíveis"), I},
            {QStringLiteral("6431"), QStringLiteral("Despesas de instalação"), L},
            {QStringLiteral("6433"), QStringLiteral("Propriedade industrial"), L},
            {QStringLiteral("66"), QStringLiteral("Amortizações do exercício"), I},
            {QStringLiteral("661"), QStringLiteral("Imobilizações incorpóreas"), I},
            {QStringLiteral("6611"), QStringLiteral("Despesas de instalação"), L},
            {QStringLiteral("6613"), QStringLiteral("Propriedade industrial"), L},
            {QStringLiteral("662"), QStringLiteral("Imobilizações corpóreas"), I},
            {QStringLiteral("6622"), QStringLiteral("Edifícios e outras construções"), L},
            {QStringLiteral("6623"), QStringLiteral("Equipamento básico"), L},
            {QStringLiteral("6624"), QStringLiteral("Equipamento de transporte"), L},
            {QStringLiteral("6625"), QStringLiteral("Ferramentas e utensílios"), L},
            {QStringLiteral("6626"), QStringLiteral("Equipamento administrativo"), L},
            {QStringLiteral("6629"), QStringLiteral("Outras imobilizações corpóreas"), L},
        };
        // The finished list, supplier accounts included, is what the static keeps, and later calls
        // skip the lambda.
        return l;
    }();
    return list;
}

// Each cost centre group is followed by its members. A group ("I") has 1 as its third number and
// an empty last field; each member ("L") has 2 there, its group's code in the last field, and its
// group's first number. The second number is the code read as a number, e.g. 21 for "21".
const QList<CostCentre>& costCentres()
{
    static const QList<CostCentre> list{
        {QStringLiteral("1"), QStringLiteral("Administração"), QStringLiteral("I"), 1, 1, 1, QString()},
        {QStringLiteral("11"), QStringLiteral("Direcção geral"), QStringLiteral("L"), 1, 11, 2,
         QStringLiteral("1")},
        {QStringLiteral("12"), QStringLiteral("Serviços financeiros"), QStringLiteral("L"), 1, 12, 2,
         QStringLiteral("1")},
        {QStringLiteral("13"), QStringLiteral("Informática"), QStringLiteral("L"), 1, 13, 2,
         QStringLiteral("1")},
        {QStringLiteral("2"), QStringLiteral("Produção"), QStringLiteral("I"), 2, 2, 1, QString()},
        {QStringLiteral("21"), QStringLiteral("Corte e estampagem"), QStringLiteral("L"), 2, 21, 2,
         QStringLiteral("2")},
        {QStringLiteral("22"), QStringLiteral("Montagem"), QStringLiteral("L"), 2, 22, 2,
         QStringLiteral("2")},
        {QStringLiteral("23"), QStringLiteral("Manutenção"), QStringLiteral("L"), 2, 23, 2,
         QStringLiteral("2")},
        {QStringLiteral("3"), QStringLiteral("Comercial"), QStringLiteral("I"), 3, 3, 1, QString()},
        {QStringLiteral("31"), QStringLiteral("Vendas"), QStringLiteral("L"), 3, 31, 2, QStringLiteral("3")},
        {QStringLiteral("32"), QStringLiteral("Armazém e expedição"), QStringLiteral("L"), 3, 32, 2,
         QStringLiteral("3")},
    };
    return list;
}

// Three types use named constants and the rest plain numbers; the list keeps the order given here.
const QList<MovementType>& movementTypes()
{
    // S and N are built on every call but read only on the first, when the static list is
    // initialised.
    const QString S = QStringLiteral("S"), N = QStringLiteral("N");
    static const QList<MovementType> list{
        {Acquisition, QStringLiteral("Aquisição de bens"), QStringLiteral("05"), S, N, 1},
        {Improvement, QStringLiteral("Reparação e beneficiação"), QStringLiteral("05"), S, N, 1},
        {WriteDown, QStringLiteral("Abate e desvalorização"), QStringLiteral("09"), S, N, 3},
        {4, QStringLiteral("Alienação de bens"), QStringLiteral("09"), S, S, 2},
        {10, QStringLiteral("Compras a crédito"), QStringLiteral("02"), N, N, 1},
        {11, QStringLiteral("Vendas a crédito"), QStringLiteral("01"), N, N, 2},
        {20, QStringLiteral("Pagamentos a fornecedores"), QStringLiteral("03"), N, S, 4},
    };
    return list;
}

// Three branches, numbered 1 to 3.
const QList<Branch>& branches()
{
    static const QList<Branch> list{
        {1, QStringLiteral("Sede - Aveiro")},
        {2, QStringLiteral("Filial do Porto")},
        {3, QStringLiteral("Filial de Lisboa")},
    };
    return list;
}

// The twelve decrees are in plain character order rather than numeric order, so "216/92" comes
// before "22/92" and "24/82" before "264/92". Only five of them (126/77, 24/82, 399-G/84, 264/92
// and 31/98) have entries in norms.
const QStringList& decreeLaws()
{
    static const QStringList list{
        QStringLiteral("111/88"),   QStringLiteral("118-B/86"), QStringLiteral("126/77"),
        QStringLiteral("143/84"),   QStringLiteral("216/92"),   QStringLiteral("22/92"),
        QStringLiteral("24/82"),    QStringLiteral("264/92"),   QStringLiteral("31/98"),
        QStringLiteral("399-G/84"), QStringLiteral("430/78"),   QStringLiteral("49/91")};
    return list;
}

// Norm numbers run from 1 to 14 without gaps, and each decree's entries are contiguous. Applying
// the rule below: for an asset starting in 1988 under 264/92, 1987 is before 1988 and 1988 is not,
// so entry 6 with 1.26 applies. An asset starting after a decree's last year, such as 1993 under
// 264/92, matches none of that decree's entries.
const QList<Norm>& norms()
{
    // Within a decree the norms run from the oldest assets to the newest: the first whose acquiredUpTo is
    // not before the asset's start year applies.
    static const QList<Norm> list{
        {1, QStringLiteral("126/77"), QStringLiteral("1977"), 1.35, 1976},
        {2, QStringLiteral("24/82"), QStringLiteral("1982"), 1.20, 1981},
        {3, QStringLiteral("399-G/84"), QStringLiteral("1984"), 1.25, 1982},
        {4, QStringLiteral("399-G/84"), QStringLiteral("1984"), 1.12, 1983},
        {5, QStringLiteral("264/92"), QStringLiteral("1992"), 1.37, 1987},
        {6, QStringLiteral("264/92"), QStringLiteral("1992"), 1.26, 1988},
        {7, QStringLiteral("264/92"), QStringLiteral("1992"), 1.17, 1989},
        {8, QStringLiteral("264/92"), QStringLiteral("1992"), 1.09, 1990},
        {9, QStringLiteral("264/92"), QStringLiteral("1992"), 1.03, 1991},
        {10, QStringLiteral("31/98"), QStringLiteral("1998"), 1.10, 1992},
        {11, QStringLiteral("31/98"), QStringLiteral("1998"), 1.08, 1993},
        {12, QStringLiteral("31/98"), QStringLiteral("1998"), 1.06, 1994},
        {13, QStringLiteral("31/98"), QStringLiteral("1998"), 1.04, 1995},
        {14, QStringLiteral("31/98"), QStringLiteral("1998"), 1.02, 1996},
    };
    return list;
}

// Each category gives, by position, the letter C or I, a short code, a list of designations, four
// account codes, two numbers (the smaller always first), a flag that is false only for VIAT, and
// two small numbers. The account codes are a leaf under 42 or 43, its group, a leaf under 64 and a
// leaf under 48, all present in chartOfAccounts; for example, EDIF names 4222, 422, 6422 and 4822,
// and ELEC and CLIM share the same four.
const QList<AssetCategory>& tangibleCategories()
{
    // C and the designs lambda are created on each call but used only while the static list is
    // first built.
    const QString C = QStringLiteral("C");
    // Converts each UTF-8 literal with QString::fromUtf8 so that accented designations such as
    // "Edifício sede" keep their characters.
    auto designs = [](std::initializer_list<const char*> names) {
        QStringList l;
        for (const char* n : names)
            l << QString::fromUtf8(n);
        return l;
    };
    // In every tangible entry the first number is non-zero and the second is 0.
    static const QList<AssetCategory> list{
        {2015, 0, C, QStringLiteral("EDIF"),
         designs({"Edifício sede", "Escritórios do Porto", "Loja de exposição"}), QStringLiteral("4222"),
         QStringLiteral("422"), QStringLiteral("6422"), QStringLiteral("4822"), 80000, 450000, true, 1, 2},
        {2020, 0, C, QStringLiteral("PAV"),
         designs({"Pavilhão industrial", "Armazém de matérias-primas", "Oficina de manutenção"}),
         QStringLiteral("4221"), QStringLiteral("422"), QStringLiteral("6422"), QStringLiteral("4822"), 60000,
         350000, true, 1, 2},
        {2005, 0, C, QStringLiteral("CONS"),
         designs({"Telheiro metálico", "Anexo de madeira", "Cobertura de parque"}), QStringLiteral("4223"),
         QStringLiteral("422"), QStringLiteral("6422"), QStringLiteral("4822"), 4000, 30000, true, 1, 2},
        {2295, 0, C, QStringLiteral("MAQ"),
         designs({"Prensa hidráulica", "Torno mecânico", "Fresadora CNC", "Guilhotina", "Compressor de ar",
                  "Serrador de fita", "Quinadora"}),
         QStringLiteral("4231"), QStringLiteral("423"), QStringLiteral("6423"), QStringLiteral("4823"), 3000,
         90000, true, 1, 14},
        {2200, 0, C, QStringLiteral("ELEC"),
         designs({"Central telefónica", "Balança electrónica", "Sistema de videovigilância"}),
         QStringLiteral("4232"), QStringLiteral("423"), QStringLiteral("6423"), QStringLiteral("4823"), 800,
         20000, true, 2, 5},
        {2210, 0, C, QStringLiteral("CLIM"), designs({"Ar condicionado", "Unidade de climatização"}),
         QStringLiteral("4232"), QStringLiteral("423"), QStringLiteral("6423"), QStringLiteral("4823"), 900,
         15000, true, 3, 4},
        {2375, 0, C, QStringLiteral("VIAT"),
         designs({"Viatura ligeira de passageiros", "Viatura ligeira mista"}), QStringLiteral("4241"),
         QStringLiteral("424"), QStringLiteral("6424"), QStringLiteral("4824"), 12000, 45000, false, 1, 8},
        {2385, 0, C, QStringLiteral("CAM"), designs({"Camião de mercadorias", "Reboque de mercadorias"}),
         QStringLiteral("4242"), QStringLiteral("424"), QStringLiteral("6424"), QStringLiteral("4824"), 30000,
         120000, true, 1, 3},
        {2265, 0, C, QStringLiteral("FERR"),
         designs({"Conjunto de ferramentas", "Berbequim industrial", "Rebarbadora", "Aparelho de soldar"}),
         QStringLiteral("4251"), QStringLiteral("425"), QStringLiteral("6425"), QStringLiteral("4825"), 150,
         5000, true, 4, 10},
        {2430, 0, C, QStringLiteral("MOB"),
         designs(
             {"Secretária", "Armário de arquivo", "Mesa de reuniões", "Cadeiras de escritório", "Estante"}),
         QStringLiteral("4261"), QStringLiteral("426"), QStringLiteral("6426"), QStringLiteral("4826"), 200,
         6000, true, 10, 12},
        {2240, 0, C, QStringLiteral("INF"),
         designs({"Computador pessoal", "Servidor", "Computador portátil", "Impressora laser", "Monitor"}),
         QStringLiteral("4262"), QStringLiteral("426"), QStringLiteral("6426"), QStringLiteral("4826"), 300,
         12000, true, 5, 14},
        {2275, 0, C, QStringLiteral("ESCR"), designs({"Fotocopiadora", "Calculadora", "Máquina de escrever"}),
         QStringLiteral("4263"), QStringLiteral("426"), QStringLiteral("6426"), QStringLiteral("4826"), 100,
         8000, true, 3, 5},
        {2300, 0, C, QStringLiteral("INC"), designs({"Extintores", "Sistema de detecção de incêndio"}),
         QStringLiteral("4291"), QStringLiteral("429"), QStringLiteral("6429"), QStringLiteral("4829"), 150,
         9000, true, 10, 3},
        {2400, 0, C, QStringLiteral("ALC"),
         designs({"Alcatifa dos escritórios", "Alcatifa da sala de reuniões"}), QStringLiteral("4292"),
         QStringLiteral("429"), QStringLiteral("6429"), QStringLiteral("4829"), 500, 6000, true, 1, 2},
    };
    return list;
}

// Intangible categories, marked "I", name a leaf under 43 with its 64 and 48 counterparts. Each
// entry sets exactly one of its first two numbers: SOFT the first, DESP and MARC the second.
const QList<AssetCategory>& intangibleCategories()
{
    const QString I = QStringLiteral("I");
    // The designations here are brace lists of QStringLiteral, which build the QStringList
    // directly without a helper.
    static const QList<AssetCategory> list{
        {2440,
         0,
         I,
         QStringLiteral("SOFT"),
         {QStringLiteral("Programa de contabilidade"), QStringLiteral("Programa de gestão comercial"),
          QStringLiteral("Licenças de sistema operativo"), QStringLiteral("Programa de desenho técnico")},
         QStringLiteral("4331"),
         QStringLiteral("433"),
         QStringLiteral("6433"),
         QStringLiteral("4813"),
         400,
         25000,
         true,
         5,
         6},
        {0,
         33.33,
         I,
         QStringLiteral("DESP"),
         {QStringLiteral("Despesas de constituição"), QStringLiteral("Estudo de mercado"),
          QStringLiteral("Aumento de capital")},
         QStringLiteral("4311"),
         QStringLiteral("431"),
         QStringLiteral("6431"),
         QStringLiteral("4811"),
         500,
         15000,
         true,
         1,
         3},
        {0,
         20,
         I,
         QStringLiteral("MARC"),
         {QStringLiteral("Registo de marca"), QStringLiteral("Patente de processo")},
         QStringLiteral("4332"),
         QStringLiteral("433"),
         QStringLiteral("6433"),
         QStringLiteral("4813"),
         800,
         20000,
         true,
         1,
         2},
    };
    return list;
}

// Five plain numbers in ascending order, with no code attached to any of them.
const QList<double>& extraRates()
{
    static const QList<double> list{3, 4, 6, 7.14, 15};
    return list;
}

} // namespace DemoCatalog
