// The calculation's marks: the record's digest and change image, the stamp and whether a mark holds.
#include "SrcRirivoderov/depreciation/CalculationMark.h"

#include "SrcRirivoderov/assets/SelectionCriteria.h"
#include "SrcRirivoderov/depreciation/DepreciationEngine.h"

#include <charconv>
#include <sodium.h>

namespace {

const QChar separator = QLatin1Char(';');
const QString nullField = QStringLiteral("~");

// One field of the image, appended to out: "~" for NULL, numbers in the shortest form that reads back as
// the same double, texts after a quote, date-times as milliseconds from 1970 (they are held without zone,
// as UTC; neither way consults the time zone). An empty field in a change image means "unchanged".
void appendField(QString& out, const std::optional<double>& v)
{
    if (!v) {
        out += nullField;
        return;
    }
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, *v);
    out += QLatin1String(buffer, r.ptr - buffer);
}

void appendField(QString& out, const std::optional<QString>& v)
{
    if (!v) {
        out += nullField;
        return;
    }
    out += QLatin1Char('\'');
    out += *v;
}

void appendField(QString& out, const QDateTime& v)
{
    if (!v.isValid()) {
        out += nullField;
        return;
    }
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v.toMSecsSinceEpoch());
    out += QLatin1Char('@');
    out += QLatin1String(buffer, r.ptr - buffer);
}

bool parse(QStringView f, std::optional<double>* out)
{
    if (f == nullField) {
        out->reset();
        return true;
    }
    char buffer[32];
    if (f.isEmpty() || f.size() >= qsizetype(sizeof buffer))
        return false;
    for (qsizetype i = 0; i < f.size(); ++i)
        buffer[i] = f.at(i).toLatin1();
    double d = 0;
    const auto r = std::from_chars(buffer, buffer + f.size(), d);
    if (r.ec != std::errc() || r.ptr != buffer + f.size())
        return false;
    *out = d;
    return true;
}

bool parse(QStringView f, std::optional<QString>* out)
{
    if (f == nullField) {
        out->reset();
        return true;
    }
    if (!f.startsWith(QLatin1Char('\'')))
        return false;
    *out = f.mid(1).toString();
    return true;
}

bool parse(QStringView f, QDateTime* out)
{
    if (f == nullField) {
        *out = QDateTime();
        return true;
    }
    bool ok = false;
    const qint64 ms = f.startsWith(QLatin1Char('@')) ? f.mid(1).toLongLong(&ok) : 0;
    if (!ok)
        return false;
    *out = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return true;
}

// Puts a change image into the record columns of *a: its empty fields leave a's values. False when the image
// is malformed.
bool readChange(const QString& image, AssetState* a)
{
    QStringView rest(image);
    int fieldsRead = 0;
    bool ok = true;
    forEachRecordColumn([&](int, const char*, auto member) {
        if (!ok)
            return;
        const qsizetype end = rest.indexOf(separator);
        const bool last = fieldsRead == RecordColumnCount - 1;
        if ((end < 0) != last) {
            ok = false;
            return;
        }
        const QStringView f = last ? rest : rest.left(end);
        rest = last ? QStringView() : rest.mid(end + 1);
        ++fieldsRead;
        if (!f.isEmpty())
            ok = parse(f, &(a->*member));
    });
    return ok;
}

// The record columns' values in bytes, each after a byte saying NULL or not: a double by its bits, a text by
// its length and UTF-16 units, a date-time by its milliseconds from 1970.
void appendBytes(std::string& out, const std::optional<double>& v)
{
    out += char(v ? 1 : 0);
    if (v)
        out.append(reinterpret_cast<const char*>(&*v), sizeof(double));
}

