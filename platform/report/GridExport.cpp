// Writes what a data grid shows to a spreadsheet through libxlsxwriter.
#include "platform/report/GridExport.h"

#include "platform/data/DataSet.h"
#include "platform/report/ExportFile.h"

#include <QDateTime>
#include <QFile>
#include <cmath>
#include <xlsxwriter.h>

namespace {

// The grey of the title row and the closing row (the spreadsheet palette's 25 % grey).
constexpr lxw_color_t shadeGrey = 0xC0C0C0;
constexpr lxw_row_t titleRow = 3;
constexpr lxw_row_t firstRecordRow = 4;

// A date value as the spreadsheet takes it: QDate, QDateTime or ISO text ("yyyy-MM-dd", with or without a
// time after "T" or a space). Invalid when the value is none of those or lies before 1900, which the
// spreadsheet's date system cannot hold.
QDateTime dateTimeOf(const QVariant& value)
{
    QDateTime dt;
    switch (value.typeId()) {
    case QMetaType::QDate:
        dt = value.toDate().startOfDay();
        break;
    case QMetaType::QDateTime:
        dt = value.toDateTime();
        break;
    default: {
        QString text = value.toString().trimmed();
        if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
            text[10] = QLatin1Char('T');
        dt = text.size() == 10 ? QDate::fromString(text, Qt::ISODate).startOfDay()
                               : QDateTime::fromString(text, Qt::ISODate);
    }
    }
    if (dt.isValid() && dt.date().year() < 1900)
        return {};
    return dt;
}

// The number in a value: numbers themselves, or text that reads as a number (a C-locale decimal).
std::optional<double> numberOf(const QVariant& value)
{
    if (DataSet::isNumber(value))
        return value.toDouble();
    bool ok = false;
    const double n = value.toString().trimmed().toDouble(&ok);
    if (ok && std::isfinite(n))
        return n;
    return std::nullopt;
}

// The cell formats of one workbook; libxlsxwriter owns them until the workbook is closed.
struct Formats
{
    explicit Formats(lxw_workbook* wb)
    {
        auto make = [wb](uint8_t align) {
            lxw_format* f = workbook_add_format(wb);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            if (align != LXW_ALIGN_NONE)
                format_set_align(f, align);
            return f;
        };
        auto shade = [](lxw_format* f) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, shadeGrey);
            return f;
        };
        heading = make(LXW_ALIGN_LEFT);
        title = shade(make(LXW_ALIGN_CENTER));
        format_set_bold(title);
        closing = shade(make(LXW_ALIGN_NONE));
        text = make(LXW_ALIGN_NONE);
        integer = make(LXW_ALIGN_RIGHT);
        // Format codes in the file always use a point; the spreadsheet shows the reader's decimal separator.
        decimal = make(LXW_ALIGN_RIGHT);
        format_set_num_format(decimal, "0.00");
        date = make(LXW_ALIGN_NONE);
        format_set_num_format(date, "dd/mm/yyyy");
        dateTime = make(LXW_ALIGN_NONE);
        format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    }

    // The format of a whole sheet column, and of the numbers in it.
    lxw_format* column(GridExport::Kind kind) const
    {
        switch (kind) {
        case GridExport::Kind::Integer:
            return integer;
        case GridExport::Kind::Decimal:
            return decimal;
        default:
            return text;
        }
    }

    lxw_format* heading;
    lxw_format* title;
    lxw_format* closing;
    lxw_format* text;
    lxw_format* integer;
    lxw_format* decimal;
    lxw_format* date;
    lxw_format* dateTime;
};

// Writes one value of a column into a cell; NULL leaves the cell empty.
void writeValue(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const QVariant& value, GridExport::Kind kind,
                const Formats& formats)
{
    if (value.isNull())
        return;
    switch (kind) {
    case GridExport::Kind::Integer:
    case GridExport::Kind::Decimal:
        if (const std::optional<double> n = numberOf(value)) {
            worksheet_write_number(ws, row, col, *n, formats.column(kind));
            return;
        }
        break;
    case GridExport::Kind::Date:
        if (const QDateTime dt = dateTimeOf(value); dt.isValid()) {
            const QTime t = dt.time();
            lxw_datetime when{dt.date().year(), dt.date().month(), dt.date().day(),
                              t.hour(),         t.minute(),        t.second() + t.msec() / 1000.0};
            worksheet_write_datetime(ws, row, col, &when, t == QTime(0, 0) ? formats.date : formats.dateTime);
            return;
        }
        break;
    case GridExport::Kind::Text:
        break;
    }
    // Text, and a value that does not read as its column's kind: written as the text it holds.
    worksheet_write_string(ws, row, col, value.toString().toUtf8().constData(), formats.column(kind));
}

} // namespace

