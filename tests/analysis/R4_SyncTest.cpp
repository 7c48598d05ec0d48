#include "analysis/R4_Sync.h"
#include "analysis/R4_Means.h"
#include "analysis/R4_SyncFixture.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

TEST_F(SyncTest, TruePositionRanksFirstAndIsApplied) {
    TRecord* sample = AddCopy(QStringLiteral("S1"), 120, 50, 1);
    sample->Checked = true;
    MakePair(sample);
    int moves = 0;
    TSynchronizer sync;
    sync.SampleMoved = [&](TRecord& moved) {
        EXPECT_EQ(&moved, sample);
        ++moves;
    };
    ASSERT_TRUE(sync.Scan(*project));
    ASSERT_FALSE(sync.Rows().empty());
    const TCandidateRow& best = sync.Rows().front();
    EXPECT_EQ(best.EndYear, ReferenceStart + 169);
    EXPECT_EQ(CandidateText(best, 1), QStringLiteral("1669"));
    EXPECT_GT(best.TBP, 10);
    // Applying the first row put the 50-ring sample's last ring into 1669.
    EXPECT_EQ(sample->Offset, 1620);
    EXPECT_EQ(sync.Origin(), 1620);
    EXPECT_EQ(moves, 1);
    EXPECT_TRUE(project->Modified);
    EXPECT_FALSE(sync.Running());
    EXPECT_FALSE(SyncScanRunning());
    // The group's mean value follows its moved member.
    ASSERT_TRUE(group->MeanValue);
    EXPECT_EQ(group->MeanValue->Offset, 1620);
    EXPECT_EQ(group->MeanValue->Length(), 50);

    // Another row moves the sample from its origin to that row's end year.
    ASSERT_TRUE(sync.SelectRow(*project, 1));
    EXPECT_EQ(sample->EndYear(), sync.Rows()[1].EndYear);
    EXPECT_EQ(sync.Origin(), sample->Offset);
    EXPECT_FALSE(sync.SelectRow(*project, static_cast<int>(sync.Rows().size())));
}

TEST_F(SyncTest, MovingTheSampleToAnEndYear) {
    TRecord* sample = AddCopy(QStringLiteral("S"), 0, 50, 19);
    EXPECT_FALSE(MoveSampleToEndYear(*project, 1650)); // no sample
    project->Sample = sample;
    EXPECT_TRUE(MoveSampleToEndYear(*project, 1650));
    EXPECT_EQ(sample->Offset, 1601);
    EXPECT_FALSE(MoveSampleToEndYear(*project, 1650)); // already there
    sample->Locked = true;
    EXPECT_FALSE(MoveSampleToEndYear(*project, 1700));
    EXPECT_EQ(sample->Offset, 1601);
    sample->Locked = false;
    sample->Checked = true;
    group->HasMeanValue = true; // switched off while the group had no checked member
    RebuildMeans(*project, group, true, MeanOptionsFromSettings());
    ASSERT_TRUE(group->MeanValue && group->HasMeanValue);
    project->Sample = group->MeanValue.get();
    EXPECT_FALSE(MoveSampleToEndYear(*project, 1800));
    EXPECT_EQ(group->MeanValue->Offset, 1601);
}

TEST_F(SyncTest, EndYearShownWithoutYearZeroMovesToInternalYear) {
    // The reference lies around the turn of the era; the sample's true last ring is year 0.
    reference->Offset = -150;
    TRecord* sample = AddCopy(QStringLiteral("S0"), 101, 50, 2);
    MakePair(sample);
    for (const bool useYearZero : {false, true}) {
        SCOPED_TRACE(useYearZero);
        Settings().UseYearZero = useYearZero;
        sample->Offset = 0;
        TSynchronizer sync;
        ASSERT_TRUE(sync.Scan(*project));
        ASSERT_FALSE(sync.Rows().empty());
        EXPECT_EQ(CandidateText(sync.Rows().front(), 1),
                  useYearZero ? QStringLiteral("0") : QStringLiteral("-1"));
        EXPECT_EQ(sample->EndYear(), 0);
        EXPECT_EQ(sample->Offset, -49);
    }
}

