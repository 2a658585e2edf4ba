// Checking and comparing version numbers.
#include "platform/updater/VersionNumber.h"

#include <QStringList>
#include <algorithm>

namespace {

// A component without its leading zeros; compared by length, then digit by digit, so that no component is
// too long for a number type.
QString significant(const QString& component)
{
    qsizetype first = 0;
    while (first < component.size() && component[first] == QLatin1Char('0'))
        ++first;
    return component.mid(first);
}

int compareComponents(const QString& a, const QString& b)
{
    const QString x = significant(a), y = significant(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

} // namespace

bool VersionNumber::isValid(const QString& version)
{
    if (version.isEmpty())
        return false;
    const QStringList parts = version.split(QLatin1Char('.'));
    return std::all_of(parts.begin(), parts.end(), [](const QString& part) {
        return !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
    });
}

int VersionNumber::compare(const QString& a, const QString& b)
{
    const QStringList x = a.split(QLatin1Char('.')), y = b.split(QLatin1Char('.'));
    const qsizetype n = std::max(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int c = compareComponents(i < x.size() ? x[i] : QString(), i < y.size() ? y[i] : QString());
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}