GridExport::Kind GridExport::kindOf(ColumnType type)
{
    switch (type) {
    case ColumnType::Integer:
    case ColumnType::SmallInt:
        return Kind::Integer;
    case ColumnType::Float:
    case ColumnType::Currency:
        return Kind::Decimal;
    case ColumnType::DateTime:
        return Kind::Date;
    case ColumnType::Text:
    case ColumnType::NText:
    case ColumnType::NChar:
    case ColumnType::Bit:
        break;
    }
    return Kind::Text;
}

GridExport::Kind GridExport::kindFromValues(const DataSet& data, const QString& field)
{
    const int f = data.fieldIndex(field);
    if (f < 0)
        return Kind::Text;
    for (int row = 0; row < data.rowCount(); ++row) {
        const QVariant& v = data.valueAt(row, f);
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return Kind::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
            return Kind::Decimal;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return Kind::Date;
        default:
            return Kind::Text;
        }
    }
    return Kind::Text;
}

double GridExport::sheetWidth(double widthInW)
{
    // nearbyint rounds halves to even in the default rounding mode.
    return std::min(100.0, std::nearbyint(widthInW * 2));
}

Expected<void> GridExport::toXlsx(const DataSet& data, const QList<Column>& columns, const Headings& headings,
                                  const QString& path)
{
    QList<int> fields;
    for (const Column& c : columns) {
        const int f = data.fieldIndex(c.field);
        if (f < 0)
            return unexpected(
                QStringLiteral("A grelha mostra um campo que os dados não têm: %1").arg(c.field));
        fields.append(f);
    }
    return toXlsx(
        data.rowCount(), [&](int row, int column) { return data.valueAt(row, fields.at(column)); }, columns,
        headings, path);
}

Expected<void> GridExport::toXlsx(int rowCount, const std::function<QVariant(int row, int column)>& value,
                                  const QList<Column>& columns, const Headings& headings, const QString& path)
{
    QString failure; // what libxlsxwriter said when it could not write the file
    const auto write = [&](const QString& name) {
        lxw_workbook* wb = workbook_new(QFile::encodeName(name).constData());
        if (!wb)
            return false;
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Folha1");
        const Formats formats(wb);
        const lxw_col_t n = lxw_col_t(columns.size());

        for (lxw_row_t row = 0; row < 3; ++row) {
            worksheet_write_string(ws, row, 0, headings[row].toUtf8().constData(), formats.heading);
            for (lxw_col_t col = 1; col < n; ++col)
                worksheet_write_blank(ws, row, col, formats.heading);
        }
        for (lxw_col_t col = 0; col < n; ++col) {
            const Column& c = columns.at(col);
            worksheet_set_column(ws, col, col, sheetWidth(c.widthInW), formats.column(c.kind));
            worksheet_write_string(ws, titleRow, col, c.title.toUtf8().constData(), formats.title);
        }
        const lxw_row_t records = lxw_row_t(std::max(0, rowCount));
        for (lxw_row_t r = 0; r < records; ++r)
            for (lxw_col_t col = 0; col < n; ++col)
                writeValue(ws, firstRecordRow + r, col, value(int(r), int(col)), columns.at(col).kind,
                           formats);
        for (lxw_col_t col = 0; col < n; ++col)
            worksheet_write_blank(ws, firstRecordRow + records, col, formats.closing);

        worksheet_fit_to_pages(ws, 1, 0);
        const lxw_error err = workbook_close(wb);
        if (err != LXW_NO_ERROR)
            failure = QString::fromUtf8(lxw_strerror(err));
        return err == LXW_NO_ERROR;
    };
    const Expected<void> written = ExportFile::writeThrough(path, write);
    if (!written && !failure.isEmpty())
        return unexpected(QStringLiteral("%1 (%2)").arg(written.error(), failure));
    return written;
}