TEST_F(SyncTest, BatchModeReportsTheBestPositionAndMovesNothing) {
    TRecord* a = AddCopy(QStringLiteral("A"), 10, 60, 3);
    TRecord* b = AddCopy(QStringLiteral("B"), 200, 80, 4);
    TRecord* c = AddCopy(QStringLiteral("C"), 90, 45, 5);
    TRecord* previousSample = c;
    project->Sample = previousSample;
    project->Reference = nullptr;

    const std::vector<TSyncBest> results =
        SyncGroupBatch(*project, SyncGroupRecords(*project, group), reference);
    ASSERT_EQ(results.size(), 3u);
    const struct {
        TRecord* Record;
        int EndYear;
    } expected[] = {{a, ReferenceStart + 69}, {b, ReferenceStart + 279}, {c, ReferenceStart + 134}};
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(qPrintable(expected[i].Record->Keycode));
        EXPECT_EQ(results[i].Record, expected[i].Record);
        EXPECT_TRUE(results[i].Found);
        EXPECT_EQ(results[i].Best.EndYear, expected[i].EndYear);
        EXPECT_EQ(results[i].Record->Offset, 0);
    }
    EXPECT_EQ(project->Sample, previousSample);
    EXPECT_EQ(project->Reference, nullptr);
    EXPECT_FALSE(project->Modified);
}

TEST_F(SyncTest, NoScanStartsInsideARunningScan) {
    TRecord* sample = AddCopy(QStringLiteral("S"), 50, 40, 6);
    MakePair(sample);
    TSynchronizer outer;
    TSynchronizer other;
    int nestedAttempts = 0;
    outer.ProcessMessages = [&]() {
        EXPECT_TRUE(SyncScanRunning());
        EXPECT_TRUE(outer.Running());
        EXPECT_FALSE(outer.Scan(*project));
        EXPECT_FALSE(other.Scan(*project));
        EXPECT_FALSE(RunSyncGroup(*project, SyncGroupRecords(*project, group), reference,
                                  TAssistantThresholds(), TSyncGroupHooks()));
        // Rows cannot be applied while the scan runs.
        EXPECT_FALSE(outer.SelectRow(*project, 0));
        ++nestedAttempts;
    };
    ASSERT_TRUE(outer.Scan(*project));
    EXPECT_GE(nestedAttempts, 1);
    EXPECT_TRUE(other.Rows().empty());
    EXPECT_EQ(sample->EndYear(), ReferenceStart + 89);
    EXPECT_EQ(project->Sample, sample);
    EXPECT_FALSE(SyncScanRunning());
}

TEST_F(SyncTest, SampleReplacedDuringScanIsNotMovedAndTheNewOneIsScanned) {
    TRecord* first = AddCopy(QStringLiteral("FIRST"), 30, 50, 7);
    TRecord* second = AddCopy(QStringLiteral("SECOND"), 150, 50, 8);
    MakePair(first);
    TSynchronizer sync;
    bool replaced = false;
    sync.ProcessMessages = [&]() {
        if (!replaced) {
            replaced = true;
            project->Sample = second; // a window that ignored SyncScanRunning()
        }
    };
    ASSERT_TRUE(sync.Scan(*project));
    EXPECT_EQ(first->Offset, 0);
    EXPECT_EQ(second->EndYear(), ReferenceStart + 199);
    ASSERT_FALSE(sync.Rows().empty());
    EXPECT_EQ(sync.Rows().front().EndYear, ReferenceStart + 199);
}

TEST_F(SyncTest, SampleDeletedDuringScanLeavesNoRows) {
    TRecord* sample = AddCopy(QStringLiteral("GONE"), 30, 50, 9);
    MakePair(sample);
    TSynchronizer sync;
    sync.Mode = TSyncMode::RunAndClose;
    sync.ProcessMessages = [&]() {
        if (project->Sample) {
            sync.ObjectDestroyed(project->Sample);
            project->DeleteRecord(project->Sample);
        }
    };
    ASSERT_TRUE(sync.Scan(*project));
    EXPECT_TRUE(sync.Rows().empty());
    EXPECT_EQ(project->Sample, nullptr);
    EXPECT_FALSE(sync.SelectRow(*project, 0));
}

