// The import of an asset register: titles found and mapped, cells read, rows checked, everything written.
#include "SrcRirivoderov/assets/AssetImport.h"

#include "SrcRirivoderov/assets/AcquisitionEntry.h"
#include "SrcRirivoderov/assets/AssetCardLookups.h"
#include "SrcRirivoderov/assets/AssetExportColumns.h"
#include "SrcRirivoderov/assets/AssetRecalculation.h"
#include "SrcRirivoderov/assets/AssetRecord.h"
#include "SrcRirivoderov/assets/CostShareEntry.h"
#include "SrcRirivoderov/assets/EntryTexts.h"
#include "SrcRirivoderov/assets/HistoryEntry.h"
#include "SrcRirivoderov/data/AssetGateway.h"
#include "SrcRirivoderov/data/ReferenceTablesGateway.h"
#include "platform/base/FieldText.h"
#include "platform/data/TransactionGuard.h"
#include "platform/report/GridExport.h"
#include "platform/sheets/SheetReader.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace {

using Field = AssetCardLookups::Field;

// Rows above the title row that are looked through for it (the export has three headings).
constexpr int titleSearchRows = 20;
// A cell's text in the report is cut to this.
constexpr int reportValueChars = 100;

// One table's rows as read from its file: values by the descriptor's positions.
struct ReadRow
{
    // The line number that the sheet reader gave this row, as shown in refusals.
    int line = 0;
    QList<QVariant> values;
    QList<bool> failed; // by descriptor position: the cell was refused (one message per cell)
    QList<QString> raw; // by descriptor position: the cell's text as the file wrote it, for the report
    // Set by refuse() whenever any message is recorded against the row, whether on a cell or on
    // the row as a whole. The duplicate-key checks in checkMovement, checkHistory and checkShare
    // only run while it is still false.
    bool refused = false;
};

struct ReadTable
{
    QString file;
    const TableColumns* columns = nullptr;
    // Starts all -1 in read(). A column the file lacks leaves its values null in every row.
    QList<int> fileColumnOf; // descriptor position -> the file's column, -1 when the file lacks it
    QStringList titles;      // descriptor position -> the file's title of the column (or the column name)
    QList<ReadRow> rows;
};

// What a column's values are read as.
enum class Kind
{
    Whole,
    Decimal,
    Date,
    Text
};

// Integer and SmallInt are read as whole numbers, Float and Currency as decimals, and DateTime as
// dates. Every other column type is read as text.
Kind kindOf(const ColumnDef& c)
{
    switch (c.type) {
    case ColumnType::Integer:
    case ColumnType::SmallInt:
        return Kind::Whole;
    case ColumnType::Float:
    case ColumnType::Currency:
        return Kind::Decimal;
    case ColumnType::DateTime:
        return Kind::Date;
    default:
        return Kind::Text;
    }
}

QString cellText(const SheetCell& c)
{
    // A date cell with no text of its own is given the card's date text. This way title matching,
    // reports and text parsing all have something to work with.
    return c.kind == SheetCell::Kind::Date && c.text.isEmpty() ? EntryTexts::dateText(c.date) : c.text;
}

// A number written with a decimal comma or point, grouping allowed where the other sign is the decimal one.
Expected<double> decimal(const QString& raw)
{
    // Both plain and non-breaking spaces are dropped first, so "1 234,5" becomes "1234,5".
    QString t = raw.trimmed();
    t.remove(QLatin1Char(' ')).remove(QChar(0xA0));
    const qsizetype comma = t.lastIndexOf(QLatin1Char(','));
    const qsizetype point = t.lastIndexOf(QLatin1Char('.'));
    // When both signs appear, the later one is the decimal sign. "1.234,56" drops its points and
    // turns the comma into a point, giving 1234.56. "1,234.56" drops its commas, also giving
    // 1234.56.
    if (comma >= 0 && point >= 0) {
        if (comma > point) {
            t.remove(QLatin1Char('.'));
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        } else {
            t.remove(QLatin1Char(','));
        }
    } else if (comma >= 0) {
        // A lone comma is the decimal sign, so "12,5" gives 12.5. Two or more commas without a
        // point are left as they are, so "1,234,567" fails to parse below.
        if (t.count(QLatin1Char(',')) == 1)
            t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (point >= 0 && t.count(QLatin1Char('.')) > 1) {
        // Several points without a comma are treated as grouping, so "1.234.567" gives 1234567. A
        // single point such as "1.5" is kept as the decimal sign.
        t.remove(QLatin1Char('.'));
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // A result that is infinite or NaN is refused with the same not-a-number message as unparsable
    // text.
    if (!ok || !std::isfinite(v))
        return unexpected(FieldText::notANumberMessage(raw));
    return v;
}

// dd/mm/yyyy as the card's date fields take it, or ISO (yyyy-mm-dd, with or without a time after it).
Expected<QDate> dateOf(const QString& raw)
{
    const QString t = raw.trimmed();
    // Any text containing a slash is handed to the card's own date parsing, and its result or
    // error is returned as it comes.
    if (t.contains(QLatin1Char('/')))
        return AssetRecord::date(t);
    const QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
    // ISO is accepted only when the first ten characters form a valid date and are followed by
    // nothing, a 'T' or a space. So "yyyy-mm-ddT10:00" passes, but a date followed directly by
    // digits does not.
    if (t.size() >= 10 && iso.isValid() &&
        (t.size() == 10 || t.at(10) == QLatin1Char('T') || t.at(10) == QLatin1Char(' ')))
        return iso;
    return unexpected(AssetRecord::notADateMessage(raw));
}

// A cell read as its column's kind: a null value for an empty cell, else the value or the conversion error.
Expected<QVariant> readCell(const SheetCell& c, const ColumnDef& def)
{
    // An empty cell gives a null QVariant, not 0, which lets the checks tell a missing value from
    // a zero.
    if (c.isEmpty())
        return QVariant();
    const QString text = cellText(c);
    switch (kindOf(def)) {
    case Kind::Whole: {
        qint64 v = 0;
        if (c.kind == SheetCell::Kind::Number) {
            // A numeric cell must be integral and within int range. So 3.0 gives 3, while 3.5 or
            // 3e9 are refused with the whole-number message.
            if (c.number != std::floor(c.number) || std::fabs(c.number) > 2147483647.0)
                return unexpected(FieldText::notAWholeNumberMessage(text));
            v = qint64(c.number);
        } else if (c.kind == SheetCell::Kind::Text) {
            const Expected<int> n = EntryTexts::wholeNumber(text.trimmed());
            if (!n)
                return unexpected(n.error());
            v = *n;
        } else {
            return unexpected(FieldText::notAWholeNumberMessage(text));
        }
        // For SmallInt the value must also fit in a short. So 40000 is refused even though it is a
        // valid int.
        if (def.type == ColumnType::SmallInt &&
            (v < std::numeric_limits<short>::min() || v > std::numeric_limits<short>::max()))
            return unexpected(FieldText::notAWholeNumberMessage(text));
        return QVariant(int(v));
    }
    case Kind::Decimal: {
        // A numeric cell is taken as it is. A date cell, or any other kind that is not text, is
        // refused as not a number.
        if (c.kind == SheetCell::Kind::Number)
            return QVariant(c.number);
        if (c.kind != SheetCell::Kind::Text)
            return unexpected(FieldText::notANumberMessage(text));
        const Expected<double> v = decimal(text);
        if (!v)
            return unexpected(v.error());
        return QVariant(*v);
    }
    case Kind::Date: {
        // Only a date cell holding a valid date is taken directly. A date cell whose date is
        // invalid is not text, so it is refused just below.
        if (c.kind == SheetCell::Kind::Date && c.date.isValid())
            return QVariant(c.date);
        if (c.kind != SheetCell::Kind::Text)
            return unexpected(AssetRecord::notADateMessage(text));
        const Expected<QDate> d = dateOf(text);
        if (!d)
            return unexpected(d.error());
        // If the parse succeeds but yields an invalid date, it is stored as null rather than as an
        // invalid QDate.
        return d->isValid() ? QVariant(*d) : QVariant();
    }
    case Kind::Text:
        break;
    }
    QString value;
    // For text columns, numbers are written with up to 15 significant digits, so 12.0 becomes "12"
    // and 0.1 becomes "0.1". Date cells take the card's date text, and anything else is trimmed.
    switch (c.kind) {
    case SheetCell::Kind::Number:
        value = QString::number(c.number, 'g', 15);
        break;
    case SheetCell::Kind::Date:
        value = EntryTexts::dateText(c.date);
        break;
    default:
        value = text.trimmed();
    }
    // The length is checked on the converted text. A length of 0 or less means the column has no
    // limit.
    if (def.length > 0 && value.size() > def.length)
        return unexpected(AssetImport::textTooLongMessage(def.length));
    return QVariant(value);
}

// Turns a read value back into the text that the card's checks take. A null gives an empty text,
// an int gives no decimals, and anything else gives up to 15 significant digits.
QString numberText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Int)
        return QString::number(v.toInt());
    return QString::number(v.toDouble(), 'g', 15);
}