void appendBytes(std::string& out, const std::optional<QString>& v)
{
    out += char(v ? 1 : 0);
    if (!v)
        return;
    const quint32 n = quint32(v->size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out.append(reinterpret_cast<const char*>(v->utf16()), size_t(n) * sizeof(char16_t));
}

void appendBytes(std::string& out, const QDateTime& v)
{
    out += char(v.isValid() ? 1 : 0);
    if (!v.isValid())
        return;
    const qint64 ms = v.toMSecsSinceEpoch();
    out.append(reinterpret_cast<const char*>(&ms), sizeof ms);
}

// The record columns' digest as 32 hex digits: 128-bit SipHash of their bytes, under a fixed key so that
// every workstation makes the same digest. Equal values give equal digests; different values give the same
// digest with a chance of 2^-128.
QString digest(const AssetState& a)
{
    static const unsigned char key[crypto_shorthash_siphashx24_KEYBYTES] = {
        'r', 'e', 'g', 'i', 's', 't', 'o', ' ', 'd', 'o', ' ', 'b', 'e', 'm', ' ', '1'};
    std::string bytes;
    bytes.reserve(128);
    forEachRecordColumn([&](int, const char*, auto member) { appendBytes(bytes, a.*member); });
    unsigned char hash[crypto_shorthash_siphashx24_BYTES];
    crypto_shorthash_siphashx24(hash, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                key);
    static const char hex[] = "0123456789abcdef";
    QString out(2 * int(sizeof hash), Qt::Uninitialized);
    for (size_t i = 0; i < sizeof hash; ++i) {
        out[2 * qsizetype(i)] = QLatin1Char(hex[hash[i] >> 4]);
        out[2 * qsizetype(i) + 1] = QLatin1Char(hex[hash[i] & 15]);
    }
    return out;
}

} // namespace

namespace CalculationMarks {

QString stamp(const QString& year, int months, const QString& workingYear, double difPerc,
              const SelectionCriteria& criteria)
{
    // The run re-checks the rate range (when ranges apply) between its steps; no other criterion changes
    // what is computed for an asset the selection chose.
    const QString rates = criteria.ranges
                              ? QStringLiteral("%1-%2").arg(QString::number(criteria.taxaFrom, 'g', 17),
                                                            QString::number(criteria.taxaTo, 'g', 17))
                              : QStringLiteral("*");
    return QStringLiteral("R%1;S;%2;%3;%4;%5;%6")
        .arg(QString::number(DepreciationEngine::Revision), year, QString::number(months), workingYear,
             QString::number(difPerc, 'g', 17), rates);
}

QString changeImage(const AssetState& from, const AssetState& to)
{
    QString image;
    bool any = false;
    forEachRecordColumn([&](int c, const char*, auto member) {
        if (c > 0)
            image += separator;
        if (!(from.*member == to.*member)) {
            appendField(image, to.*member);
            any = true;
        }
    });
    return any ? image : QString();
}

bool representable(const AssetState& a)
{
    return !a.totReint || !a.totReint->contains(separator);
}

CalculationMark make(const QString& stamp, const AssetState& left, const AssetState& next)
{
    CalculationMark m;
    m.present = true;
    m.stamp = stamp;
    m.finalRecord = changeImage(left, next);
    m.record = digest(left);
    if (!m.finalRecord.isEmpty())
        m.record += separator + digest(next);
    return m;
}

bool settle(const AssetState& asset, const QString& stamp, AssetState* settled)
{
    if (!asset.mark.present || asset.mark.stamp != stamp)
        return false;
    // The record is compared with the mark by digest: a run passing over an asset neither reads the mark's
    // values back nor compares them one by one.
    const QString now = digest(asset);
    const QStringView record(asset.mark.record);
    const bool changes = !asset.mark.finalRecord.isEmpty();
    if (record.size() != now.size() * (changes ? 2 : 1) + (changes ? 1 : 0))
        return false;
    const auto recordOf = [&]() {
        settled->codigo = asset.codigo;
        forEachRecordColumn([&](int, const char*, auto member) { settled->*member = asset.*member; });
    };
    if (record.left(now.size()) == now) {
        // As the run left it: the mark's change (if any) is put in.
        recordOf();
        return !changes || readChange(asset.mark.finalRecord, settled);
    }
    // Already as a run again leaves it.
    if (!changes || record.right(now.size()) != now)
        return false;
    recordOf();
    return true;
}

} // namespace CalculationMarks
