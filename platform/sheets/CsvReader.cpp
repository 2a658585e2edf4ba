// Reads a delimited text file (CSV) into one sheet of text cells: separator and encoding found from the text.
#include "platform/sheets/CsvReader.h"

#include "platform/sheets/SheetMessages.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>

namespace {

// QByteArrayView stops at the first NUL of the mark; none of the marks passed here contain one.
bool startsWith(const QByteArray& bytes, const char* mark)
{
    return bytes.startsWith(QByteArrayView(mark));
}

// Windows-1252's characters for the bytes 0x80-0x9F, where it differs from Latin-1 (undefined bytes keep
// Latin-1's control characters).
constexpr std::array<char16_t, 32> windows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Used only for bytes that are not valid UTF-8 and carry no byte order mark.
QString decodeWindows1252(const QByteArray& bytes)
{
    // Qt decodes it through ICU where Qt was built with ICU; otherwise Latin-1 with the table above.
    QStringDecoder decoder("windows-1252");
    // Qt's decoder is used only when this Qt has the codec and it maps every byte; otherwise the
    // table below is used.
    if (decoder.isValid()) {
        QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            return text;
    }
    // One character per byte. A byte from 0x80 to 0x9F takes its entry from the table (0x85 takes
    // entry 5), and every other byte keeps its own code.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        *out++ = QChar(byte >= 0x80 && byte < 0xA0 ? windows1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

} // namespace

// The marks are tried in order: UTF-8, UTF-16 little-endian, then UTF-16 big-endian, each removed
// from the text. Text with no mark is decoded as UTF-8 when that succeeds without error, and as
// Windows-1252 otherwise. For example, a lone byte 0xE1 between ASCII letters is invalid UTF-8, so
// the whole file is read as Windows-1252.
QString CsvReader::decode(const QByteArray& bytes)
{
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (startsWith(bytes, "\xFF\xFE")) {
        QStringDecoder utf16(QStringConverter::Utf16LE);
        return utf16.decode(QByteArrayView(bytes).sliced(2));
    }
    if (startsWith(bytes, "\xFE\xFF")) {
        QStringDecoder utf16(QStringConverter::Utf16BE);
        return utf16.decode(QByteArrayView(bytes).sliced(2));
    }
    // The stateless decoder handles the whole buffer in one call, and hasError then reports any
    // invalid sequence in it.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

bool CsvReader::looksLikeText(const QByteArray& bytes)
{
    // UTF-16 with its mark is judged only by its length: an even number of bytes counts as text.
    if (startsWith(bytes, "\xFF\xFE") || startsWith(bytes, "\xFE\xFF"))
        return bytes.size() % 2 == 0;
    qsizetype controls = 0;
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        // One NUL anywhere rejects the bytes.
        if (byte == 0)
            return false;
        // Tab, line feed, form feed, carriage return and the old end-of-file mark are text.
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\f' && byte != '\r' && byte != 0x1A)
            ++controls;
    }
    // At most 1% of the bytes may be other control characters. A 1000-byte file passes with 10 of
    // them and fails with 11, and an empty file passes.
    return controls * 100 <= bytes.size();
}

// Counts are taken only on the first line that has text. A quote toggles the quoted state, so a
// doubled quote leaves it unchanged, and separators and line breaks inside quotes are not counted.
QChar CsvReader::separator(const QString& text)
{
    const std::array<QChar, 3> candidates{u';', u',', u'\t'};
    std::array<int, 3> counts{};
    bool inQuotes = false;
    bool lineHasText = false;
    for (const QChar c : text) {
        if (c == u'"') {
            inQuotes = !inQuotes;
            lineHasText = true;
            continue;
        }
        if (inQuotes)
            continue;
        // A break after a blank line resets the counts, so a line of nothing but spaces or tabs
        // does not decide the separator. A line of commas or semicolons counts as text.
        if (isLineBreak(c)) {
            if (lineHasText)
                break;
            counts = {};
            continue;
        }
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (c == candidates[i])
                ++counts[i];
        }
        if (!c.isSpace())
            lineHasText = true;
    }
    size_t best = 0;
    // Only a strictly higher count replaces the earlier candidate, so ties go to ';' before ','
    // before tab. With no separator at all, the result is ';'. For example, "a,b;c,d" counts 2
    // commas against 1 semicolon and gives ','.
    for (size_t i = 1; i < candidates.size(); ++i) {
        if (counts[i] > counts[best])
            best = i;
    }
    return candidates[best];
}

Expected<Sheet> CsvReader::read(const QByteArray& bytes, const QString& fileLabel, const QString& sheetName,
                                const SheetLimits& limits)
{
    Sheet sheet;
    // The visitor collects the sheet's name and every kept row into one Sheet.
    const SheetVisitor keep{[&](const QString& name) -> Expected<void> {
                                sheet.name = name;
                                return {};
                            },
                            [&](const SheetRow& row) -> Expected<void> {
                                sheet.rows.append(row);
                                return {};
                            }};
    if (auto read = readRows(decode(bytes), fileLabel, sheetName, limits, keep); !read)
        return unexpected(read.error());
    return sheet;
}

