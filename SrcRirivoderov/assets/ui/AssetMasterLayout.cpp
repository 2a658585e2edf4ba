// The asset record's layout: the top row, the record list, the value rows and the fields of pages 0 and 1.
#include "SrcRirivoderov/assets/ui/AssetMasterLayout.h"

#include "SrcRirivoderov/assets/ui/EventHook.h"
#include "platform/forms/ui/DataGrid.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

namespace AssetMasterLayout {

namespace {

using Lookup = AssetCardLookups::Field;
using Order = AssetCardLookups::SearchOrder;

// Makes a field's caption and editor (and the name label of a coded field) and hands it to bind.
Field& makeField(Field& f, QWidget* parent, const QString& caption, const Captions& captions, int maxLength,
                 const Bind& bind)
{
    // The caption comes from captions by this field's column and falls back to the given text, so
    // an empty Captions keeps every default and a form can replace just one column's caption.
    f.caption = new QLabel(captions.value(f.column, caption), parent);
    f.editor = new QLineEdit(parent);
    // An editor is named "Edit" plus its column, for example "EditDESIGN"; the header's contract
    // relies on this naming.
    f.editor->setObjectName(QStringLiteral("Edit") + f.column);
    // A maxLength of zero or less leaves the editor's own limit in place; buildPage0 passes 0 for
    // its numeric and flag fields, so only text fields get a length cap.
    if (maxLength > 0)
        f.editor->setMaxLength(maxLength);
    // With the editor as its buddy, the caption's mnemonic moves the focus to the editor.
    f.caption->setBuddy(f.editor);
    // Only a field with a lookup gets a name label; for the others name stays null, so callers may
    // touch f.name only on coded fields.
    if (f.lookup) {
        f.name = sunkenLabel(parent);
        f.name->setObjectName(QStringLiteral("Name") + f.column);
    }
    // bind runs only after the caption, editor and name label exist, so the form's step sees a
    // complete field; fields are bound in the order they are made, which is the tab order the
    // header promises.
    bind(f);
    return f;
}

// This gives Page 1's caption for each of the four account lookups; any other lookup gets an empty
// caption.
QString accountCaption(Lookup lookup)
{
    switch (lookup) {
    case Lookup::AGRUPACONTA:
        return QStringLiteral("Quebra em Relatórios : ");
    case Lookup::POCAQUI:
        return QStringLiteral("POC - Aquisicão : ");
    case Lookup::POCAMORDEB:
        return QStringLiteral("POC - Amortizações (Deb)  : ");
    case Lookup::POCAMORCRE:
        return QStringLiteral("POC - Amortizações (Cre) : ");
    default:
        break;
    }
    return {};
}

} // namespace

QLabel* sunkenLabel(QWidget* parent, Qt::Alignment alignment)
{
    auto* l = new QLabel(parent);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(alignment);
    // Without auto-fill, the white Window colour set below would not be painted behind the label.
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, Qt::white);
    l->setPalette(pal);
    return l;
}

QFrame* panel(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

QHBoxLayout* buildTop(QWidget* top, QLabel** codeCaption, QLineEdit** codeEdit, const Bind& bind)
{
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 2, 0, 2);
    // Numeric edits are sized in digit widths and text edits in average letter widths.
    const int digit = top->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int letter = top->fontMetrics().averageCharWidth();

    *codeCaption = new QLabel(QStringLiteral("Código : "), top);
    *codeEdit = new QLineEdit(top);
    (*codeEdit)->setObjectName(QStringLiteral("EditCODIGO"));
    (*codeEdit)->setFixedWidth(digit * 10);
    (*codeEdit)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    (*codeEdit)->setEnabled(false);
    (*codeCaption)->setBuddy(*codeEdit);
    // The code caption and edit are placed directly and never passed to bind; only Descrição and
    // Descr.Reduzida go through makeField.
    row->addWidget(*codeCaption);
    row->addWidget(*codeEdit);
    row->addSpacing(12);

    // Only the column is set here, so the field keeps page -1, kind Text and no lookup, and it
    // gets no name label.
    Field design{QStringLiteral("DESIGN")};
    makeField(design, top, QStringLiteral("Descrição : "), {}, 50, bind);
    design.editor->setMinimumWidth(letter * 46);
    row->addWidget(design.caption);
    // Stretch 1 gives the description the row's spare width, while the short description stays at
    // 24 average letters, which leaves room for its 20-character limit.
    row->addWidget(design.editor, 1);
    row->addSpacing(12);
    Field sigla{QStringLiteral("SIGLA")};
    makeField(sigla, top, QStringLiteral("Descr.Reduzida : "), {}, 20, bind);
    sigla.editor->setFixedWidth(letter * 24);
    row->addWidget(sigla.caption);
    row->addWidget(sigla.editor);
    // The row is returned so that a form can append its own widgets after Descr.Reduzida.
    return row;
}