// The hint of a one-letter field on the card: what a refusal without a message of its own says.
QString acceptedValues(const QString& field)
{
    if (field == QLatin1String("TIPOIMOB"))
        return QStringLiteral("[C]-Corpóreo [I]-Incorpóreo");
    if (field == QLatin1String("ESTADO"))
        return QStringLiteral("[N]-Novo [U]-Usado");
    if (field == QLatin1String("NROUNI"))
        return QStringLiteral("Nº Unidades Inválido");
    if (field == QLatin1String("CODIGO"))
        return QStringLiteral("Código Inválido");
    // This fallback covers ALIENADO, TOTREINT and REAVALIAVEL, and any field not named above.
    return QStringLiteral("[S]-Sim [N]-Não");
}

struct ColumnSpec
{
    QString field;
    // If a required column is not found among the file's titles, read() refuses the whole file
    // with the list of missing titles.
    bool required = false;
};

} // namespace

// Holds everything that passes from check() to write(): the rows read, the refusals, and the
// caches of answers from the lookups and the database. check() resets the rows, refusals, line
// map, share totals and progress. The lookup caches, the new-record values and the positions are
// never cleared, so a second check reuses the earlier answers.
struct AssetImport::State
{
    Setup setup;
    std::function<void(const Progress&)> progress;
    int lastPercent = -1;
    QString lastStatus;
    bool checked = false;
    QList<ImportRefusal> refusals;
    QStringList unknown;
    ReadTable assets, movements, history, shares;
    QHash<int, int> assetLine; // CODIGO -> its line in the records' file
    // Look-ups answered once per distinct text: a register repeats its accounts and codes.
    QHash<std::pair<int, QString>, std::optional<QString>> lookupRefusals; // by field and text
    QHash<QString, std::optional<AssetRecord::OfficialCode>> officialCodes;
    QHash<int, std::optional<QString>> movementTypes; // CODDES -> the type's name, none when unknown
    QHash<int, bool> norms;
    QHash<QString, std::optional<QString>> centres; // CCUSTO -> the centre's name, none when unknown
    // Per asset of the shares' file: Σ PERC and the line of its last share.
    std::map<int, std::pair<double, int>> shareTotals;
    QList<std::pair<int, QVariant>> newRecordValues; // position in IMBIMOBMAS, value

    // Skips the call when there is no handler, or when both the percent and the text equal the
    // last report's.
    void report(int percent, const QString& status)
    {
        if (!progress || (percent == lastPercent && status == lastStatus))
            return;
        lastPercent = percent;
        lastStatus = status;
        progress(Progress{percent, status});
    }

    // Records at most one message per cell: a second refusal of a cell already marked failed is
    // dropped. A column of -1 gives a row-level refusal with no column title or value. The value
    // is cut to reportValueChars characters.
    void refuse(const ReadTable& t, ReadRow& row, int column, const QString& message)
    {
        if (column >= 0 && row.failed.at(column))
            return;
        row.refused = true;
        ImportRefusal r;
        r.file = t.file;
        r.line = row.line;
        if (column >= 0) {
            row.failed[column] = true;
            r.column = t.titles.at(column);
            r.value = row.raw.at(column).left(reportValueChars);
        }
        r.message = message;
        refusals.append(r);
    }

