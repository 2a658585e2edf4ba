// Tests of the calculation's marks: the record image read back exactly, when a mark holds, the stamp.
#include "SrcRirivoderov/depreciation/CalculationMark.h"

#include "SrcRirivoderov/assets/SelectionCriteria.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Midnight UTC on the given day plus ms milliseconds, so a millisecond part can be checked on the
// way back.
QDateTime day(int y, int m, int d, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0).addMSecs(ms), Qt::UTC);
}

// Values picked to test an exact round trip: a sum with no exact binary form, a negative, a tiny
// and the largest double, an early date, and a time with milliseconds.
AssetState typical()
{
    AssetState a;
    a.codigo = 17;
    a.taxaActual = 12.5;
    a.valAqui = 0.1 + 0.2; // not 0.3: every bit must come back
    a.valorActual = 123456789.125;
    a.valAmorAcum = -2.675;
    a.valAReint = 1e-300;
    a.totReint = QStringLiteral("N");
    a.dataUltAmor = day(2021, 12, 31);
    a.dataUltReav = day(1899, 12, 30);
    a.dataUltAqui = day(2021, 4, 5, 1234);
    a.sumulExerc = std::numeric_limits<double>::max();
    a.sumulValLiq = 0;
    return a;
}

// One run's stamp; settle must refuse a mark made under any other stamp.
const QString stamp = QStringLiteral("stamp");

// A record that differs from every record below in every column.
AssetState other()
{
    AssetState a;
    a.codigo = 17;
    a.taxaActual = 1;
    a.valAqui = 2;
    a.valorActual = 3;
    a.valAmorAcum = 4;
    a.valAReint = 5;
    a.totReint = QStringLiteral("Z");
    a.dataUltAmor = day(2000, 1, 1);
    a.dataUltReav = day(2000, 1, 2);
    a.dataUltAqui = day(2000, 1, 3);
    a.sumulExerc = 6;
    a.sumulValLiq = 7;
    return a;
}

// For each target record, a mark made from other() to the target is attached to other(); settle
// must then give back the target in every column. The targets include all-NULL optionals, an empty
// text and a text with symbols.
TEST(CalculationMark, ChangesComeBackExactlyFromTheirImage)
{
    AssetState nulls;
    nulls.codigo = 17;
    AssetState texts = typical();
    texts.totReint = QString(); // empty, not NULL
    AssetState quoted = typical();
    quoted.totReint = QStringLiteral("'~@");
    const AssetState left = other();
    for (const AssetState& next : {typical(), nulls, texts, quoted}) {
        const CalculationMark mark = CalculationMarks::make(stamp, left, next);
        SCOPED_TRACE(mark.finalRecord.toStdString());
        AssetState asset = left;
        asset.mark = mark;
        AssetState settled;
        ASSERT_TRUE(CalculationMarks::settle(asset, stamp, &settled));
        // Zero changed columns means every record column equals the target. Presence is also
        // checked for a text and a number, and the millisecond date is compared directly.
        EXPECT_EQ(changedRecordColumns(settled, next), 0u);
        EXPECT_EQ(settled.totReint.has_value(), next.totReint.has_value());
        EXPECT_EQ(settled.valAqui.has_value(), next.valAqui.has_value());
        EXPECT_EQ(settled.dataUltAqui, next.dataUltAqui);
        // A record left as it is holds its mark as it is.
        asset = next;
        // A mark from a record to itself has an empty final image, yet settle still returns the
        // record unchanged.
        asset.mark = CalculationMarks::make(stamp, next, next);
        EXPECT_TRUE(asset.mark.finalRecord.isEmpty());
        ASSERT_TRUE(CalculationMarks::settle(asset, stamp, &settled));
        EXPECT_EQ(changedRecordColumns(settled, next), 0u);
    }
}

// A mark holds whether the asset still has the record it left or already has the one the change
// produced. Extra history rows do not stop it.
TEST(CalculationMark, HoldsForTheRecordItLeftOrTheOneARunAgainLeaves)
{
    const AssetState left = typical();
    AssetState next = left;
    next.dataUltAmor = day(2022, 12, 31);
    // The change also takes valAqui to NULL, so the mark must carry a NULL.
    next.valAqui.reset();
    const CalculationMark mark = CalculationMarks::make(stamp, left, next);
    EXPECT_FALSE(mark.finalRecord.isEmpty());

    AssetState settled;
    for (const AssetState& record : {left, next}) {
        AssetState asset = record;
        asset.rows.push_back(HistoryRow{QStringLiteral("2021"), 1});
        asset.mark = mark;
        ASSERT_TRUE(CalculationMarks::settle(asset, stamp, &settled));
        EXPECT_EQ(changedRecordColumns(settled, next), 0u);
        EXPECT_EQ(settled.codigo, 17);
    }

    AssetState asset = left;
    asset.mark = mark;
    EXPECT_FALSE(CalculationMarks::settle(asset, QStringLiteral("other"), &settled));
    // The mark holds 123456789.125, so a value that is only a cent lower no longer matches.
    asset.valorActual = 123456789.12; // a cent off the mark
    EXPECT_FALSE(CalculationMarks::settle(asset, stamp, &settled));
    asset = left;
    asset.mark = mark;
    asset.taxaActual.reset(); // NULL is not 0 nor the mark's value
    EXPECT_FALSE(CalculationMarks::settle(asset, stamp, &settled));
    asset = left; // no mark at all
    EXPECT_FALSE(CalculationMarks::settle(asset, stamp, &settled));
}