DataGrid* buildRecordList(DataSet* master, QWidget* parent, std::function<void(Order)> search)
{
    auto* grid = new DataGrid(master, parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código Bem")},
                      {QStringLiteral("DESIGN"), QStringLiteral("Designação do Bem")},
                      {QStringLiteral("TIPOIMOB"), QStringLiteral("T.I.")},
                      {QStringLiteral("TOTREINT"), QStringLiteral("T.R")},
                      {QStringLiteral("ANOAQUI"), QStringLiteral("Aquis.")}});
    const QFontMetrics fm = grid->fontMetrics();
    const int pad = 16;
    // Each short column is as wide as its title plus a 16-pixel pad; Designação gets 40 average
    // characters, and the last column stretches to take whatever width is left.
    grid->setColumnWidth(0, fm.horizontalAdvance(QStringLiteral("Código Bem")) + pad);
    grid->setColumnWidth(1, fm.averageCharWidth() * 40);
    grid->setColumnWidth(2, fm.horizontalAdvance(QStringLiteral("T.I.")) + pad);
    grid->setColumnWidth(3, fm.horizontalAdvance(QStringLiteral("T.R")) + pad);
    grid->setColumnWidth(4, fm.horizontalAdvance(QStringLiteral("Aquis.")) + pad);
    grid->horizontalHeader()->setStretchLastSection(true);
    // The minimum width is the 40-character designation, plus the four short titles measured as
    // one string, plus five pads and 40 pixels more.
    grid->setMinimumWidth(fm.averageCharWidth() * 40 +
                          fm.horizontalAdvance(QStringLiteral("Código BemT.I.T.RAquis.")) + 5 * pad + 40);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A fresh menu is built on the stack for each request and runs modally; both entries call the
    // same search with a different order.
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid, [grid, search](const QPoint& pos) {
        QMenu menu(grid);
        menu.addAction(QStringLiteral("Localização Numérica"), grid, [search] { search(Order::ByCode); });
        menu.addAction(QStringLiteral("Localização Alfabética"), grid, [search] { search(Order::ByName); });
        menu.exec(grid->viewport()->mapToGlobal(pos));
    });
    grid->installEventFilter(new EventHook(grid, [search](QObject*, QEvent* e) {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // The keypad flag is dropped, so the keypad's Ins key matches too.
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        // Only plain Ins and Ctrl+Ins are consumed; every other key or modifier, such as
        // Shift+Ins, passes on to the grid.
        if (k->key() != Qt::Key_Insert || (mods != Qt::NoModifier && mods != Qt::ControlModifier))
            return false;
        // Ctrl+Ins searches alphabetically and plain Ins searches by code, the same as the two
        // menu entries.
        search(mods == Qt::ControlModifier ? Order::ByName : Order::ByCode);
        return true;
    }));
    return grid;
}

void addValues(QGridLayout* grid, int column, const QList<QPair<const char*, const char*>>& items,
               bool currency, QHash<QString, QLabel*>& values)
{
    QWidget* parent = grid->parentWidget();
    // Rows start at 0 on each call, so two calls at different columns put their value lists side
    // by side; the order of items gives the row order.
    int r = 0;
    for (const auto& [key, caption] : items) {
        auto* c = new QLabel(QString::fromUtf8(caption), parent);
        QLabel* v = sunkenLabel(parent, currency ? Qt::AlignRight | Qt::AlignVCenter
                                                 : Qt::AlignCenter | Qt::AlignVCenter);
        v->setObjectName(QStringLiteral("Value") + QLatin1String(key));
        // Each value is wide enough for the sample text plus 12 pixels, so a nine-digit currency
        // amount or a full date fits.
        const QString sample = currency ? QStringLiteral("999 999 999,99 €") : QStringLiteral("99/99/9999");
        v->setMinimumWidth(v->fontMetrics().horizontalAdvance(sample) + 12);
        grid->addWidget(c, r, column);
        grid->addWidget(v, r, column + 1);
        // A repeated key replaces the earlier label in values, but both labels stay in the grid.
        values.insert(QLatin1String(key), v);
        ++r;
    }
}