    // A column's position in a descriptor, found once per name (the checks ask for it on every row).
    QHash<std::pair<const void*, const void*>, int> positions;
    // The key pairs the descriptor's address with the name literal's address. So the same name
    // spelt at two call sites may be looked up twice, though both lookups give the same position.
    int pos(const TableColumns& c, const char* name)
    {
        const std::pair<const void*, const void*> key{&c, name};
        if (const auto it = positions.constFind(key); it != positions.cend())
            return *it;
        const int i = c.at(name);
        positions.insert(key, i);
        return i;
    }

    // Reads a file's rows into out; checkRow, when given, checks each row as it is read.
    Expected<void> read(const ImportSource& src, const QList<ColumnSpec>& specs, const TableColumns& columns,
                        const QHash<QString, QString>& exportTitles, ReadTable* out,
                        const std::function<void(ReadRow&)>& checkRow = {});
    void checkAsset(ReadRow& row, const QSet<int>& existing);
    void checkMovement(ReadRow& row, QHash<QString, int>* keys);
    void checkHistory(ReadRow& row, QHash<QString, int>* keys);
    void checkShare(ReadRow& row, QHash<QString, int>* keys);
    void checkShareTotals();
    std::optional<QString> lookup(Field field, const QString& text);
    Expected<std::optional<AssetRecord::OfficialCode>> officialCode(const QString& text);
};

Expected<void> AssetImport::State::read(const ImportSource& src, const QList<ColumnSpec>& specs,
                                        const TableColumns& columns,
                                        const QHash<QString, QString>& exportTitles, ReadTable* out,
                                        const std::function<void(ReadRow&)>& checkRow)
{
    out->file = src.file;
    out->columns = &columns;
    out->rows.clear();
    // Titles and column names, compared without case and surrounding blanks.
    QHash<QString, QString> fieldOfTitle;
    for (const ColumnSpec& s : specs) {
        fieldOfTitle.insert(s.field.toLower(), s.field);
        if (const QString t = exportTitles.value(s.field); !t.isEmpty())
            fieldOfTitle.insert(t.toLower(), s.field);
    }
    // Lets the detail files, whose exportTitles are empty, also be titled with the records'
    // caption for CODIGO.
    fieldOfTitle.insert(QStringLiteral("código do bem"), QStringLiteral("CODIGO"));
    const auto fieldOf = [&](const SheetCell& c) {
        return fieldOfTitle.value(cellText(c).trimmed().toLower());
    };

    out->fileColumnOf = QList<int>(columns.size(), -1);
    out->titles.clear();
    for (int i = 0; i < columns.size(); ++i)
        out->titles << exportTitles.value(columns.names().at(i), columns.names().at(i));
    // Empty title cells are skipped. An unrecognised title is added to the unknown list with its
    // file name and does not stop the read. A column titled twice makes the whole file wrong, and
    // so do missing required columns.
    const auto takeTitles = [&](const QList<SheetCell>& titleCells) -> Expected<void> {
        for (int col = 0; col < titleCells.size(); ++col) {
            const SheetCell& c = titleCells.at(col);
            if (c.isEmpty())
                continue;
            const QString field = fieldOf(c);
            const int at = field.isEmpty() ? -1 : columns.indexOf(field);
            if (at < 0) {
                unknown << QStringLiteral("%1: %2").arg(src.file, cellText(c).trimmed());
                continue;
            }
            if (out->fileColumnOf.at(at) >= 0)
                return unexpected(duplicateColumnMessage(src.file, cellText(c).trimmed()));
            out->fileColumnOf[at] = col;
            out->titles[at] = cellText(c).trimmed();
        }
        QStringList missing;
        for (const ColumnSpec& s : specs) {
            if (s.required && out->fileColumnOf.at(columns.indexOf(s.field)) < 0)
                missing << exportTitles.value(s.field, s.field);
        }
        if (!missing.isEmpty())
            return unexpected(missingColumnsMessage(src.file, missing));
        return {};
    };

    // The rows as they come: the title row looked for among the first ones (those above it are headings),
    // then each row read, checked and kept. A file found wrong as a whole is still read to its end, so that a
    // reader's failure further on is what the user is told.
    int seen = 0;
    bool titled = false;
    std::optional<QString> wrongFile;
    const auto take = [&](const SheetRow& sheetRow) {
        // Once the file is found wrong, the remaining rows are ignored, but the reader is still
        // allowed to run to the end.
        if (wrongFile)
            return;
        if (!titled) {
            // The titleSearchRows+1-th row without a title makes the file wrong.
            if (seen++ >= titleSearchRows) {
                wrongFile = noTitleRowMessage(src.file);
                return;
            }
            if (std::none_of(sheetRow.cells.cbegin(), sheetRow.cells.cend(),
                             [&](const SheetCell& c) { return fieldOf(c) == QLatin1String("CODIGO"); }))
                return;
            titled = true;
            if (Expected<void> t = takeTitles(sheetRow.cells); !t)
                wrongFile = t.error();
            return;
        }
        // Rows whose cells are all empty are skipped entirely. They are not kept and they are not
        // counted.
        bool empty = true;
        for (const SheetCell& c : sheetRow.cells)
            empty = empty && c.isEmpty();
        if (empty)
            return; // the export's closing row, blank lines
        ReadRow row;
        row.line = sheetRow.line;
        row.values = QList<QVariant>(columns.size());
        row.failed = QList<bool>(columns.size(), false);
        row.raw = QList<QString>(columns.size());
        QList<std::pair<int, QString>> errors;
        for (int i = 0; i < columns.size(); ++i) {
            const int col = out->fileColumnOf.at(i);
            // Unmapped columns, and cells beyond the row's end, leave the value null and the raw
            // text empty.
            if (col < 0 || col >= sheetRow.cells.size())
                continue;
            const SheetCell& cell = sheetRow.cells.at(col);
            if (cell.isEmpty())
                continue;
            row.raw[i] = cellText(cell);
            const Expected<QVariant> v = readCell(cell, columns.column(i));
            if (v)
                row.values[i] = *v;
            else
                errors.append({i, v.error()});
        }
        // Conversion errors are recorded in descriptor order, and each one marks its cell as
        // failed. Because of that, the row checks that skip failed cells, such as CODIGO, leave
        // those cells alone.
        for (const auto& [i, message] : errors) {
            refuse(*out, row, i, message);
        }
        // After the row check, raw and failed are dropped to save memory. Any refusal that comes
        // later, such as in checkShareTotals, must build its ImportRefusal directly instead of
        // calling refuse() on the row.
        if (checkRow) {
            // Checked as it arrives: what the report needed of the row's cells is no longer kept.
            checkRow(row);
            row.raw = {};
            row.failed = {};
        }
        out->rows.append(std::move(row));
        // The rows are read as they come and their number is not known ahead: the count is the progress.
        if (out->rows.size() % 5000 == 0)
            report(std::max(lastPercent, 0),
                   QStringLiteral("A verificar ... %1 linhas").arg(out->rows.size()));
    };

    // An empty path means the sheet is already in memory. Otherwise the file is streamed, and only
    // rows that arrive while the sheet counter is 1 are taken, which is the first sheet.
    if (src.path.isEmpty()) {
        for (const SheetRow& r : src.sheet.rows)
            take(r);
    } else {
        int sheets = 0;
        const SheetVisitor visitor{[&](const QString&) -> Expected<void> {
                                       ++sheets;
                                       return {};
                                   },
                                   [&](const SheetRow& r) -> Expected<void> {
                                       if (sheets == 1)
                                           take(r);
                                       return {};
                                   }};
        // A reader failure is returned before wrongFile. This is why the rows were read to the end
        // even after the file was found wrong.
        if (Expected<void> r = readSheetRows(src.path, visitor); !r)
            return r;
    }
    if (wrongFile)
        return unexpected(*wrongFile);
    if (!titled)
        return unexpected(noTitleRowMessage(src.file));
    // A file that is titled but has no non-empty row below its titles is also refused as a whole.
    if (out->rows.isEmpty())
        return unexpected(noRowsMessage(src.file));
    return {};
}