TEST_F(SyncTest, ProjectClosedDuringScanIsLeftAlone) {
    MakePair(AddCopy(QStringLiteral("S"), 30, 50, 18));
    TSynchronizer sync;
    sync.ProcessMessages = [&]() {
        if (project) {
            CloseProject(project);
            project = nullptr;
        }
    };
    TProject& scanned = *project;
    ASSERT_TRUE(sync.Scan(scanned));
    EXPECT_TRUE(sync.Rows().empty());
    EXPECT_FALSE(SyncScanRunning());
}

TEST_F(SyncTest, AbortStopsTheScanWithTheAbortedResult) {
    TRecord* sample = AddCopy(QStringLiteral("S"), 30, 50, 10);
    MakePair(sample);
    TSynchronizer sync;
    sync.Mode = TSyncMode::RunAndClose;
    sync.ProcessMessages = [&]() { sync.Abort(); };
    ASSERT_TRUE(sync.Scan(*project));
    EXPECT_TRUE(sync.Aborted());
    // The scan stopped before its first position: nothing found, the sample stays.
    EXPECT_TRUE(sync.Rows().empty());
    EXPECT_EQ(sample->Offset, 0);
    sync.ResetResult();
    EXPECT_FALSE(sync.Aborted());
}

TEST_F(SyncTest, ScanWithoutBothSeriesDoesNothing) {
    TRecord* sample = AddCopy(QStringLiteral("S"), 30, 50, 11);
    project->Sample = sample;
    TSynchronizer sync;
    EXPECT_FALSE(sync.Scan(*project));
    EXPECT_TRUE(sync.Rows().empty());
    EXPECT_EQ(sample->Offset, 0);
}

TEST_F(SyncTest, SortColumnsAndOrder) {
    const struct {
        int Before;
        int Column;
        int After;
    } cases[] = {{0, 2, 2}, {2, 2, -2}, {-2, 2, 2}, {2, 9, 9}, {-4, 1, 1}, {0, 3, 3}};
    for (const auto& c : cases) {
        SyncSortKey() = c.Before;
        ChooseSyncSortColumn(c.Column);
        EXPECT_EQ(SyncSortKey(), c.After) << c.Before << " " << c.Column;
    }

    MakePair(AddCopy(QStringLiteral("S"), 30, 50, 12));
    SyncSortKey() = 0;
    TSynchronizer sync;
    sync.Mode = TSyncMode::Batch;
    ASSERT_TRUE(sync.Scan(*project));
    ASSERT_GT(sync.Rows().size(), 2u);
    SyncSortKey() = -1; // end year, smallest first
    sync.SortRows();
    for (size_t i = 1; i < sync.Rows().size(); ++i) {
        EXPECT_LT(sync.Rows()[i - 1].EndYear, sync.Rows()[i].EndYear);
    }
}