Page0 buildPage0(const Bind& bind, const Captions& captions)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Page0"));
    auto* outer = new QVBoxLayout(page);
    const int digit = page->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int letter = page->fontMetrics().averageCharWidth();
    const QString find = QStringLiteral("Tecla <INS> Procurar ...");

    // The coded fields, each with its name.
    auto* coded = new QGridLayout;
    coded->setHorizontalSpacing(8);
    coded->setVerticalSpacing(4);
    struct CodedSpec
    {
        const char* column;
        const char* caption;
        FieldKind kind;
        int width; // characters
        Lookup lookup;
    };
    const CodedSpec codedSpecs[] = {
        {"FORNEC", "Fornecedor : ", FieldKind::Text, 20, Lookup::FORNEC},
        {"CODOFIC", "Cód.Oficial : ", FieldKind::WholeNumber, 8, Lookup::CODOFIC},
        {"SUCURSAL", "Sucursal : ", FieldKind::WholeNumber, 8, Lookup::SUCURSAL},
        {"CCUSTO", "Centro de Custo : ", FieldKind::Text, 10, Lookup::CCUSTO},
    };
    int r = 0;
    for (const CodedSpec& s : codedSpecs) {
        // Each coded field lies on page 0, carries the Procurar hint and has a lookup, so
        // makeField gives it a name label.
        Field f{QLatin1String(s.column), 0, s.kind, find, s.lookup};
        // Only text fields get a length limit: 20 for FORNEC and 10 for CCUSTO; the numeric coded
        // fields get 0.
        makeField(f, page, QString::fromUtf8(s.caption), captions, s.kind == FieldKind::Text ? s.width : 0,
                  bind);
        // The editor is three letters wider than its stated width, so FORNEC gets 23 average
        // letters.
        f.editor->setFixedWidth(letter * (s.width + 3));
        f.name->setMinimumWidth(letter * 52); // an official code's designation runs to 60 characters
        coded->addWidget(f.caption, r, 0);
        coded->addWidget(f.editor, r, 1);
        coded->addWidget(f.name, r, 2);
        ++r;
    }
    // Stretching column 4 keeps columns 0 to 3 at their natural widths, which leaves column 3 free
    // for a form's extra widgets.
    coded->setColumnStretch(4, 1);
    outer->addLayout(coded);

    // Classification, rates and disposal in three columns.
    struct FieldPlace
    {
        const char* column;
        const char* caption;
        FieldKind kind;
        const char* hint;
        int width; // characters
    };
    const QList<QList<FieldPlace>> columns = {
        {{"NROUNI", "Nº Unidades : ", FieldKind::WholeNumber, "", 6},
         {"TIPOIMOB", "Tipo Imob. : ", FieldKind::Flag, "[C]-Corpóreo [I]-Incorpóreo", 1},
         {"ESTADO", "Estado : ", FieldKind::Flag, "[N]-Novo [U]-Usado", 1},
         {"INIUTIL", "Inicio Utilização : ", FieldKind::Text, "", 10},
         {"VIDAUTIL", "Vida Util : ", FieldKind::WholeNumber, "", 6},
         {"UTILPREVISTA", "Anos Prev.Utiliz. : ", FieldKind::WholeNumber, "", 6}},
        {{"TAXASATE89", "Taxa até 89 : ", FieldKind::Number, "", 10},
         {"TAXAACTUAL", "Taxa Actual : ", FieldKind::Number, "", 10},
         {"QUOMIN", "Quo.Mínima : ", FieldKind::Number, "", 10},
         {"ALIENADO", "Alienado ? ", FieldKind::Flag, "[S]-Sim [N]-Não", 1},
         {"DATALIENA", "em : ", FieldKind::Text, "", 10},
         {"VALORALIENA", "por : ", FieldKind::Amount, "", 14}},
        {{"VALRESIDUAL", "Valor Residual : ", FieldKind::Amount, "", 14},
         {"TOTREINT", "Total.Reint. ? ", FieldKind::Flag, "[S]-Sim [N]-Não", 1},
         {"REAVALIAVEL", "Reavaliável? : ", FieldKind::Flag, "[S]-Sim [N]-Não", 1}},
    };
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    for (int c = 0; c < columns.size(); ++c) {
        int row = 0;
        for (const FieldPlace& s : columns.at(c)) {
            // These fields carry no lookup, so they get no name label; most of them have an empty
            // hint.
            Field f{QLatin1String(s.column), 0, s.kind, QString::fromUtf8(s.hint)};
            makeField(f, page, QString::fromUtf8(s.caption), captions, 0, bind);
            // A flag is three digits wide and any other field is two digits more than its width,
            // but never narrower than four letters; VALRESIDUAL at 14 gets 16 digit widths.
            const int chars = s.kind == FieldKind::Flag ? 3 : s.width + 2;
            f.editor->setFixedWidth(std::max(digit * chars, letter * 4));
            // Each logical column takes three grid columns: caption at c*3, editor at c*3+1, and a
            // 24-pixel gap at c*3+2. The three columns therefore end at grid column 8, and the
            // stretch goes to column 9.
            grid->addWidget(f.caption, row, c * 3);
            grid->addWidget(f.editor, row, c * 3 + 1, Qt::AlignLeft);
            ++row;
        }
        grid->setColumnMinimumWidth(c * 3 + 2, 24);
    }
    grid->setColumnStretch(columns.size() * 3, 1);
    outer->addLayout(grid);

    auto* remarks = new QGridLayout;
    remarks->setHorizontalSpacing(8);
    remarks->setVerticalSpacing(4);
    Field obs1{QStringLiteral("OBSERV1"), 0};
    makeField(obs1, page, QStringLiteral("Observações : "), captions, 60, bind);
    Field obs2{QStringLiteral("OBSERV2"), 0};
    // The second remark line gets an empty caption and has it hidden; only its editor is placed,
    // under the first one in column 1.
    makeField(obs2, page, QString(), captions, 60, bind);
    obs2.caption->hide();
    for (Field* f : {&obs1, &obs2})
        f->editor->setFixedWidth(letter * 64);
    remarks->addWidget(obs1.caption, 0, 0, Qt::AlignTop);
    remarks->addWidget(obs1.editor, 0, 1);
    remarks->addWidget(obs2.editor, 1, 1);
    remarks->setColumnStretch(2, 1);
    outer->addLayout(remarks);
    outer->addStretch(1);
    // The coded grid is returned with the page so that a form can add widgets beside the coded
    // fields.
    return {page, coded};
}

