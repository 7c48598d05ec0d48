#include "analysis/R4_XDate.h"
#include "analysis/R4_SyncFixture.h"
#include "formats/R4_Sheet.h"
#include "language/R4_Text.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

QStringList Texts(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) {
        list << QString::fromUtf8(text);
    }
    return list;
}

/// The report's table rows below its header line, cut into cells.
std::vector<QStringList> ComparisonRows(const TXDateReport& report) {
    std::vector<QStringList> rows;
    bool belowHeader = false;
    for (const TXDateLine& line : report.Lines) {
        if (!line.Table) {
            continue;
        }
        if (belowHeader) {
            rows.push_back(line.Text.split(QLatin1Char('\t')).mid(0, line.Text.count(u'\t')));
        }
        belowHeader = belowHeader || line.Text.startsWith(QLatin1String("Sample\t"));
    }
    return rows;
}

class XDateTest : public SyncTest {
protected:
    TXDateReportOptions Options(TXDateFunction function, int best = 1) const {
        TCrossDatingSettings xdate;
        xdate.Algorithm = static_cast<int>(function);
        xdate.BestValueCount = best;
        xdate.WriteHeader = false;
        xdate.WriteRecordList = false;
        NormaliseItemLists(xdate, TSlotTest::DI1);
        TXDateReportOptions options = XDateReportOptions(xdate, TXDateThresholds());
        options.Created = QDateTime(QDate(2026, 12, 14), QTime(10, 30));
        return options;
    }
    static std::vector<const TRecord*> List(std::initializer_list<TRecord*> records) {
        return std::vector<const TRecord*>(records.begin(), records.end());
    }
};

TEST_F(XDateTest, BestMatchesPutEachSamplesTrueEndYearInItsFirstRow) {
    TRecord* s1 = AddCopy(QStringLiteral("S1"), 120, 50, 21);
    TRecord* s2 = AddCopy(QStringLiteral("S2"), 40, 80, 22);
    TRecord* s3 = AddCopy(QStringLiteral("S3"), 200, 60, 23);
    const TXDateReport report = BuildXDateReport(List({reference}), List({s1, s2, s3}),
                                                 Options(TXDateFunction::BestMatches, 3), {});

    ASSERT_FALSE(report.Aborted);
    EXPECT_EQ(report.Pairs, 3);
    const std::vector<QStringList> rows = ComparisonRows(report);
    ASSERT_EQ(rows.size(), 9u);
    // Sample, Reference, DateS, DateR, Ol, Gl, SL, TBP, THO.
    EXPECT_EQ(rows[0].mid(0, 4), Texts({"S1", "REF", "1669", "1799"}));
    EXPECT_EQ(rows[3].mid(0, 3), Texts({"S2", "REF", "1619"}));
    EXPECT_EQ(rows[6].mid(0, 3), Texts({"S3", "REF", "1759"}));
    EXPECT_EQ(rows[0][6], QStringLiteral("###"));
    // The scan never moved the samples.
    EXPECT_EQ(s1->Offset, 0);
    EXPECT_EQ(s2->Offset, 0);
    // An empty line follows each pair's rows.
    EXPECT_EQ(report.Lines.back().Text, QString());
    EXPECT_FALSE(report.Lines.back().Table);
}

TEST_F(XDateTest, CheckCurrentPositionsComparesEveryPairButARecordWithItself) {
    TRecord* s1 = AddCopy(QStringLiteral("S1"), 120, 50, 21);
    s1->SetOffset(1620); // its true place
    TRecord* s2 = AddCopy(QStringLiteral("S2"), 40, 80, 22);
    s2->SetOffset(1545); // five years late
    const TXDateReport report = BuildXDateReport(List({reference, s1}), List({s1, s2}),
                                                 Options(TXDateFunction::CheckPositions), {});

    const std::vector<QStringList> rows = ComparisonRows(report);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].mid(0, 3), Texts({"S1", "REF", "1669"}));
    EXPECT_EQ(rows[1].mid(0, 3), Texts({"S2", "REF", "1624"}));
    EXPECT_EQ(rows[2].mid(0, 2), Texts({"S2", "S1"}));
    TTTestResult t;
    CalcTTest(*s1, *reference, t);
    EXPECT_EQ(rows[0][7], QLocale().toString(t.TBP, 'G', 3));
    EXPECT_GT(rows[0][7].toDouble(), 10);
    EXPECT_LT(rows[1][7].toDouble(), 3);
}