// Caches only the refusal, keyed by field and text. An accepted text is cached as none, and the
// name the check returns is dropped, so "no value" here means the text was accepted.
std::optional<QString> AssetImport::State::lookup(Field field, const QString& text)
{
    const std::pair<int, QString> key{int(field), text};
    if (const auto it = lookupRefusals.constFind(key); it != lookupRefusals.cend())
        return *it;
    const Expected<QString> checked = setup.lookups->check(field, text);
    std::optional<QString> refusal;
    if (!checked)
        refusal = checked.error();
    lookupRefusals.insert(key, refusal);
    return refusal;
}

// Only successful answers are cached, including "no code". A refused text, such as an unknown or
// malformed code, is asked of the lookups again on each row that has it.
Expected<std::optional<AssetRecord::OfficialCode>> AssetImport::State::officialCode(const QString& text)
{
    if (const auto it = officialCodes.constFind(text); it != officialCodes.cend())
        return *it;
    const Expected<std::optional<AssetRecord::OfficialCode>> found = setup.lookups->checkOfficialCode(text);
    if (found)
        officialCodes.insert(text, *found);
    return found;
}

void AssetImport::State::checkAsset(ReadRow& row, const QSet<int>& existing)
{
    const TableColumns& c = *assets.columns;
    QList<QVariant>& v = row.values;
    const auto at = [&](const char* name) { return pos(c, name); };
    const auto text = [&](const char* name) { return v.at(at(name)).toString(); };
    const auto refuse = [&](const char* name, const QString& message) {
        this->refuse(assets, row, at(name), message);
    };

    // Código: a new, positive code, once in the file.
    const int code = at("CODIGO");
    // Checked only if the cell was read. Null or ≤ 0 is "Código Inválido". A repeat names the
    // first line. Note that the first occurrence enters assetLine even when it already exists in
    // the company or the row is refused later, so detail rows naming it are not reported as
    // unknown assets.
    if (!row.failed.at(code)) {
        const int codigo = v.at(code).toInt();
        if (v.at(code).isNull() || codigo <= 0) {
            refuse("CODIGO", acceptedValues(QStringLiteral("CODIGO")));
        } else if (const auto first = assetLine.constFind(codigo); first != assetLine.cend()) {
            refuse("CODIGO", duplicateInFileMessage(*first));
        } else {
            assetLine.insert(codigo, row.line);
            if (existing.contains(codigo))
                refuse("CODIGO", AssetRecord::existingCodeMessage());
        }
    }

    // A new record's values where the file has no column for them (DATAABERTURA also where it is empty).
    if (newRecordValues.isEmpty()) {
        for (const auto& [name, value] : AssetRecord::newRecord(0, setup.workingDate))
            if (name != QLatin1String("CODIGO") && name != QLatin1String("DESIGN"))
                newRecordValues.append({c.indexOf(name), value});
    }
    const int opened = at("DATAABERTURA");
    for (const auto& [i, value] : newRecordValues)
        if (assets.fileColumnOf.at(i) < 0 || (i == opened && v.at(i).isNull()))
            v[i] = value;
    // The card's one-letter fields take what is typed in upper case.
    for (const char* name : {"TIPOIMOB", "ESTADO", "ALIENADO", "TOTREINT", "REAVALIAVEL"})
        if (!v.at(at(name)).isNull())
            v[at(name)] = text(name).toUpper();

    // A check that fails without a message of its own is refused with the field's hint from
    // acceptedValues.
    const auto silent = [&](const char* name, const Expected<void>& checked) {
        if (!checked)
            refuse(name, checked.error().isEmpty() ? acceptedValues(QLatin1String(name)) : checked.error());
    };
    // In the card's order of fields.
    silent("DESIGN", AssetRecord::design(text("DESIGN")));
    silent("SIGLA", AssetRecord::sigla(text("SIGLA")));
    if (const std::optional<QString> r = lookup(Field::FORNEC, text("FORNEC")))
        refuse("FORNEC", *r);
    // A null CODOFIC becomes an empty text, which checkOfficialCode treats as no code.
    const Expected<std::optional<AssetRecord::OfficialCode>> official =
        officialCode(numberText(v.at(at("CODOFIC"))));
    if (!official)
        refuse("CODOFIC", official.error());
    // The number is given back as text, so 3 becomes "3". A null becomes empty, which the lookup
    // refuses as an invalid branch.
    if (const std::optional<QString> r = lookup(Field::SUCURSAL, numberText(v.at(at("SUCURSAL")))))
        refuse("SUCURSAL", *r);
    if (const std::optional<QString> r = lookup(Field::CCUSTO, text("CCUSTO")))
        refuse("CCUSTO", *r);
    silent("NROUNI", AssetRecord::units(numberText(v.at(at("NROUNI")))));
    silent("TIPOIMOB", AssetRecord::assetKind(text("TIPOIMOB")));
    silent("ESTADO", AssetRecord::condition(text("ESTADO")));

    // Rates: percentages; left empty beside an official code, the code's rates as a new record takes them.
    if (official && *official) {
        const AssetRecord::Rates rates = AssetRecord::officialCodeLeft(true, *official);
        if (v.at(at("TAXAACTUAL")).isNull()) {
            v[at("TAXAACTUAL")] = *rates.taxaActual;
            if (v.at(at("VIDAUTIL")).isNull() && rates.vidaUtil)
                v[at("VIDAUTIL")] = *rates.vidaUtil;
        }
        if (v.at(at("TAXASATE89")).isNull())
            v[at("TAXASATE89")] = *rates.taxasAte89;
    }
    // A rate is checked only when it is held as a double. A value of any other type is not checked
    // here.
    for (const char* name : {"TAXASATE89", "TAXAACTUAL", "QUOMIN"})
        if (!v.at(at(name)).isNull() && v.at(at(name)).typeId() == QMetaType::Double)
            silent(name, AssetRecord::rate(v.at(at(name)).toDouble()));

    silent("ALIENADO", AssetRecord::yesNo(text("ALIENADO")));
    // "N" clears the disposal date and sets the disposal value to 0. "S" checks the disposal
    // value. Any other value has already been refused by yesNo, and both fields are left as they
    // were.
    if (text("ALIENADO") == QLatin1String("N")) {
        // As leaving Alienado with "N" does on the card.
        v[at("DATALIENA")] = QVariant();
        v[at("VALORALIENA")] = 0.0;
    } else if (text("ALIENADO") == QLatin1String("S")) {
        silent("VALORALIENA", AssetRecord::disposalValue(numberText(v.at(at("VALORALIENA"))), QLocale::c()));
    }
    silent("TOTREINT", AssetRecord::yesNo(text("TOTREINT")));
    silent("REAVALIAVEL", AssetRecord::yesNo(text("REAVALIAVEL")));
    if (const std::optional<QString> r = lookup(Field::AGRUPACONTA, text("AGRUPACONTA")))
        refuse("AGRUPACONTA", *r);
    for (const auto& [name, field] :
         {std::pair{"POCAQUI", Field::POCAQUI}, std::pair{"POCAMORDEB", Field::POCAMORDEB},
          std::pair{"POCAMORCRE", Field::POCAMORCRE}})
        if (const std::optional<QString> r = lookup(field, text(name)))
            refuse(name, *r);
}

