// The calculation's marks: the record image, the stamp and whether a mark holds.
#include "SrcRirivoderov/depreciation/CalculationMark.h"

#include "SrcRirivoderov/assets/SelectionCriteria.h"
#include "SrcRirivoderov/depreciation/DepreciationEngine.h"

#include <charconv>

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

// Reads an image into the record columns of *a. In a change image, empty fields leave a's values.
// False when the image is malformed.
bool readImage(const QString& image, bool change, AssetState* a)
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
        if (!(change && f.isEmpty()))
            ok = parse(f, &(a->*member));
    });
    return ok;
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

QString recordImage(const AssetState& a)
{
    // Built in one string: a run makes one per asset it marks.
    QString image;
    image.reserve(128);
    forEachRecordColumn([&](int c, const char*, auto member) {
        if (c > 0)
            image += separator;
        appendField(image, a.*member);
    });
    return image;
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
    m.record = recordImage(left);
    m.finalRecord = changeImage(left, next);
    return m;
}

bool settle(const AssetState& asset, const QString& stamp, AssetState* settled)
{
    if (!asset.mark.present || asset.mark.stamp != stamp)
        return false;
    AssetState left, next;
    left.codigo = asset.codigo;
    if (!readImage(asset.mark.record, false, &left))
        return false;
    next = left;
    if (!asset.mark.finalRecord.isEmpty() && !readImage(asset.mark.finalRecord, true, &next))
        return false;
    if (changedRecordColumns(asset, next) != 0 && changedRecordColumns(asset, left) != 0)
        return false;
    // The record becomes the final one: already so, or the mark's change put in.
    *settled = asset;
    forEachRecordColumn([&](int, const char*, auto member) { settled->*member = next.*member; });
    return true;
}

} // namespace CalculationMarks