TEST_F(XDateTest, ReportTextMatchesTheGoldenFile) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    TRecord* s1 = AddCopy(QStringLiteral("S1"), 120, 50, 21);
    TRecord* s2 = AddCopy(QStringLiteral("S2"), 40, 80, 22);
    s1->Location = QStringLiteral("Hall");
    s1->Species = QStringLiteral("QUSP");
    reference->Location = QStringLiteral("Region");
    TXDateReportOptions options = Options(TXDateFunction::BestMatches, 2);
    options.WriteHeader = true;
    options.WriteRecordList = true;
    options.Thresholds.Use = true;
    options.Thresholds.UseBP = true;
    options.Thresholds.UseGL = true;
    options.Thresholds.BP = 3;
    options.Thresholds.GL = 60;
    const TXDateReport report = BuildXDateReport(List({reference}), List({s1, s2}), options, {});
    QLocale::setDefault(previous);

    QFile golden(QStringLiteral(ROVA_TEST_DATA "/analysis/xdate-report.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QString actual = report.TextLines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (actual != QString::fromUtf8(golden.readAll())) {
        // The text as it came, to compare with the golden file by eye.
        QFile out(QDir::temp().filePath(QStringLiteral("xdate-report.actual.txt")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual.toUtf8());
        ADD_FAILURE() << "the report differs from the golden file; it is in "
                      << out.fileName().toStdString();
    }
}

TEST_F(XDateTest, ThresholdsCombineWithAndOrOr) {
    TXDateComparison row;
    row.Result.TTest.TBP = 4;
    row.Result.TTest.THO = 2;
    row.Result.Gleichlauf.Gleichlauf = 70;
    row.Result.Gleichlauf.PointerGleichlauf = 50;
    row.Result.Gleichlauf.Overlap = 60;
    row.Result.Slot = 10;
    enum Test { OL, BP, HO, GL, Sig, DI };
    struct TCase {
        const char* Name;
        bool Use;
        TXDateLogic Logic;
        std::vector<std::pair<Test, double>> Checked;
        bool Passes;
    };
    const TXDateLogic And = TXDateLogic::And;
    const TXDateLogic Or = TXDateLogic::Or;
    const TCase cases[] = {
        {"thresholds off", false, Or, {}, true},
        {"AND, nothing checked", true, And, {}, true},
        {"OR, nothing checked", true, Or, {}, false},
        {"AND, TBP below", true, And, {{BP, 3}}, true},
        {"AND, TBP equal", true, And, {{BP, 4}}, true},
        {"AND, TBP above", true, And, {{BP, 4.5}}, false},
        {"OR, TBP equal is not greater", true, Or, {{BP, 4}}, false},
        {"OR, TBP equal, GL below", true, Or, {{BP, 4}, {GL, 65}}, true},
        {"AND, THO fails", true, And, {{BP, 3}, {HO, 3}}, false},
        {"OR, both fail", true, Or, {{BP, 5}, {HO, 3}}, false},
        {"AND, overlap equal", true, And, {{OL, 60}}, true},
        {"AND, overlap above", true, And, {{OL, 61}}, false},
        {"AND, signature Gleichlauf equal", true, And, {{Sig, 50}}, true},
        {"OR, signature Gleichlauf equal", true, Or, {{Sig, 50}}, false},
        {"OR, slot below", true, Or, {{DI, 9.9}}, true},
        {"AND, slot above", true, And, {{DI, 10.1}}, false},
    };
    bool TXDateThresholds::*const use[] = {
        &TXDateThresholds::UseOverlap, &TXDateThresholds::UseBP,    &TXDateThresholds::UseHO,
        &TXDateThresholds::UseGL,      &TXDateThresholds::UseGlSig, &TXDateThresholds::UseSlot};
    double TXDateThresholds::*const limit[] = {&TXDateThresholds::Overlap, &TXDateThresholds::BP,
                                               &TXDateThresholds::HO,      &TXDateThresholds::GL,
                                               &TXDateThresholds::GlSig,   &TXDateThresholds::Slot};
    for (const TCase& c : cases) {
        TXDateThresholds thresholds;
        thresholds.Use = c.Use;
        thresholds.Logic = c.Logic;
        for (const auto& [test, value] : c.Checked) {
            thresholds.*use[test] = true;
            thresholds.*limit[test] = value;
        }
        EXPECT_EQ(PassesXDateThresholds(thresholds, row), c.Passes) << c.Name;
    }
}

TEST_F(XDateTest, RowsOfBestMatchesEqualTheSynchronisationWindowsBatchRows) {
    std::vector<TRecord*> samples = {AddCopy(QStringLiteral("S1"), 120, 50, 21),
                                     AddCopy(QStringLiteral("S2"), 0, 80, 22),
                                     AddCopy(QStringLiteral("S3"), 250, 50, 23)};
    std::mt19937 random(99);
    std::uniform_real_distribution<double> width(40, 260);
    std::vector<double> unrelated;
    for (int i = 0; i < 70; ++i) {
        unrelated.push_back(std::nearbyint(width(random)));
    }
    samples.push_back(AddRecord(QStringLiteral("U"), 1700, unrelated));
    samples.back()->UseValidRingsOnly = true;
    samples.back()->FirstValidRing = 5;
    samples.back()->LastValidRing = 60;
    Settings().SlotTest = static_cast<int>(TSlotTest::TCC);
    Settings().StatisticsUseThresholds = true;
    Settings().StatisticsThresholdUseOL = true;
    Settings().StatisticsThresholdOlap = 30;
    constexpr int Best = 10;
    for (int sortKey : {0, -4, 5, 9}) {
        SyncSortKey() = sortKey;
        TXDateRunOptions options;
        options.Function = TXDateFunction::BestMatches;
        options.BestCount = Best;
        options.Scan = ScanOptionsFromSettings();
        options.SortKey = sortKey;
        const TXDateSeries referenceSeries = XDateSeriesOf(*reference);
        TPreparedSeries preparedReference;
        preparedReference.Prepare(referenceSeries.ViewAt(referenceSeries.Offset),
                                  options.Scan.Compare);
        for (TRecord* sample : samples) {
            const TXDateSeries sampleSeries = XDateSeriesOf(*sample);
            TPreparedSeries preparedSample;
            preparedSample.Prepare(sampleSeries.ViewAt(sampleSeries.Offset), options.Scan.Compare);
            const std::vector<TXDateComparison> rows =
                ComparePairForReport({0, 0}, referenceSeries, sampleSeries, preparedReference,
                                     preparedSample, options, [] { return false; });

            // The window's way: the pair made the project's, a batch scan, each of the first
            // rows read back and the sample moved there.
            MakePair(sample);
            TSynchronizer batch;
            batch.Mode = TSyncMode::Batch;
            ASSERT_TRUE(batch.Scan(*project));
            const size_t expected = std::min<size_t>(Best, batch.Rows().size());
            ASSERT_EQ(rows.size(), expected) << sample->Keycode.toStdString() << " " << sortKey;
            const int origin = sample->Offset;
            for (size_t i = 0; i < expected; ++i) {
                const int endYear = InternalYear(CandidateText(batch.Rows()[i], 1).toInt());
                sample->SetOffset(endYear - sample->Length() + 1);
                TTTestResult t;
                TGleichlaufResult g;
                CalcTTest(*sample, *reference, t);
                CalcGleichlauf(*sample, *reference, g);
                const double slot = CalcSlotTest(*sample, *reference, t, g);
                EXPECT_EQ(rows[i].SampleEndYear, endYear);
                EXPECT_EQ(rows[i].Result.TTest.TBP, t.TBP);
                EXPECT_EQ(rows[i].Result.TTest.THO, t.THO);
                EXPECT_EQ(rows[i].Result.TTest.Overlap, t.Overlap);
                EXPECT_EQ(rows[i].Result.Gleichlauf.Gleichlauf, g.Gleichlauf);
                EXPECT_EQ(rows[i].Result.Gleichlauf.Significance, g.Significance);
                EXPECT_EQ(rows[i].Result.Gleichlauf.PointerGleichlauf, g.PointerGleichlauf);
                EXPECT_EQ(rows[i].Result.Slot, slot);
                sample->SetOffset(origin);
            }
        }
    }
}

TEST_F(XDateTest, AnAbortKeepsTheRowsOfThePairsDoneAndNothingMoves) {
    std::vector<const TRecord*> samples;
    // Enough pairs that the run outlasts a few of its progress steps.
    constexpr int Pairs = 300;
    for (int i = 0; i < Pairs; ++i) {
        samples.push_back(AddCopy(QStringLiteral("S%1").arg(i), i % 240, 60, 100 + i));
    }
    const TXDateReportOptions options = Options(TXDateFunction::BestMatches, 2);
    const TXDateReport full = BuildXDateReport(List({reference}), samples, options, {});
    ASSERT_EQ(full.Pairs, Pairs);

    TXDateHooks hooks;
    int delivered = 0;
    hooks.Progress = [&delivered](int done, int) { delivered = done; };
    hooks.Cancelled = [&delivered] { return delivered >= 1; };
    const TXDateReport aborted = BuildXDateReport(List({reference}), samples, options, hooks);

    EXPECT_TRUE(aborted.Aborted);
    EXPECT_GE(aborted.Pairs, 1);
    EXPECT_LT(aborted.Pairs, Pairs);
    EXPECT_EQ(aborted.Lines.back().Text, LoadText(35543));
    const size_t kept = aborted.Lines.size() - 1;
    for (size_t i = 0; i < kept; ++i) {
        EXPECT_EQ(aborted.Lines[i].Text, full.Lines[i].Text) << i;
    }
    for (const TRecord* sample : samples) {
        EXPECT_EQ(sample->Offset, 0);
    }
}

TEST_F(XDateTest, YearsBeforeYearOneAreShownWithoutAYearZero) {
    reference->SetOffset(-200); // years -200 .. 99 on the internal axis
    TRecord* sample = AddCopy(QStringLiteral("S1"), 101, 50, 21); // true offset -99
    const TXDateReport report = BuildXDateReport(List({reference}), List({sample}),
                                                 Options(TXDateFunction::BestMatches), {});
    const std::vector<QStringList> rows = ComparisonRows(report);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], QStringLiteral("-51")); // internal end year -50
    Settings().UseYearZero = true;
    EXPECT_EQ(ComparisonRows(BuildXDateReport(List({reference}), List({sample}),
                                              Options(TXDateFunction::BestMatches), {}))[0][2],
              QStringLiteral("-50"));
}