// The final image splits on ';' into RecordColumnCount fields. Adding or dropping a field, a comma
// number, a dashed date or a bare text in its field, a changed, cut, lengthened or empty record
// image must each stop settle.
TEST(CalculationMark, MalformedMarksDoNotHold)
{
    const AssetState left = other();
    const CalculationMark mark = CalculationMarks::make(stamp, left, typical());
    const QStringList fields = mark.finalRecord.split(QLatin1Char(';'));
    ASSERT_EQ(fields.size(), RecordColumnCount);
    QStringList badNumber = fields;
    badNumber[2] = QStringLiteral("12,5");
    QStringList badDate = fields;
    badDate[6] = QStringLiteral("2021-12-31");
    QStringList badText = fields;
    badText[5] = QStringLiteral("N");
    QString otherDigit = mark.record;
    // Swaps in '0' or '1', whichever differs, so the image always changes at that position.
    otherDigit[3] = otherDigit[3] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    struct Case
    {
        QString record, finalRecord;
    };
    const Case cases[] = {
        {mark.record, mark.finalRecord + QStringLiteral(";~")},
        {mark.record, fields.mid(1).join(QLatin1Char(';'))},
        {mark.record, badNumber.join(QLatin1Char(';'))},
        {mark.record, badDate.join(QLatin1Char(';'))},
        {mark.record, badText.join(QLatin1Char(';'))},
        {otherDigit, mark.finalRecord},
        {mark.record.left(32), mark.finalRecord},
        {mark.record + QStringLiteral("0"), mark.finalRecord},
        {QString(), mark.finalRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.record + QStringLiteral(" | ") + c.finalRecord).toStdString());
        AssetState asset = left;
        asset.mark = mark;
        asset.mark.record = c.record;
        asset.mark.finalRecord = c.finalRecord;
        AssetState settled;
        EXPECT_FALSE(CalculationMarks::settle(asset, stamp, &settled));
    }
    // A text that would break the change's image cannot be marked.
    AssetState odd = left;
    odd.totReint = QStringLiteral("a;b");
    EXPECT_FALSE(CalculationMarks::representable(odd));
    EXPECT_TRUE(CalculationMarks::representable(left));
}

// Equal inputs give equal stamps, and a changed code range leaves the stamp as it is. The first
// text, the integer, the second text, the rate by its smallest step above 0.5, taxaTo and the
// ranges flag must each give a different stamp.
TEST(CalculationMark, StampChangesWithEveryParameterOfTheRun)
{
    SelectionCriteria c;
    const QString base = CalculationMarks::stamp(QStringLiteral("2021"), 0, QStringLiteral("2021"), 0.5, c);
    EXPECT_EQ(base, CalculationMarks::stamp(QStringLiteral("2021"), 0, QStringLiteral("2021"), 0.5, c));
    SelectionCriteria otherRates = c;
    otherRates.taxaTo = 50;
    SelectionCriteria noRanges = c;
    noRanges.ranges = false;
    SelectionCriteria otherCodes = c; // chooses assets, does not change what is computed for them
    otherCodes.codigoFrom = 5;
    EXPECT_EQ(base,
              CalculationMarks::stamp(QStringLiteral("2021"), 0, QStringLiteral("2021"), 0.5, otherCodes));
    const QString others[] = {
        CalculationMarks::stamp(QStringLiteral("2022"), 0, QStringLiteral("2021"), 0.5, c),
        CalculationMarks::stamp(QStringLiteral("2021"), 6, QStringLiteral("2021"), 0.5, c),
        CalculationMarks::stamp(QStringLiteral("2021"), 0, QStringLiteral("2022"), 0.5, c),
        CalculationMarks::stamp(QStringLiteral("2021"), 0, QStringLiteral("2021"), 0.5000000000000001, c),
        CalculationMarks::stamp(QStringLiteral("2021"), 0, QStringLiteral("2021"), 0.5, otherRates),
        CalculationMarks::stamp(QStringLiteral("2021"), 0, QStringLiteral("2021"), 0.5, noRanges),
    };
    for (const QString& other : others)
        EXPECT_NE(base, other) << other.toStdString();
}

} // namespace
