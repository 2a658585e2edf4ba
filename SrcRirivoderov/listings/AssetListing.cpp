// The asset listing's names, keys and list columns.
#include "SrcRirivoderov/listings/AssetListing.h"

namespace AssetListing {

// One print form per report; the final empty return is reached only for a value outside the three
// enumerators.
QString printForm(ListingReport report)
{
    switch (report) {
    case ListingReport::Complete:
        return QStringLiteral("TIMBFPR023");
    case ListingReport::Account:
        return QStringLiteral("TIMBFPR023A");
    case ListingReport::CostCentre:
        return QStringLiteral("TIMBFPR023B");
    }
    return {};
}

QString key(ListingReport report)
{
    // Keys are lower case, which byKey relies on.
    switch (report) {
    case ListingReport::Complete:
        return QStringLiteral("complete");
    case ListingReport::Account:
        return QStringLiteral("account");
    case ListingReport::CostCentre:
        return QStringLiteral("costcentre");
    }
    return {};
}

std::optional<ListingReport> byKey(const QString& text)
{
    // Compares each key with the lower-cased text, so "Account" and "ACCOUNT" both give Account;
    // unknown text gives nullopt.
    for (ListingReport r : all())
        if (key(r) == text.toLower())
            return r;
    return std::nullopt;
}

QList<ListingReport> all()
{
    // The order in which byKey tries the reports.
    return {ListingReport::Complete, ListingReport::Account, ListingReport::CostCentre};
}

QList<DataSetModel::Column> listColumns()
{
    // Each column pairs a record field with the header shown for it.
    return {{QStringLiteral("CODIGO"), QStringLiteral("Código do Bem")},
            {QStringLiteral("DESIGN"), QStringLiteral("Designação do Bem")},
            {QStringLiteral("TIPOIMOB"), QStringLiteral("T.Imob")},
            {QStringLiteral("TOTREINT"), QStringLiteral("T.Reint?")},
            {QStringLiteral("ALIENADO"), QStringLiteral("Alien?")}};
}

} // namespace AssetListing