TEST_F(XDateTest, ItemListsKeepKnownItemsOnceAndOfferEveryItem) {
    TCrossDatingSettings empty;
    NormaliseItemLists(empty, TSlotTest::CC);
    std::vector<int> selected;
    for (const TCrossDatingItem& item : empty.SelectedItems) {
        selected.push_back(item.Id);
    }
    EXPECT_EQ(selected, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 9}));
    ASSERT_EQ(empty.AvailableItems.size(), 2u);
    EXPECT_EQ(empty.AvailableItems[1].Caption, QStringLiteral("Corr. Coeff."));
    EXPECT_EQ(empty.SelectedRingInfos.size(), 6u);
    EXPECT_EQ(empty.AvailableRingInfos.size(), 7u);

    TCrossDatingSettings stored;
    stored.SelectedItems = {{QStringLiteral("old text"), 9}, {QString(), 42}, {QString(), 9}};
    stored.AvailableItems = {{QString(), 0}};
    NormaliseItemLists(stored, TSlotTest::DI1);
    ASSERT_EQ(stored.SelectedItems.size(), 1u);
    EXPECT_EQ(stored.SelectedItems[0], (TCrossDatingItem{QStringLiteral("TTest HO"), 9}));
    EXPECT_EQ(stored.AvailableItems.size(), 10u) << "the unlisted items come back as available";
    EXPECT_EQ(stored.AvailableItems[0].Id, 0);
}

