// The movements page's steps over the movement set.
#include "SrcRirivoderov/assets/AcquisitionEntry.h"

#include "SrcRirivoderov/assets/AssetRecalculation.h"
#include "SrcRirivoderov/assets/EntryTexts.h"
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "platform/data/DataSet.h"
#include "platform/data/Dialogs.h"
#include "platform/data/SqlDialect.h"

namespace {

const QString CODIGO = QStringLiteral("CODIGO");
const QString DATA = QStringLiteral("DATA");
const QString DOCNRO = QStringLiteral("DOCNRO");
const QString CODDES = QStringLiteral("CODDES");
const QString DIARIO = QStringLiteral("DIARIO");
const QString CODDESCRI = QStringLiteral("CODDESCRI");
const QString VALLIQUIDO = QStringLiteral("VALLIQUIDO");
const QString VALIVADED = QStringLiteral("VALIVADED");
const QString VALIVANDED = QStringLiteral("VALIVANDED");

// A date field holding only its mask ("  /  /    ") or nothing.
bool blankDate(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char('/') && c != QLatin1Char('_') && !c.isSpace())
            return false;
    }
    return true;
}

// An amount field's text: empty, or a number equal to 0, is not an amount.
bool zeroOrEmpty(const QString& text, const QLocale& locale = QLocale())
{
    if (text.trimmed().isEmpty())
        return true;
    const Expected<double> value = EntryTexts::number(text, locale);
    return value && *value == 0;
}

// A text column's value: empty, never NULL (a NULL journal would be part of the row's key).
QVariant text(const QString& s)
{
    return QVariant(s.isNull() ? QStringLiteral("") : s);
}

QString numberText(const QVariant& v)
{
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

QString amountText(const QVariant& v)
{
    return v.isNull() ? QString() : EntryTexts::amount(v.toDouble());
}

} // namespace