// A movement's CODIGO must be one of the records file's codes. It is matched against assetLine,
// not against the company's existing codes.
void AssetImport::State::checkMovement(ReadRow& row, QHash<QString, int>* keys)
{
    const TableColumns& c = *movements.columns;
    QList<QVariant>& v = row.values;
    const auto refuse = [&](const char* name, const QString& message) {
        this->refuse(movements, row, pos(c, name), message);
    };
    const int code = pos(c, "CODIGO");
    if (!v.at(code).isNull() && !assetLine.contains(v.at(code).toInt()))
        refuse("CODIGO", unknownAssetMessage());
    else if (v.at(code).isNull())
        refuse("CODIGO", acceptedValues(QStringLiteral("CODIGO")));

    const QVariant data = v.at(pos(c, "DATA"));
    // The date is rewritten as the card's text, or as empty for a null, and checked against the
    // working date the way the entry page does it.
    const Expected<QDate> date = AcquisitionEntry::checkDate(
        data.isNull() ? QString() : EntryTexts::dateText(data.toDate()), setup.workingDate);
    if (!date)
        refuse("DATA", date.error());
    const QVariant doc = v.at(pos(c, "DOCNRO"));
    if (const Expected<int> n = AcquisitionEntry::checkDocument(numberText(doc)); !n)
        refuse("DOCNRO", n.error());

    // Tipo Movimento: none for 0 or empty; else a type of the working year, whose name the row keeps.
    const int type = v.at(pos(c, "CODDES")).toInt();
    v[pos(c, "CODDES")] = type;
    QString typeName = QStringLiteral(""); // as the card writes it: empty, never NULL
    if (type != 0) {
        auto it = movementTypes.find(type);
        // Each type is looked up once in CNTPARDES by working year and code. A failed query counts
        // as an unknown type, and that answer is cached too.
        if (it == movementTypes.end()) {
            ReferenceTablesGateway gateway(setup.company);
            const Expected<std::optional<RowValues>> found =
                gateway.find(ReferenceTable::CNTPARDES, {setup.workingYear, type});
            std::optional<QString> name;
            if (found && *found)
                name = (*found)->value(QStringLiteral("NOME")).toString();
            it = movementTypes.insert(type, name);
        }
        if (*it)
            typeName = **it;
        else
            refuse("CODDES", AcquisitionEntry::unknownTypeMessage());
    }
    v[pos(c, "CODDESCRI")] = typeName;
    // DIARIO is stored as an empty text rather than NULL, to match what the card writes.
    if (v.at(pos(c, "DIARIO")).isNull())
        v[pos(c, "DIARIO")] = QStringLiteral("");

    if (const Expected<double> net =
            AcquisitionEntry::checkNet(numberText(v.at(pos(c, "VALLIQUIDO"))), QLocale::c());
        !net)
        refuse("VALLIQUIDO", net.error());
    for (const char* vat : {"VALIVADED", "VALIVANDED"})
        if (v.at(pos(c, vat)).isNull())
            v[pos(c, vat)] = 0.0;

    // The key joins code, ISO date, type, diary and document, for example "12|<ISO date>|0||57".
    // Only rows that have not been refused take part, which ensures date holds a value. A later
    // row with the same key is refused at DOCNRO, naming the first line.
    if (!row.refused) {
        const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                                .arg(v.at(code).toInt())
                                .arg(date->toString(Qt::ISODate))
                                .arg(type)
                                .arg(v.at(pos(c, "DIARIO")).toString())
                                .arg(doc.toInt());
        if (const auto first = keys->constFind(key); first != keys->cend())
            refuse("DOCNRO", duplicateInFileMessage(*first));
        else
            keys->insert(key, row.line);
    }
}

