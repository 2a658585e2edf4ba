// Tests of the calculation's marks: the record image read back exactly, when a mark holds, the stamp.
#include "SrcRirivoderov/depreciation/CalculationMark.h"

#include "SrcRirivoderov/assets/SelectionCriteria.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

QDateTime day(int y, int m, int d, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0).addMSecs(ms), Qt::UTC);
}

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

const QString stamp = QStringLiteral("stamp");

TEST(CalculationMark, RecordsComeBackExactlyFromTheirImage)
{
    AssetState nulls;
    nulls.codigo = 3;
    AssetState texts = typical();
    texts.totReint = QString(); // empty, not NULL
    AssetState quoted = typical();
    quoted.totReint = QStringLiteral("'~@");
    for (const AssetState& left : {typical(), nulls, texts, quoted}) {
        SCOPED_TRACE(CalculationMarks::recordImage(left).toStdString());
        AssetState asset = left;
        asset.mark = CalculationMarks::make(stamp, left, left);
        EXPECT_TRUE(asset.mark.finalRecord.isEmpty());
        AssetState settled;
        ASSERT_TRUE(CalculationMarks::settle(asset, stamp, &settled));
        EXPECT_EQ(changedRecordColumns(settled, left), 0u);
        EXPECT_EQ(settled.totReint.has_value(), left.totReint.has_value());
        EXPECT_EQ(settled.valAqui.has_value(), left.valAqui.has_value());
        EXPECT_EQ(settled.dataUltAqui, left.dataUltAqui);
    }
}

TEST(CalculationMark, HoldsForTheRecordItLeftOrTheOneARunAgainLeaves)
{
    const AssetState left = typical();
    AssetState next = left;
    next.dataUltAmor = day(2022, 12, 31);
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
        EXPECT_EQ(settled.rows, asset.rows); // only the record is settled
        EXPECT_EQ(settled.codigo, 17);
    }

    AssetState asset = left;
    asset.mark = mark;
    EXPECT_FALSE(CalculationMarks::settle(asset, QStringLiteral("other"), &settled));
    asset.valorActual = 123456789.12; // a cent off the mark
    EXPECT_FALSE(CalculationMarks::settle(asset, stamp, &settled));
    asset = left;
    asset.mark = mark;
    asset.taxaActual.reset(); // NULL is not 0 nor the mark's value
    EXPECT_FALSE(CalculationMarks::settle(asset, stamp, &settled));
    asset = left; // no mark at all
    EXPECT_FALSE(CalculationMarks::settle(asset, stamp, &settled));
}

TEST(CalculationMark, MalformedMarksDoNotHold)
{
    const AssetState left = typical();
    const QString image = CalculationMarks::recordImage(left);
    const QStringList fields = image.split(QLatin1Char(';'));
    ASSERT_EQ(fields.size(), RecordColumnCount);
    QStringList badNumber = fields;
    badNumber[2] = QStringLiteral("12,5");
    QStringList badDate = fields;
    badDate[6] = QStringLiteral("2021-12-31");
    QStringList badText = fields;
    badText[5] = QStringLiteral("N");
    for (const QString& record : {image + QStringLiteral(";~"), fields.mid(1).join(QLatin1Char(';')),
                                  badNumber.join(QLatin1Char(';')), badDate.join(QLatin1Char(';')),
                                  badText.join(QLatin1Char(';')), QString()}) {
        SCOPED_TRACE(record.toStdString());
        AssetState asset = left;
        asset.mark = CalculationMarks::make(stamp, left, left);
        asset.mark.record = record;
        AssetState settled;
        EXPECT_FALSE(CalculationMarks::settle(asset, stamp, &settled));
    }
    // A text that would break the image cannot be marked.
    AssetState odd = left;
    odd.totReint = QStringLiteral("a;b");
    EXPECT_FALSE(CalculationMarks::representable(odd));
    EXPECT_TRUE(CalculationMarks::representable(left));
}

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
