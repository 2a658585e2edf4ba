// What band callbacks see and change during layout.
#include "platform/report/BandContext.h"

#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayout.h"

BandContext::BandContext(ReportLayout* run, BandKind kind, int bandIndex, const ReportDataSource* source,
                         int row, int masterRow)
    : m_run(run), m_kind(kind), m_band(bandIndex), m_source(source), m_row(row), m_masterRow(masterRow)
{
}

int BandContext::pageNumber() const
{
    // The layout's current page counter, read at the moment the callback asks for it.
    return m_run->m_pageNumber;
}

bool BandContext::isLastPage() const
{
    return m_run->m_lastPage;
}

QVariant BandContext::value(const QString& field) const
{
    // No source, or a row outside 0..rowCount()-1 (such as -1 for a band without a current row),
    // gives an invalid QVariant.
    if (!m_source || m_row < 0 || m_row >= m_source->rowCount())
        return {};
    return m_source->value(m_row, field);
}

QVariant BandContext::masterValue(const QString& field) const
{
    // Reads the layout's main data source rather than this band's own, so a sub-detail band can
    // reach the fields of its master row.
    const ReportDataSource* d = m_run->m_data;
    if (!d || m_masterRow < 0 || m_masterRow >= d->rowCount())
        return {};
    return d->value(m_masterRow, field);
}

void BandContext::setText(const QString& item, const QString& text)
{
    if (ReportItem* i = m_run->findItem(m_band, item)) {
        i->text = text;
        // Clearing hasNumber means a number set earlier by setNumber no longer counts once the
        // item holds plain text.
        i->hasNumber = false;
    }
}

void BandContext::setNumber(const QString& item, double value)
{
    if (ReportItem* i = m_run->findItem(m_band, item)) {
        // A Plain item is formatted as currency; any other format is kept, with the item's own
        // decimals.
        const ValueFormat f = i->format == ValueFormat::Plain ? ValueFormat::Currency : i->format;
        i->text = m_run->m_report.formatter.format(value, f, i->decimals);
        i->hasNumber = true;
        i->number = value;
    }
}

void BandContext::setVisible(const QString& item, bool visible)
{
    if (ReportItem* i = m_run->findItem(m_band, item))
        i->visible = visible;
}

void BandContext::setImage(const QString& item, const QImage& image)
{
    if (ReportItem* i = m_run->findItem(m_band, item))
        i->image = image;
}

QString BandContext::text(const QString& item) const
{
    if (ReportItem* i = m_run->findItem(m_band, item))
        return i->text;
    // An unknown item gives an empty string.
    return {};
}

const ValueFormatter& BandContext::formatter() const
{
    return m_run->m_report.formatter;
}