void AssetImport::State::checkHistory(ReadRow& row, QHash<QString, int>* keys)
{
    const TableColumns& c = *history.columns;
    QList<QVariant>& v = row.values;
    const auto refuse = [&](const char* name, const QString& message) {
        this->refuse(history, row, pos(c, name), message);
    };
    const int code = pos(c, "CODIGO");
    if (v.at(code).isNull())
        refuse("CODIGO", acceptedValues(QStringLiteral("CODIGO")));
    else if (!assetLine.contains(v.at(code).toInt()))
        refuse("CODIGO", unknownAssetMessage());

    // Rows of the years before the working year: the recalculation keeps them as they are.
    const QString ano = v.at(pos(c, "ANO")).toString();
    bool numeric = false;
    ano.toInt(&numeric);
    // The year is compared as text. This works because it must be exactly four digits. Any year
    // from "1900" up to, but not including, the working year is accepted.
    if (ano.size() != 4 || !numeric || ano < QLatin1String("1900") || ano >= setup.workingYear)
        refuse("ANO", HistoryEntry::invalidYearMessage());
    const int detail = v.at(pos(c, "DETAIL")).toInt();
    // A missing DETAIL reads as 0 and is refused along with negative numbers.
    if (detail <= 0)
        refuse("DETAIL", QStringLiteral("Nº de Lançamento Inválido"));
    // The months are checked only when the cell holds a value.
    if (!v.at(pos(c, "DUODECIMOS")).isNull())
        if (const std::optional<QString> r = HistoryEntry::checkMonths(v.at(pos(c, "DUODECIMOS")).toInt()))
            refuse("DUODECIMOS", *r);
    const int norm = v.at(pos(c, "NORMLEG")).toInt();
    if (v.at(pos(c, "NORMLEG")).isNull())
        v[pos(c, "NORMLEG")] = 0;
    // A non-zero norm must exist in IMBNORMATIVOS. Each norm is looked up once, and a failed query
    // counts as missing.
    if (norm != 0) {
        auto it = norms.find(norm);
        if (it == norms.end()) {
            ReferenceTablesGateway gateway(setup.company);
            const Expected<std::optional<RowValues>> found =
                gateway.find(ReferenceTable::IMBNORMATIVOS, {norm});
            it = norms.insert(norm, found && *found);
        }
        if (!*it)
            refuse("NORMLEG", HistoryEntry::missingNormMessage());
    }
    if (!row.refused) {
        // One row per asset, year and entry number. A repeat is refused at DETAIL with the page's
        // existing-row message.
        const QString key = QStringLiteral("%1|%2|%3").arg(v.at(code).toInt()).arg(ano).arg(detail);
        if (const auto first = keys->constFind(key); first != keys->cend())
            refuse("DETAIL", HistoryEntry::existingRowMessage());
        else
            keys->insert(key, row.line);
    }
}

void AssetImport::State::checkShare(ReadRow& row, QHash<QString, int>* keys)
{
    const TableColumns& c = *shares.columns;
    QList<QVariant>& v = row.values;
    const auto refuse = [&](const char* name, const QString& message) {
        this->refuse(shares, row, pos(c, name), message);
    };
    const int code = pos(c, "CODIGO");
    const bool known = !v.at(code).isNull() && assetLine.contains(v.at(code).toInt());
    if (v.at(code).isNull())
        refuse("CODIGO", acceptedValues(QStringLiteral("CODIGO")));
    else if (!known)
        refuse("CODIGO", unknownAssetMessage());

    // C.Custo: a detail centre of the working year (an empty code is none); DESIGN is its name, as the page
    // copies it when the share is written.
    const QString centre = v.at(pos(c, "CCUSTO")).toString();
    auto it = centres.find(centre);
    if (it == centres.end()) {
        const Expected<std::optional<CostCentre>> found =
            CostShareEntry::costCentre(setup.company, setup.workingYear, centre);
        if (!found) {
            refuse("CCUSTO", found.error());
            return;
        }
        it = centres.insert(centre, *found ? std::optional<QString>((*found)->design) : std::nullopt);
    }
    if (*it)
        v[pos(c, "DESIGN")] = (*it)->isNull() ? QStringLiteral("") : **it;
    else
        refuse("CCUSTO", CostShareEntry::unknownCentreMessage());

    // (%): empty counts as 0, which the page refuses; a negative share is taken.
    const QVariant perc = v.at(pos(c, "PERC"));
    // A missing PERC converts to 0.0 and is checked like an explicit 0.
    if (const std::optional<QString> r = CostShareEntry::percentRefusal(perc.toDouble()))
        refuse("PERC", *r);
    // Totals count every row of a known asset that has a percent, including rows refused for other
    // reasons. The line kept is the line of the asset's last such row.
    if (known && !perc.isNull()) {
        std::pair<double, int>& total = shareTotals[v.at(code).toInt()];
        total.first += perc.toDouble();
        total.second = row.line;
    }

    // One row per asset and cost centre, among the rows taken.
    if (!row.refused) {
        const QString key = QStringLiteral("%1|%2").arg(v.at(code).toInt()).arg(centre);
        if (keys->contains(key))
            refuse("CCUSTO", CostShareEntry::duplicateMessage());
        else
            keys->insert(key, row.line);
    }
}