TEST_F(SyncTest, CopyAndPrintTexts) {
    TRecord* sample = AddCopy(QStringLiteral("S1"), 120, 50, 13);
    MakePair(sample);
    TSynchronizer sync;
    sync.Mode = TSyncMode::Batch;
    ASSERT_TRUE(sync.Scan(*project));
    const QStringList copied = sync.CopyText(*project).split(QStringLiteral("\r\n"));
    ASSERT_EQ(copied.size(), static_cast<int>(sync.Rows().size()) + 4);
    EXPECT_EQ(copied[0], QStringLiteral("Reference: REF <-> Sample: S1"));
    EXPECT_EQ(copied[1], QString());
    EXPECT_EQ(copied[2], QStringLiteral("Date\tTBP\tTHO\tGL\t*\tGlSIG\tNumPTR\tDI1"));
    const QStringList first = copied[3].split(QLatin1Char('\t'));
    ASSERT_EQ(first.size(), 9);
    EXPECT_EQ(first[0], QStringLiteral("1669"));
    EXPECT_EQ(first[8], QString::number(sync.Rows().front().Overlap));

    const QStringList printed = sync.PrintLines(*project);
    EXPECT_EQ(printed[2], QStringLiteral("Date       TBP    THO     GL   *  GLSIG NumPTR    DI1"));
    EXPECT_TRUE(printed[3].startsWith(QStringLiteral("1669   ")));
    // Padding never cuts: a slot value shown as "1.13E+03" widens its field.
    const QString slot = CandidateText(sync.Rows().front(), 8);
    EXPECT_TRUE(printed[3].endsWith(slot)) << qPrintable(printed[3]);
    EXPECT_EQ(printed[3].size(), 6 * 7 + 4 + std::max<int>(7, slot.size()));
    EXPECT_EQ(SyncCaption(QStringLiteral("Synchronizing"), *project),
              QStringLiteral("Synchronizing [REF - S1]"));
}

TEST_F(SyncTest, GroupAssistantDatesAndChecksByThresholds) {
    TRecord* a = AddCopy(QStringLiteral("A"), 10, 60, 14);
    std::mt19937 random(99);
    std::uniform_real_distribution<double> width(40, 260);
    std::vector<double> unrelated;
    for (int i = 0; i < 60; ++i) {
        unrelated.push_back(std::nearbyint(width(random)));
    }
    TRecord* stranger = AddRecord(QStringLiteral("X"), 0, unrelated);
    TRecord* b = AddCopy(QStringLiteral("B"), 200, 80, 15);
    const std::vector<TRecord*> records = SyncGroupRecords(*project, group);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(DefaultSyncReference(records), reference);

    TAssistantThresholds thresholds;
    thresholds.SetCheckmarks = true;
    thresholds.UseDI = true; // only the slot test
    thresholds.TDI = 200;
    std::vector<QString> done;
    TSyncGroupHooks hooks;
    hooks.RecordDone = [&](int, const TRecord& record) { done.push_back(record.Keycode); };
    ASSERT_TRUE(RunSyncGroup(*project, records, reference, thresholds, hooks));
    EXPECT_EQ(done, (std::vector<QString>{QStringLiteral("A"), QStringLiteral("X"),
                                          QStringLiteral("B")}));
    EXPECT_EQ(a->EndYear(), ReferenceStart + 69);
    EXPECT_EQ(b->EndYear(), ReferenceStart + 279);
    EXPECT_TRUE(a->Checked);
    EXPECT_TRUE(b->Checked);
    EXPECT_FALSE(stranger->Checked);
    EXPECT_TRUE(reference->Checked);
    EXPECT_EQ(project->Sample, nullptr);
}

TEST_F(SyncTest, GroupAssistantAbortStopsAndClearsTheSample) {
    AddCopy(QStringLiteral("A"), 10, 60, 16);
    TRecord* b = AddCopy(QStringLiteral("B"), 200, 80, 17);
    TAssistantThresholds thresholds;
    thresholds.SetCheckmarks = true;
    TSyncGroupHooks hooks;
    hooks.Synchronise = [](TProject&) { return true; };
    EXPECT_FALSE(
        RunSyncGroup(*project, SyncGroupRecords(*project, group), reference, thresholds, hooks));
    EXPECT_EQ(b->Offset, 0);
    EXPECT_TRUE(reference->Checked);
    EXPECT_EQ(project->Sample, nullptr);
}

TEST(SyncReferenceTest, FirstOfTheLongestWins) {
    TRecord shortOne;
    TRecord longA;
    TRecord longB;
    shortOne.AppendRing(1, 1);
    for (TRecord* record : {&longA, &longB}) {
        record->AppendRing(1, 1);
        record->AppendRing(2, 2);
    }
    EXPECT_EQ(DefaultSyncReference({&shortOne, &longA, &longB}), &longA);
    EXPECT_EQ(DefaultSyncReference({}), nullptr);
}

} // namespace