AcquisitionEntry::AcquisitionEntry(AcquisitionEntrySetup setup, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_dialogs(m_setup.dialogs)
{
    DataSet* ds = m_setup.movements;
    connect(ds, &DataSet::currentChanged, this, &AcquisitionEntry::showRow);
    connect(ds, &DataSet::rowsReset, this, &AcquisitionEntry::showRow);
    connect(ds, &DataSet::rowChanged, this, [this](int row) {
        if (row == m_setup.movements->currentRow())
            showRow();
    });
}

void AcquisitionEntry::notify()
{
    emit changed();
}

// The fields follow the current row, except while a row is being typed.
void AcquisitionEntry::showRow()
{
    if (!m_inserting && !m_changing)
        emit rowShown();
}

bool AcquisitionEntry::fail(const QString& message)
{
    m_dialogs->beep();
    m_dialogs->information(message);
    return false;
}

bool AcquisitionEntry::conversionError(const QString& message)
{
    m_dialogs->error(message);
    return false;
}

Expected<std::optional<MovementType>> AcquisitionEntry::movementType(int nro) const
{
    ReferenceTablesGateway gateway(m_setup.company);
    const Expected<std::optional<RowValues>> row =
        gateway.find(ReferenceTable::CNTPARDES, {m_setup.workingYear, nro});
    if (!row)
        return unexpected(row.error());
    if (!*row)
        return std::optional<MovementType>();
    return std::optional<MovementType>(MovementType{nro, (*row)->value(QStringLiteral("NOME")).toString(),
                                                    (*row)->value(DIARIO).toString()});
}

MovementFields AcquisitionEntry::shown() const
{
    const DataSet* ds = m_setup.movements;
    MovementFields f;
    f.date = emptyDate();
    if (ds->currentRow() < 0)
        return f;
    const QDateTime data = SqlDialect::of(m_setup.company).toDateTime(ds->value(DATA));
    if (data.isValid())
        f.date = EntryTexts::dateText(data.date());
    f.document = numberText(ds->value(DOCNRO));
    f.type = numberText(ds->value(CODDES));
    f.typeName = missingTypeName();
    if (const Expected<std::optional<MovementType>> type = movementType(ds->value(CODDES).toInt()); !type)
        m_dialogs->error(type.error());
    else if (*type)
        f.typeName = (*type)->nome;
    f.journal = ds->value(DIARIO).toString();
    f.net = amountText(ds->value(VALLIQUIDO));
    f.vatDeductible = amountText(ds->value(VALIVADED));
    f.vatNonDeductible = amountText(ds->value(VALIVANDED));
    return f;
}

// ---------------------------------------------------------------------------------------------------
// Entering the page and the list

Expected<void> AcquisitionEntry::reopen(int codigo)
{
    DataSet* ds = m_setup.movements;
    m_codigo = codigo;
    m_inserting = m_changing = m_written = m_keySet = false;
    m_saved.reset();
    // Closing drops a row started and not written; the cache of written rows stays. A detail of the master
    // set takes the code from the master's row; a set of its own from the parameter.
    ds->close();
    ds->setParam(CODIGO, codigo);
    Expected<void> opened = ds->open();
    ds->last();
    showRow();
    return opened;
}

Expected<void> AcquisitionEntry::open(int codigo)
{
    m_cancelling = true;
    Expected<void> opened = reopen(codigo);
    notify();
    return opened;
}

Expected<void> AcquisitionEntry::assetChanged(int codigo)
{
    Expected<void> opened = reopen(codigo);
    notify();
    return opened;
}

void AcquisitionEntry::enterList()
{
    DataSet* ds = m_setup.movements;
    const bool save = !m_cancelling;
    // Only a written row is saved (writing posts it): one the user left before it was written is dropped.
    if (ds->isEditing())
        ds->cancel();
    m_inserting = m_changing = m_cancelling = m_written = m_keySet = false;
    if (save && ds->updatesPending()) {
        const std::optional<Key> saved = m_saved;
        if (Expected<void> applied = ds->applyUpdates(); !applied) {
            m_dialogs->error(applied.error());
        } else {
            recalculate();
            // Read again: the rows in date order, as stored.
            ds->close();
            if (Expected<void> opened = ds->open(); !opened)
                m_dialogs->error(opened.error());
            if (saved)
                locate(*saved);
        }
    }
    m_saved.reset();
    showRow();
    notify();
}

void AcquisitionEntry::recalculate()
{
    AssetRecalculation recalculation(m_setup.company, m_setup.workingYear, m_setup.difPerc);
    if (Expected<void> done = recalculation.run(m_codigo, true); !done)
        m_dialogs->error(done.error());
    if (m_setup.masterChanged)
        m_setup.masterChanged();
}

// Puts the set on the movement with that key (the dates compared as days, as each engine reads them back).
bool AcquisitionEntry::locate(const Key& key)
{
    DataSet* ds = m_setup.movements;
    const SqlDialect& dialect = SqlDialect::of(m_setup.company);
    for (int r = 0; r < ds->rowCount(); ++r) {
        if (ds->value(r, CODIGO).toInt() == m_codigo && ds->value(r, DOCNRO).toInt() == key.document &&
            ds->value(r, CODDES).toInt() == key.type && ds->value(r, DIARIO).toString() == key.journal &&
            dialect.toDateTime(ds->value(r, DATA)).date() == key.date)
            return ds->moveTo(r);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Typing a row

bool AcquisitionEntry::startInsert()
{
    if (m_codigo <= 0) {
        m_dialogs->beep();
        return false;
    }
    DataSet* ds = m_setup.movements;
    if (ds->isEditing())
        ds->cancel();
    m_inserting = true;
    m_changing = false;
    m_cancelling = false; // a Cancelar whose list entry never came is over
    m_written = m_keySet = false;
    m_typed = Key{};
    if (Expected<void> started = ds->append(); !started) {
        m_inserting = false;
        m_dialogs->error(started.error());
        notify();
        return false;
    }
    notify();
    return true;
}

bool AcquisitionEntry::startChange()
{
    DataSet* ds = m_setup.movements;
    if (ds->currentRow() < 0 || ds->isEditing())
        return false;
    if (Expected<void> editing = ds->edit(); !editing) {
        m_dialogs->error(editing.error());
        return false;
    }
    m_changing = true;
    m_inserting = false;
    m_cancelling = false;
    m_written = false;
    notify();
    return true;
}

Expected<QDate> AcquisitionEntry::checkDate(const QString& text, const QDate& workingDate)
{
    if (blankDate(text))
        return unexpected(invalidDateMessage());
    const Expected<QDate> date = EntryTexts::date(text);
    if (!date)
        return date;
    if (*date > workingDate)
        return unexpected(lateDateMessage());
    return date;
}

Expected<int> AcquisitionEntry::checkDocument(const QString& text)
{
    if (text.trimmed().isEmpty())
        return unexpected(emptyDocumentMessage());
    const Expected<int> number = EntryTexts::wholeNumber(text);
    if (!number)
        return number;
    if (*number == 0)
        return unexpected(zeroDocumentMessage());
    return number;
}

Expected<double> AcquisitionEntry::checkNet(const QString& text, const QLocale& locale)
{
    if (zeroOrEmpty(text, locale))
        return unexpected(invalidAmountMessage());
    return EntryTexts::number(text, locale);
}

// A check's refusal shown as the page shows it: its own messages with a beep, the rest as conversion errors.
bool AcquisitionEntry::refuse(const QString& message)
{
    for (const QString& own : {invalidDateMessage(), lateDateMessage(), emptyDocumentMessage(),
                               zeroDocumentMessage(), invalidAmountMessage()}) {
        if (message == own)
            return fail(message);
    }
    return conversionError(message);
}

bool AcquisitionEntry::leaveDate(const QString& text)
{
    const Expected<QDate> date = checkDate(text, m_setup.workingDate);
    if (!date)
        return refuse(date.error());
    m_typed.date = *date;
    return true;
}

bool AcquisitionEntry::leaveDocument(const QString& text)
{
    const Expected<int> number = checkDocument(text);
    if (!number)
        return refuse(number.error());
    m_typed.document = *number;
    return true;
}

bool AcquisitionEntry::leaveType(const QString& text, std::optional<MovementType>* found)
{
    if (found)
        found->reset();
    int type = 0;
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && trimmed != QLatin1String("0")) {
        const Expected<int> number = EntryTexts::wholeNumber(text);
        if (!number)
            return conversionError(number.error());
        const Expected<std::optional<MovementType>> located = movementType(*number);
        if (!located)
            return conversionError(located.error());
        if (!*located)
            return fail(unknownTypeMessage());
        type = *number;
        if (found)
            *found = *located;
    }
    m_typed.type = type;
    if (m_inserting)
        return restartInsert();
    return true;
}

// The new row again, holding the key entered so far (the journal comes with the row's writing).
bool AcquisitionEntry::restartInsert()
{
    DataSet* ds = m_setup.movements;
    if (ds->state() == DataSet::State::Insert)
        ds->cancel();
    Expected<void> set = ds->append();
    const SqlDialect& dialect = SqlDialect::of(m_setup.company);
    for (const auto& [field, value] :
         {std::pair{CODIGO, QVariant(m_codigo)}, std::pair{DATA, dialect.dayValue(m_typed.date)},
          std::pair{DOCNRO, QVariant(m_typed.document)}, std::pair{CODDES, QVariant(m_typed.type)},
          std::pair{DIARIO, text(QString())}}) {
        if (set)
            set = ds->setValue(field, value);
    }
    if (!set)
        return conversionError(set.error());
    m_keySet = true;
    return true;
}

bool AcquisitionEntry::leaveNet(const QString& text)
{
    // Only the amount's emptiness or zero is the field's own check; its conversion comes with the writing.
    if (zeroOrEmpty(text))
        return fail(invalidAmountMessage());
    return true;
}

std::optional<MovementField> AcquisitionEntry::write(const MovementFields& fields)
{
    DataSet* ds = m_setup.movements;
    if (!m_inserting && !m_changing)
        return MovementField::VatNonDeductible;
    // A new row reached by going round its key fields gets their checks now: it is never written without
    // a key.
    if (m_inserting && !m_keySet) {
        if (!leaveDate(fields.date))
            return MovementField::Date;
        if (!leaveDocument(fields.document))
            return MovementField::Document;
        if (!leaveType(fields.type))
            return MovementField::Type;
    }
    if (!leaveNet(fields.net))
        return MovementField::Net;
    const Expected<double> net = EntryTexts::number(fields.net);
    if (!net) {
        conversionError(net.error());
        return MovementField::Net;
    }
    double vat[2] = {0, 0};
    const QString* vatTexts[2] = {&fields.vatDeductible, &fields.vatNonDeductible};
    for (int i = 0; i < 2; ++i) {
        if (vatTexts[i]->trimmed().isEmpty())
            continue;
        const Expected<double> v = EntryTexts::number(*vatTexts[i]);
        if (!v) {
            conversionError(v.error());
            return i == 0 ? MovementField::VatDeductible : MovementField::VatNonDeductible;
        }
        vat[i] = *v;
    }
    // The type's name of the working year, empty for a movement without type or one the year lacks.
    QString typeName;
    const int type = ds->value(CODDES).toInt();
    if (type != 0) {
        const Expected<std::optional<MovementType>> located = movementType(type);
        if (!located) {
            conversionError(located.error());
            return MovementField::VatNonDeductible;
        }
        if (*located)
            typeName = (*located)->nome;
    }
    Expected<void> set;
    // A changed row keeps its key: only a new row takes the journal typed.
    if (m_inserting)
        set = ds->setValue(DIARIO, text(fields.journal));
    for (const auto& [field, value] :
         {std::pair{CODDESCRI, text(typeName)}, std::pair{VALLIQUIDO, QVariant(*net)},
          std::pair{VALIVADED, QVariant(vat[0])}, std::pair{VALIVANDED, QVariant(vat[1])}}) {
        if (set)
            set = ds->setValue(field, value);
    }
    const QDateTime data = SqlDialect::of(m_setup.company).toDateTime(ds->value(DATA));
    m_saved = Key{data.date(), ds->value(DOCNRO).toInt(), type, ds->value(DIARIO).toString()};
    if (set)
        set = ds->post();
    if (!set) {
        m_saved.reset();
        conversionError(set.error());
        return MovementField::VatNonDeductible;
    }
    m_written = true;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------
// Deleting and cancelling

bool AcquisitionEntry::remove()
{
    DataSet* ds = m_setup.movements;
    if (ds->currentRow() < 0 || ds->isEditing())
        return false;
    if (!m_dialogs->confirm(deleteConfirmation()))
        return false;
    if (Expected<void> removed = ds->remove(); !removed) {
        m_dialogs->error(removed.error());
        return false;
    }
    if (Expected<void> applied = ds->applyUpdates(); !applied) {
        m_dialogs->error(applied.error());
        return false;
    }
    recalculate();
    return true;
}

void AcquisitionEntry::cancel()
{
    m_cancelling = true;
    m_inserting = m_changing = m_written = m_keySet = false;
    m_saved.reset();
    m_setup.movements->cancel();
    showRow();
    notify();
}
