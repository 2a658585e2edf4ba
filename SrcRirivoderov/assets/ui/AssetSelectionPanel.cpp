// The selection criteria fields: layout, hints, lookups, leave checks and the master set's query.
#include "SrcRirivoderov/assets/ui/AssetSelectionPanel.h"

#include "SrcRirivoderov/assets/SelectionMasterSet.h"
#include "SrcRirivoderov/assets/SelectionQuery.h"
#include "SrcRirivoderov/data/AppContext.h"
#include "SrcRirivoderov/data/DataModules.h"
#include "platform/data/DataSet.h"
#include "platform/forms/ui/BaseForm.h"
#include "platform/forms/ui/LookupDialog.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>

namespace {

using F = SelectionField;

const QString HintCodes = QStringLiteral("Teclas <INS> Procura Numérica, <CTRL+INS> Procura Alfabética");
const QString HintList = QStringLiteral("Teclas <INS> Procura Numérica");
const QString MenuNumeric = QStringLiteral("Localização Numérica");
const QString MenuAlphabetic = QStringLiteral("Localização Alfabética");
const QString DateMask = QStringLiteral("99/99/0000; ");

// A criteria field that opens its own lookup on Ins and Ctrl+Ins (the form's Ins handling only knows one
// list per field).
class CriteriaEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    std::function<void(bool alphabetic)> onLookup;

protected:
    // The keypad flag is masked out so that Ins on the numeric keypad acts like the main Ins key;
    // Shift+Ins and other combinations reach QLineEdit unchanged (for example its paste).
    void keyPressEvent(QKeyEvent* event) override
    {
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        if (onLookup && event->key() == Qt::Key_Insert &&
            (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
            // Ctrl+Ins asks for the alphabetic list; fields whose lookup has only one order ignore
            // that flag (see addRange).
            onLookup(mods == Qt::ControlModifier);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

bool isFlag(F f)
{
    // Relies on the enum order: TipoImob and every field after it are the one-letter flags.
    return f >= F::TipoImob;
}

bool isDate(F f)
{
    return f == F::IniUtilFrom || f == F::IniUtilTo;
}

QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

// The dialog's own lists: asset numbers in both orders, suppliers and report-grouping accounts.
struct AssetSelectionPanel::Lists
{
    // Each list is opened only the first time its lookup is used (openLookup).
    DataSet assetsNumeric, assetsAlphabetic, suppliers, groupingAccounts;
};

AssetSelectionPanel::AssetSelectionPanel(BaseForm& host, AppContext& ctx, AssetSelection& selection,
                                         DataSet* master, QList<DataSet*> details, QWidget* parent)
    : QWidget(parent), m_host(host), m_ctx(ctx), m_selection(selection), m_master(master),
      m_details(std::move(details)), m_lists(std::make_unique<Lists>())
{
    QSqlDatabase db = ctx.accounting();
    m_lists->assetsNumeric.setDatabase(db);
    m_lists->assetsNumeric.setSql(SelectionQuery::assetListSql(SelectionOrder::Numeric));
    m_lists->assetsAlphabetic.setDatabase(db);
    m_lists->assetsAlphabetic.setSql(SelectionQuery::assetListSql(SelectionOrder::Alphabetic));
    m_lists->suppliers.setDatabase(db);
    m_lists->suppliers.setSql(SelectionQuery::supplierListSql());
    m_lists->groupingAccounts.setDatabase(db);
    m_lists->groupingAccounts.setSql(SelectionQuery::groupingAccountListSql());
    // Only the supplier and grouping-account queries take the working year; the asset lists take
    // no parameter.
    for (DataSet* list : {&m_lists->suppliers, &m_lists->groupingAccounts})
        list->setParam(QStringLiteral("WAno"), ctx.session.workingYear);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    // The empty column after the "to" fields takes all spare width, so the fields keep their fixed
    // sizes at the left.
    grid->setColumnStretch(4, 1);
    const bool listing = selection.variant() == SelectionVariant::Listing;

    int row = 0;
    addRange(row++, F::CodigoFrom, F::CodigoTo, 10, HintCodes);
    addRange(row++, F::CodOficFrom, F::CodOficTo, 7, HintList);
    addRange(row++, F::SucursalFrom, F::SucursalTo, 7, HintList);
    addRange(row++, F::FornecFrom, F::FornecTo, 21, HintList);
    addRange(row++, F::CCustoFrom, F::CCustoTo, 11, HintList);
    addRange(row, F::IniUtilFrom, F::IniUtilTo, 11, QString());
    // The listing variant relabels the start-date range; other variants keep the caption from
    // AssetSelection::caption().
    if (listing)
        m_captions[F::IniUtilFrom]->setText(QStringLiteral("Inicio Util. a partir de  : "));
    // The end date has a caption of its own between the two fields.
    auto* until = new QLabel(QStringLiteral("Até  : "), this);
    // The end date sits at the same grid position addRange() gave it, and its caption becomes this
    // label instead of none.
    grid->addWidget(until, row, 2);
    grid->addWidget(m_fields[F::IniUtilTo], row, 3);
    m_captions[F::IniUtilTo] = until;
    ++row;
    addRange(row++, F::TaxaFrom, F::TaxaTo, 8, QString());
    if (listing)
        m_captions[F::TaxaFrom]->setText(QStringLiteral("Limite Taxas  : "));
    addRange(row++, F::QuebraFrom, F::QuebraTo, 21, HintList);
    addFlag(row++, F::TipoImob, QStringLiteral("C-Corporeo, I-Incorpóreo, A-Ambos"));
    addFlag(row++, F::Reavaliavel, QStringLiteral("S-Reavaliaveis, N-Não Reavaliáveis, A-Ambos"));
    addFlag(row++, F::Estado, QStringLiteral("N-Novos, U-Usados, A-Ambos"));
    addFlag(row++, F::TotReint,
            QStringLiteral("S-Totalmente Reintegrados, N-Não Totalmente Reintegrados, A-Ambos"));
    addFlag(row++, F::Alienado, QStringLiteral("S-Alienados, N-Não Alienados, A-Ambos"));

    // Tab order: the fields in the order of the criteria.
    QWidget* previous = nullptr;
    // Relies on the enum running contiguously from CodigoFrom to Alienado, so the tab order
    // follows the criteria from top to bottom.
    for (int f = int(F::CodigoFrom); f <= int(F::Alienado); ++f) {
        QWidget* w = m_fields.value(F(f));
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

AssetSelectionPanel::~AssetSelectionPanel() = default;

QLineEdit* AssetSelectionPanel::addRange(int row, F from, F to, int width, const QString& hint)
{
    // Tracks the widest hint in pixels across all fields, for the space the hints will need.
    m_widestHint = std::max(m_widestHint, fontMetrics().horizontalAdvance(hint));
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* label = new QLabel(AssetSelection::caption(from), this);
    grid->addWidget(label, row, 0);
    m_captions[from] = label;
    // Field widths are counted in digit widths plus room for the frame: with a 7-pixel '0', a
    // width of 10 gives 7 × 10 + 14 = 84 pixels.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Only ranges given a hint get Ins lookups and a right-button menu; dates and rates have
    // neither.
    const bool hasList = !hint.isEmpty();
    for (F f : {from, to}) {
        auto* edit = new CriteriaEdit(this);
        edit->setObjectName(QStringLiteral("Edit_%1").arg(int(f)));
        if (isDate(f))
            edit->setInputMask(DateMask);
        edit->setFixedWidth(digit * width + 14);
        m_fields[f] = edit;
        FieldSetup setup;
        setup.caption = label;
        setup.hint = hint;
        // Both fields of a range share the range's one caption and hint; the leave check still
        // gets the field's own id.
        setup.onLeave = [this, f](const QString&) { return leave(f); };
        m_host.addField(edit, setup);
        if (hasList) {
            const bool codes = from == F::CodigoFrom;
            // Only the asset-number range has an alphabetic list, so for every other field
            // Ctrl+Ins opens the numeric one.
            edit->onLookup = [this, f, codes](bool alphabetic) { openLookup(f, codes && alphabetic); };
            edit->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(edit, &QWidget::customContextMenuRequested, this,
                    [this, edit, f, codes](const QPoint& at) {
                        QMenu menu(edit);
                        menu.addAction(MenuNumeric, this, [this, f] { openLookup(f, false); });
                        if (codes)
                            menu.addAction(MenuAlphabetic, this, [this, f] { openLookup(f, true); });
                        menu.exec(edit->mapToGlobal(at));
                    });
        }
    }
    grid->addWidget(m_fields[from], row, 1);
    grid->addWidget(m_fields[to], row, 3);
    return m_fields[from];
}

void AssetSelectionPanel::addFlag(int row, F f, const QString& hint)
{
    m_widestHint = std::max(m_widestHint, fontMetrics().horizontalAdvance(hint));
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* label = new QLabel(AssetSelection::caption(f), this);
    grid->addWidget(label, row, 0);
    m_captions[f] = label;
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("Edit_%1").arg(int(f)));
    // A flag holds one letter; its width fits two wide letters plus the frame.
    edit->setMaxLength(1);
    edit->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 14);
    m_fields[f] = edit;
    FieldSetup setup;
    setup.caption = label;
    setup.hint = hint;
    setup.kind = FieldKind::Flag;
    setup.onLeave = [this, f](const QString&) { return leave(f); };
    m_host.addField(edit, setup);
    grid->addWidget(edit, row, 1, Qt::AlignLeft);
}

LeaveStep AssetSelectionPanel::leave(F f)
{
    QLineEdit* edit = m_fields.value(f);
    // An empty date reads as its mask ("  /  /    "), which is not a date.
    const QString text = isDate(f) ? edit->displayText() : edit->text();
    const SelectionFieldCheck check = m_selection.leaveField(f, text);
    // The check may rewrite a flag letter; the field is updated only when the text differs.
    if (isFlag(f) && edit->text() != check.text)
        edit->setText(check.text);
    if (!check.message.isEmpty())
        m_host.dialogs()->error(check.message);
    if (check.beep)
        m_host.dialogs()->beep();
    if (check.focus) {
        // The check sending the focus back to this same field means stay; to another field, the
        // focus is moved there and the form is told it already moved.
        if (*check.focus == f)
            return LeaveStep::Stay;
        m_fields.value(*check.focus)->setFocus(Qt::OtherFocusReason);
        return LeaveStep::Moved;
    }
    // The query runs only when the check asks for it and keeps the focus where it was.
    if (check.runQuery)
        runQueryShown();
    return LeaveStep::Proceed;
}

void AssetSelectionPanel::applyDefaults()
{
    m_selection.applyDefaults(m_ctx.session);
    showCriteria();
}

void AssetSelectionPanel::showCriteria()
{
    const SelectionCriteria& c = m_selection.criteria();
    // Rates are shown with up to 15 significant digits: 12.3456789 stays 12.3456789, where the
    // default of 6 would show 12.3457.
    const auto number = [](double v) { return QString::number(v, 'g', 15); };
    m_fields[F::CodigoFrom]->setText(QString::number(c.codigoFrom));
    m_fields[F::CodigoTo]->setText(QString::number(c.codigoTo));
    m_fields[F::CodOficFrom]->setText(QString::number(c.codOficFrom));
    m_fields[F::CodOficTo]->setText(QString::number(c.codOficTo));
    m_fields[F::SucursalFrom]->setText(QString::number(c.sucursalFrom));
    m_fields[F::SucursalTo]->setText(QString::number(c.sucursalTo));
    m_fields[F::FornecFrom]->setText(c.fornecFrom);
    m_fields[F::FornecTo]->setText(c.fornecTo);
    m_fields[F::CCustoFrom]->setText(c.ccustoFrom);
    m_fields[F::CCustoTo]->setText(c.ccustoTo);
    m_fields[F::IniUtilFrom]->setText(dateText(c.iniUtilFrom));
    m_fields[F::IniUtilTo]->setText(dateText(c.iniUtilTo));
    m_fields[F::TaxaFrom]->setText(number(c.taxaFrom));
    m_fields[F::TaxaTo]->setText(number(c.taxaTo));
    m_fields[F::QuebraFrom]->setText(c.quebraFrom);
    m_fields[F::QuebraTo]->setText(c.quebraTo);
    m_fields[F::TipoImob]->setText(c.tipoImob);
    m_fields[F::Reavaliavel]->setText(c.reavaliavel);
    m_fields[F::Estado]->setText(c.estado);
    m_fields[F::TotReint]->setText(c.totReint);
    m_fields[F::Alienado]->setText(c.alienado);
}

void AssetSelectionPanel::clearFields()
{
    for (QLineEdit* edit : std::as_const(m_fields))
        edit->clear();
}

Expected<void> AssetSelectionPanel::runQuery()
{
    // Reopens the master set and its details with the current criteria; queryRan is emitted only
    // on success, so listeners never see a failed reopen.
    if (Expected<void> opened = SelectionMasterSet::reopen(m_selection, *m_master, m_details); !opened)
        return opened;
    emit queryRan();
    return {};
}

void AssetSelectionPanel::runQueryShown()
{
    if (Expected<void> ran = runQuery(); !ran)
        m_host.dialogs()->error(ran.error());
}

void AssetSelectionPanel::openLookup(F f, bool alphabetic)
{
    QLineEdit* edit = m_fields.value(f);
    if (!edit)
        return;
    // Without data modules the official-code, branch and cost-centre lookups do nothing; the
    // asset, supplier and grouping lists are the panel's own and still work.
    TDTTABELAS* tabelas = m_ctx.modules ? &m_ctx.modules->tabelas : nullptr;
    LookupSetup setup;
    switch (f) {
    case F::CodigoFrom:
    case F::CodigoTo: {
        const DataSetModel::Column code{QStringLiteral("CODIGO"), QStringLiteral("Código do Bem")};
        const DataSetModel::Column design{QStringLiteral("DESIGN"), QStringLiteral("Designação do Bem")};
        // The alphabetic list puts the designation first and the numeric one the code first; both
        // return CODIGO as the key.
        setup = alphabetic ? LookupSetup{&m_lists->assetsAlphabetic, {design, code}, QStringLiteral("CODIGO")}
                           : LookupSetup{&m_lists->assetsNumeric, {code, design}, QStringLiteral("CODIGO")};
        break;
    }
    case F::CodOficFrom:
    case F::CodOficTo:
        if (!tabelas)
            return;
        setup = {&tabelas->CODOFIC,
                 {{QStringLiteral("CODIGO"), QStringLiteral("Cód.Oficial")},
                  {QStringLiteral("DESIGN"), QStringLiteral("Designação")},
                  {QStringLiteral("TAXAACTUAL"), QStringLiteral("Taxa Actual")}},
                 QStringLiteral("CODIGO")};
        break;
    case F::SucursalFrom:
    case F::SucursalTo:
        if (!tabelas)
            return;
        setup = {&tabelas->SUCURSAL,
                 {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                  {QStringLiteral("DESIGN"), QStringLiteral("Nome da Sucursal")}},
                 QStringLiteral("CODIGO")};
        break;
    case F::CCustoFrom:
    case F::CCustoTo:
        if (!tabelas)
            return;
        setup = {&tabelas->CCUSTO,
                 {{QStringLiteral("CODIGO"), QStringLiteral("CC Nº")},
                  {QStringLiteral("DESIGN"), QStringLiteral("Centro de Custo")}},
                 QStringLiteral("CODIGO")};
        break;
    case F::FornecFrom:
    case F::FornecTo:
        setup = {&m_lists->suppliers,
                 {{QStringLiteral("NOME"), QStringLiteral("Nome da Conta")},
                  {QStringLiteral("CONTA"), QStringLiteral("Conta Nº")}},
                 QStringLiteral("CONTA")};
        break;
    case F::QuebraFrom:
    case F::QuebraTo:
        setup = {&m_lists->groupingAccounts,
                 {{QStringLiteral("CONTA"), QStringLiteral("Conta Nº")},
                  {QStringLiteral("NOME"), QStringLiteral("Nome da Conta")}},
                 QStringLiteral("CONTA")};
        break;
    default:
        return;
    }
    // A list is opened the first time its lookup is used and stays open for later lookups; an open
    // error shows and no dialog appears.
    if (!setup.dataSet->isOpen()) {
        if (Expected<void> opened = setup.dataSet->open(); !opened) {
            m_host.dialogs()->error(opened.error());
            return;
        }
    }
    QString key;
    {
        // The dialog is scoped so that it is destroyed before the form is activated again.
        LookupDialog dialog(setup, &m_host);
        dialog.exec();
        key = dialog.keyText();
    }
    m_host.activateWindow();
    // Whatever the dialog returns, even empty, replaces the field's text.
    edit->setText(key);
    // A chosen asset number is stored at once; the others when their field is left.
    if (f == F::CodigoFrom || f == F::CodigoTo) {
        bool ok = false;
        const int code = key.toInt(&ok);
        if (ok)
            (f == F::CodigoFrom ? m_selection.criteria().codigoFrom : m_selection.criteria().codigoTo) = code;
    }
    // The focus returns to the field, so leaving it later runs that field's leave check.
    edit->setFocus(Qt::OtherFocusReason);
}