TEST_F(XDateTest, TableLinesFillCellsWithNumbersAndTexts) {
    TXDateReport report;
    report.Lines = {{QStringLiteral("Header text"), false},
                    {QString(), false},
                    {QStringLiteral("S1\t1669\t65.4\t ##\tn/c\t\t1.23E+03\t"), true}};
    TSheet sheet;
    report.FillSheet(sheet);
    EXPECT_EQ(sheet.RowCount(), 3);
    EXPECT_EQ(sheet.Text(1, 1), QStringLiteral("Header text"));
    EXPECT_TRUE(sheet.IsEmpty(2, 1));
    EXPECT_EQ(sheet.Text(3, 1), QStringLiteral("S1"));
    EXPECT_TRUE(sheet.IsNumber(3, 2));
    EXPECT_EQ(sheet.Number(3, 2), 1669);
    EXPECT_EQ(sheet.Number(3, 3), 65.4);
    EXPECT_EQ(sheet.Text(3, 4), QStringLiteral(" ##"));
    EXPECT_EQ(sheet.Text(3, 5), QStringLiteral("n/c"));
    EXPECT_TRUE(sheet.IsEmpty(3, 6));
    EXPECT_EQ(sheet.Number(3, 7), 1230);
    EXPECT_EQ(sheet.ColumnCount(), 7) << "nothing after the last tab";
}

TEST_F(XDateTest, ItemValuesFollowTheirFormats) {
    TRecord* record = AddRecord(QStringLiteral("K1"), 1801, {100, 200, 300});
    record->SapWood = 12;
    record->Pith = true;
    const QStringList expected =
        Texts({"12", "Pith present", "100.000", "300.000", "200.000", "81.650", "0.533"});
    for (int id = 6; id <= 12; ++id) {
        EXPECT_EQ(RecordInfoValue(id, *record), expected[id - 6]) << id;
    }
    EXPECT_EQ(RecordInfoValue(5, *record), QStringLiteral("1803"));

    const std::vector<TXDateSeries> series = {XDateSeriesOf(*record)};
    TXDateComparison row;
    const std::pair<double, const char*> statistics[] = {
        {65.4321, "65.4"}, {5.0, "5"}, {123.456, "123"}, {1234.5, "1.23E+03"}, {-0.0, "0"}};
    for (const auto& [value, text] : statistics) {
        row.Result.TTest.TBP = value;
        EXPECT_EQ(ReportItemValue(8, row, series, series), QString::fromLatin1(text)) << value;
    }
    EXPECT_EQ(ReportItemValue(7, row, series, series), QStringLiteral("n/c"));
}

} // namespace