// An asset's shares above 100 in all, refused at its last share with the page's warning and the total.
void AssetImport::State::checkShareTotals()
{
    const int perc = pos(*shares.columns, "PERC");
    for (const auto& [codigo, total] : shareTotals) {
        if (!CostShareEntry::warns(total.first))
            continue;
        ImportRefusal r;
        r.file = shares.file;
        r.line = total.second;
        r.column = shares.titles.at(perc);
        r.value = CostShareEntry::totalText(total.first);
        r.message = CostShareEntry::wrongTotalMessage();
        refusals.append(r);
    }
}

ImportSource ImportSource::fromFile(const QString& path)
{
    // The name shown in reports is the file name without its directory. Because the path is set,
    // read() streams the file instead of using the empty in-memory sheet.
    return ImportSource{QFileInfo(path).fileName(), {}, path};
}

AssetImport::AssetImport(Setup setup) : d(std::make_unique<State>())
{
    d->setup = std::move(setup);
}

AssetImport::~AssetImport() = default;

void AssetImport::setProgressHandler(std::function<void(const Progress&)> handler)
{
    d->progress = std::move(handler);
}

Expected<void> AssetImport::check(const ImportSource& assets, const std::optional<ImportSource>& movements,
                                  const std::optional<ImportSource>& history,
                                  const std::optional<ImportSource>& shares)
{
    // Clears everything a previous check left behind, so write() stays refused until this check
    // ends successfully.
    d->checked = false;
    d->refusals.clear();
    d->unknown.clear();
    d->assetLine.clear();
    d->assets = d->movements = d->history = d->shares = ReadTable{};
    d->shareTotals.clear();
    d->lastPercent = -1;
    const QString status = QStringLiteral("A verificar ...");
    d->report(0, status);

    QHash<QString, QString> exportTitles;
    QList<ColumnSpec> assetSpecs;
    // A records file without any of these columns is refused as a whole.
    const QSet<QString> requiredAssetColumns{QStringLiteral("CODIGO"),     QStringLiteral("DESIGN"),
                                             QStringLiteral("SIGLA"),      QStringLiteral("TIPOIMOB"),
                                             QStringLiteral("SUCURSAL"),   QStringLiteral("CCUSTO"),
                                             QStringLiteral("AGRUPACONTA")};
    for (const AssetExportColumns::Column& c : AssetExportColumns::all()) {
        exportTitles.insert(c.field, c.title);
        assetSpecs.append({c.field, requiredAssetColumns.contains(c.field)});
    }
    // The codes already in the company, before the first row is checked.
    QSet<int> existing;
    {
        // A descriptor holding only CODIGO, built once, so the existing codes are read without the
        // other columns.
        static const TableColumns codes(AssetGateway::records().table(), {QStringLiteral("CODIGO")});
        AssetGateway gateway(d->setup.company);
        const Expected<void> read =
            gateway.readRecords(codes, nullptr, QStringLiteral("CODIGO"),
                                [&](const RowValues& r) { existing.insert(r.valueAt(0).toInt()); });
        if (!read)
            return read;
    }
    // Each file read and checked row by row; the records first (the others' rows name them). A file that
    // cannot be read leaves no refusals behind: the user is told about the file.
    const auto failed = [&](Expected<void> r) {
        d->refusals.clear();
        return r;
    };
    if (Expected<void> r = d->read(assets, assetSpecs, AssetGateway::records(), exportTitles, &d->assets,
                                   [&](ReadRow& row) { d->checkAsset(row, existing); });
        !r)
        return failed(r);
    // check() uses 0 to 30 of the progress and write() uses 30 to 100. The records alone take the
    // whole share when no movements or history follow.
    d->report(movements || history ? 10 : 30, status);

    const auto specsOf = [](const TableColumns& columns, const QStringList& required) {
        QList<ColumnSpec> specs;
        for (const QString& name : columns.names())
            specs.append({name, required.contains(name)});
        return specs;
    };
    // Shared by the detail files and cleared between them, so duplicate keys are only compared
    // within one file.
    QHash<QString, int> keys;
    if (movements) {
        const QList<ColumnSpec> specs =
            specsOf(AssetGateway::movements(), {QStringLiteral("CODIGO"), QStringLiteral("DATA"),
                                                QStringLiteral("DOCNRO"), QStringLiteral("VALLIQUIDO")});
        if (Expected<void> r = d->read(*movements, specs, AssetGateway::movements(), {}, &d->movements,
                                       [&](ReadRow& row) { d->checkMovement(row, &keys); });
            !r)
            return failed(r);
        d->report(history || shares ? 20 : 30, status);
    }
    keys.clear();
    if (history) {
        const QList<ColumnSpec> specs =
            specsOf(AssetGateway::history(),
                    {QStringLiteral("CODIGO"), QStringLiteral("ANO"), QStringLiteral("DETAIL")});
        if (Expected<void> r = d->read(*history, specs, AssetGateway::history(), {}, &d->history,
                                       [&](ReadRow& row) { d->checkHistory(row, &keys); });
            !r)
            return failed(r);
        d->report(shares ? 25 : 30, status);
    }
    keys.clear();
    if (shares) {
        const QList<ColumnSpec> specs =
            specsOf(AssetGateway::costShares(),
                    {QStringLiteral("CODIGO"), QStringLiteral("CCUSTO"), QStringLiteral("PERC")});
        if (Expected<void> r = d->read(*shares, specs, AssetGateway::costShares(), {}, &d->shares,
                                       [&](ReadRow& row) { d->checkShare(row, &keys); });
            !r)
            return failed(r);
        d->checkShareTotals();
        d->report(30, status);
    }
    // The report in the files' order, row by row (a cell that could not be read was refused while reading).
    const auto rank = [&](const ImportRefusal& r) {
        return r.file == d->assets.file      ? 0
               : r.file == d->movements.file ? 1
               : r.file == d->history.file   ? 2
                                             : 3;
    };
    // The sort is stable, so within a line the refusals keep the order in which they were made:
    // conversion errors by column first, then the row check's messages.
    std::stable_sort(d->refusals.begin(), d->refusals.end(),
                     [&](const ImportRefusal& a, const ImportRefusal& b) {
                         return std::pair(rank(a), a.line) < std::pair(rank(b), b.line);
                     });
    d->checked = true;
    return {};
}