Expected<void> CsvReader::readRows(const QString& text, const QString& fileLabel, const QString& sheetName,
                                   const SheetLimits& limits, const SheetVisitor& visitor)
{
    // The separator is chosen once, from the whole text, before any row is read.
    const QChar sep = separator(text);
    if (visitor.sheet) {
        if (auto begun = visitor.sheet(sheetName); !begun)
            return begun;
    }
    SheetRow row;
    // row.line is set only after a line break that ends a row, so a row whose quoted cell spans
    // lines keeps the line where it began.
    row.line = 1;
    QString field;
    bool fieldQuoted = false; // the field began with a quote
    bool inQuotes = false;
    // line counts every line of the text, including those inside quoted cells; quoteLine keeps
    // where the last quote opened, for the message about an unclosed quote.
    int line = 1;
    int quoteLine = 0;
    // The running total of cells in kept rows, checked against maxCells.
    qint64 cells = 0;

    const auto cellTooLong = [&] {
        return unexpected(SheetMessages::cellTooLong(
            sheetName, SheetMessages::cellName(row.cells.size(), row.line), limits.maxCellChars));
    };
    const auto endField = [&]() -> Expected<void> {
        // The check comes before the append, so a row may have exactly maxColumns cells.
        if (row.cells.size() >= limits.maxColumns)
            return unexpected(SheetMessages::tooManyColumns(sheetName, row.line, limits.maxColumns));
        SheetCell cell;
        cell.kind = SheetCell::Kind::Text;
        cell.text = std::move(field);
        row.cells.append(std::move(cell));
        field = QString();
        fieldQuoted = false;
        return {};
    };
    const auto endRow = [&]() -> Expected<void> {
        // A row whose cells are all empty, including a row with no cells, is neither limited,
        // counted nor passed to the visitor; its cells are still cleared.
        const bool blank =
            std::all_of(row.cells.cbegin(), row.cells.cend(), [](const SheetCell& c) { return c.isEmpty(); });
        if (!blank) {
            // The row limit is compared with the source line where the row starts, not with the
            // number of rows kept.
            if (row.line > limits.maxRows)
                return unexpected(SheetMessages::tooManyRows(sheetName, limits.maxRows));
            cells += row.cells.size();
            if (cells > limits.maxCells)
                return unexpected(SheetMessages::tooManyCells(fileLabel, limits.maxCells));
            if (visitor.row) {
                if (auto taken = visitor.row(row); !taken)
                    return taken;
            }
        }
        row.cells.clear();
        return {};
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == u'"') {
                // Inside quotes, a doubled quote adds one quote to the field and a single quote
                // ends the quoting.
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else if (c == u'\r') {
                // CR, LF or CR LF inside quotes becomes one LF and advances line once.
                if (i + 1 < n && text.at(i + 1) == u'\n')
                    ++i;
                field += u'\n';
                ++line;
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            // Inside quotes the length is checked after each character.
            if (field.size() > limits.maxCellChars)
                return cellTooLong();
            continue;
        }
        // A quote opens quoting only as the first character of a field. A quote later in the
        // field, or after a closing quote, is appended as text by the run below, so "ab"c gives
        // abc.
        if (c == u'"' && field.isEmpty() && !fieldQuoted) {
            inQuotes = true;
            fieldQuoted = true;
            quoteLine = line;
            continue;
        }
        if (c == sep) {
            if (auto done = endField(); !done)
                return unexpected(done.error());
            continue;
        }
        if (isLineBreak(c)) {
            // CR LF is one line break.
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            if (auto done = endField(); !done)
                return unexpected(done.error());
            if (auto done = endRow(); !done)
                return unexpected(done.error());
            ++line;
            row.line = line;
            continue;
        }
        // An unquoted run up to the next separator, quote or line break, appended at once.
        qsizetype end = i + 1;
        while (end < n && text.at(end) != sep && text.at(end) != u'"' && !isLineBreak(text.at(end)))
            ++end;
        field += QStringView(text).mid(i, end - i);
        if (field.size() > limits.maxCellChars)
            return cellTooLong();
        // The loop's ++i then lands on the character that stopped the run.
        i = end - 1;
    }
    // The message points at the line where the unclosed quote began.
    if (inQuotes)
        return unexpected(SheetMessages::openQuote(fileLabel, quoteLine));
    // Ends a last row that has no line break after it. A text that ends in a line break leaves
    // nothing here, while a trailing "" is ended and then left out as blank.
    if (!field.isEmpty() || fieldQuoted || !row.cells.isEmpty()) {
        if (auto done = endField(); !done)
            return unexpected(done.error());
        if (auto done = endRow(); !done)
            return unexpected(done.error());
    }
    return {};
}