QList<AssetCardLookups::Field> cardAccounts()
{
    return {Lookup::AGRUPACONTA, Lookup::POCAQUI, Lookup::POCAMORDEB, Lookup::POCAMORCRE};
}

QWidget* buildPage1(const QList<AssetCardLookups::Field>& accounts, const Bind& bind,
                    const Captions& captions)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Page1"));
    auto* outer = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    const int letter = page->fontMetrics().averageCharWidth();
    const QString find = QStringLiteral("Tecla <INS> Procurar");
    int r = 0;
    for (const Lookup lookup : accounts) {
        // Each account lies on page 1 as a text field with the Procurar hint and its lookup, so it
        // gets a name label; its column comes from the lookup.
        Field f{AssetCardLookups::column(lookup), 1, FieldKind::Text, find, lookup};
        // Every account is limited to 20 characters; a lookup outside the four known ones gets an
        // empty caption.
        makeField(f, page, accountCaption(lookup), captions, 20, bind);
        f.editor->setFixedWidth(letter * 23);
        f.name->setMinimumWidth(letter * 40);
        grid->addWidget(f.caption, r, 0);
        grid->addWidget(f.editor, r, 1);
        grid->addWidget(f.name, r, 2);
        ++r;
    }
    // Stretching column 3 keeps the caption, code and name columns at their own widths.
    grid->setColumnStretch(3, 1);
    outer->addLayout(grid);
    outer->addStretch(1);
    return page;
}

} // namespace AssetMasterLayout