const QList<ImportRefusal>& AssetImport::refusals() const
{
    return d->refusals;
}

const QStringList& AssetImport::unknownColumns() const
{
    return d->unknown;
}

int AssetImport::assetCount() const
{
    return int(d->assets.rows.size());
}

int AssetImport::movementCount() const
{
    return int(d->movements.rows.size());
}

int AssetImport::shareCount() const
{
    return int(d->shares.rows.size());
}

int AssetImport::historyCount() const
{
    return int(d->history.rows.size());
}

Expected<void> AssetImport::write()
{
    // Nothing is written unless the last check succeeded and refused no row.
    if (!d->checked)
        return unexpected(QStringLiteral("A importação não foi verificada."));
    if (!d->refusals.isEmpty())
        return unexpected(refusedNothingFirst());
    QSqlDatabase db = d->setup.company;
    const QString writing = QStringLiteral("A gravar ...");
    const QString computing = QStringLiteral("A recalcular ...");
    d->report(30, writing);

    // ANOAQUI as the card's save writes it: the year of the asset's earliest movement.
    QHash<int, QDate> firstMovement;
    const TableColumns& mc = AssetGateway::movements();
    const int movementCode = mc.at("CODIGO"), movementDate = mc.at("DATA");
    for (const ReadRow& row : d->movements.rows) {
        const int codigo = row.values.at(movementCode).toInt();
        const QDate date = row.values.at(movementDate).toDate();
        QDate& first = firstMovement[codigo];
        if (!first.isValid() || date < first)
            first = date;
    }

    // Everything is inserted and recalculated inside one transaction. Every early return below
    // leaves it without a commit.
    TransactionGuard guard(db);
    if (!guard.begun())
        return guard.begun();
    AssetGateway gateway(db);
    const qsizetype total =
        d->assets.rows.size() + d->movements.rows.size() + d->history.rows.size() + d->shares.rows.size();
    qsizetype done = 0;
    std::vector<int> codes;
    codes.reserve(size_t(d->assets.rows.size()));
    // One RowValues is reused for every row. All of its columns are set again on each row, so
    // nothing carries over. A table with no descriptor was never read and is skipped. An insert
    // error is prefixed with the file and line.
    const auto insertAll = [&](const ReadTable& t,
                               const std::function<void(RowValues&)>& adjust) -> Expected<void> {
        if (!t.columns)
            return {}; // no such file
        RowValues values = gateway.newRow(*t.columns);
        for (const ReadRow& row : t.rows) {
            for (int i = 0; i < t.columns->size(); ++i)
                values.setAt(i, row.values.at(i));
            if (adjust)
                adjust(values);
            if (Expected<void> inserted = gateway.insert(values); !inserted)
                return unexpected(
                    QStringLiteral("%1, linha %2: %3").arg(t.file).arg(row.line).arg(inserted.error()));
            ++done;
            // Writing moves the progress from 30 to 60 in proportion to the rows inserted. For
            // example, with 200 rows in all, the 100th row reports 45.
            d->report(30 + int(done * 30 / std::max<qsizetype>(1, total)), writing);
        }
        return {};
    };
    const int anoAqui = AssetGateway::records().at("ANOAQUI");
    const int codigo = AssetGateway::records().at("CODIGO");
    // The records are inserted first, before the movements, history and shares that name them.
    if (Expected<void> r =
            insertAll(d->assets,
                      [&](RowValues& values) {
                          const int code = values.valueAt(codigo).toInt();
                          codes.push_back(code);
                          values.setAt(anoAqui, AssetRecord::acquisitionYearOf(firstMovement.value(code)));
                      });
        !r)
        return r;
    if (Expected<void> r = insertAll(d->movements, {}); !r)
        return r;
    if (Expected<void> r = insertAll(d->history, {}); !r)
        return r;
    if (Expected<void> r = insertAll(d->shares, {}); !r)
        return r;

    // The new codes are recalculated in ascending order, moving the progress from 60 to 99. For
    // example, the 5th of 10 codes reports 79.
    std::sort(codes.begin(), codes.end());
    AssetRecalculation recalculation(db, d->setup.workingYear, d->setup.difPerc);
    const int count = int(codes.size());
    const Expected<void> recomputed = recalculation.runAll(
        codes, true, [&](int n) { d->report(60 + int(qint64(n) * 39 / std::max(1, count)), computing); });
    if (!recomputed)
        return recomputed;
    // The commit happens only after the recalculation of every code has succeeded.
    if (Expected<void> committed = guard.commit(); !committed)
        return committed;
    d->report(100, QString());
    return {};
}

QStringList AssetImport::reportTitles()
{
    return {QStringLiteral("Ficheiro"), QStringLiteral("Linha"), QStringLiteral("Coluna"),
            QStringLiteral("Valor"), QStringLiteral("Mensagem")};
}

QStringList AssetImport::reportRow(const ImportRefusal& r)
{
    return {r.file, QString::number(r.line), r.column, r.value, r.message};
}

Expected<void> AssetImport::saveReport(const QList<ImportRefusal>& refusals, const QString& companyName,
                                       const QString& path)
{
    QList<GridExport::Column> columns;
    const QStringList titles = reportTitles();
    for (int c = 0; c < titles.size(); ++c) {
        GridExport::Column col;
        col.title = titles.at(c);
        // Mensagem is 30 wide, Valor 15, and the other columns 8. Only Linha is an integer column.
        col.widthInW = c == 4 ? 30 : c == 3 ? 15 : 8;
        col.kind = c == 1 ? GridExport::Kind::Integer : GridExport::Kind::Text;
        columns.append(col);
    }
    const GridExport::Headings headings{companyName, QStringLiteral("Importação de Bens"),
                                        QStringLiteral("Linhas Recusadas: %1").arg(refusals.size())};
    return GridExport::toXlsx(
        int(refusals.size()),
        [&refusals](int row, int column) -> QVariant {
            const ImportRefusal& r = refusals.at(row);
            // The line is given as a number so the sheet stores it as an integer. Every other
            // column comes from reportRow as text.
            return column == 1 ? QVariant(r.line) : QVariant(reportRow(r).at(column));
        },
        columns, headings, path);
}
