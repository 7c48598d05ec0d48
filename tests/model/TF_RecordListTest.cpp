#include "model/TF_RecordList.h"
#include "analysis/R4_Filter.h"
#include "analysis/R4_Means.h"
#include "model/R4_RecordListModel.h"
#include "model/TF_EditRecord.h"
#include "tests/model/RecordListFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QWheelEvent>
#include <memory>

namespace {

/// A project like a small study: two sites with tree subgroups, a reference chronology and
/// a sample, some records checked into the mean values.
class RecordListWindowTest : public RecordListTest {
protected:
    void SetUp() override {
        RecordListTest::SetUp();
        TGroup* north = AddGroup(QStringLiteral("North"));
        TGroup* tree = AddGroup(QStringLiteral("Tree 7"), north);
        TGroup* south = AddGroup(QStringLiteral("South"));
        for (int i = 0; i < 6; ++i) {
            TRecord* record = AddRecord(QStringLiteral("N%1").arg(i), i < 2 ? tree : north,
                                        1750 + 3 * i, 60 + i, i != 5);
            record->Species = QStringLiteral("QUSP");
            record->Location = QStringLiteral("North Lake");
            record->Header = {QStringLiteral("Site=North")};
        }
        for (int i = 0; i < 4; ++i) {
            AddRecord(QStringLiteral("S%1").arg(i), south, 1700 + 5 * i, 80, i != 3);
        }
        for (TGroup* group : {north, tree, south}) {
            group->HasMeanValue = true;
        }
        tree->Checked = true;
        RebuildAllMeans(*project, true, MeanOptionsFromSettings());
        project->Reference = south->MeanValue.get();
        project->Sample = project->RecordAt(5);
        project->ActiveGroup = north;
        for (const auto& record : project->Records) {
            UpdateStatistics(*record);
        }
    }

    QModelIndex Find(const TRecordListModel& model, const QString& keycode) {
        const TRecord* record = nullptr;
        for (const auto& each : project->Records) {
            if (each->Keycode == keycode) {
                record = each.get();
            }
        }
        return model.IndexOfRecord(record);
    }
};

TEST_F(RecordListWindowTest, TreeFollowsTheGroupAndRecordOrder) {
    TRecordListModel model;
    model.Rebuild(project, false);
    // North: its subgroup, four records, its mean value.
    const QModelIndex north = model.index(0, 0, {});
    EXPECT_EQ(model.data(north, Qt::DisplayRole).toString(), QStringLiteral("North [4]"));
    ASSERT_EQ(model.rowCount(north), 6);
    EXPECT_EQ(model.Kind(model.index(0, 0, north)), TRecordListModel::TKind::Group);
    EXPECT_EQ(model.Kind(model.index(5, 0, north)), TRecordListModel::TKind::MeanValue);
    EXPECT_EQ(model.parent(model.index(2, 0, north)), north);
    EXPECT_EQ(model.rowCount({}), 2);
    // 3 groups, 10 records, 3 mean values.
    EXPECT_EQ(model.NodeCount(), 16);

    model.Rebuild(project, true);
    EXPECT_EQ(model.NodeCount(), 6);
}

TEST_F(RecordListWindowTest, LabelsColoursAndHintsFollowTheSettings) {
    TRecordListModel model;
    model.Rebuild(project, false);
    const QModelIndex checked = Find(model, QStringLiteral("N2"));
    EXPECT_EQ(model.data(checked, Qt::DisplayRole).toString(), QStringLiteral("N2 [62] "));
    EXPECT_EQ(model.data(checked, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(checked, Qt::BackgroundRole).value<QColor>(), QColor(0xFE, 0xFC, 0xE2));
    // The hint: the header and statistics sections of the information window.
    const QString hint = model.data(checked, Qt::ToolTipRole).toString();
    EXPECT_TRUE(hint.contains(QStringLiteral("Location   North Lake\r\n"))) << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral("Start Year 1756\r\n"))) << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral("Mean value:           130.5"))) << hint.toStdString();
    EXPECT_EQ(model.data(checked.siblingAtColumn(TRecordListModel::ColumnEndYear), Qt::DisplayRole)
                  .toInt(),
              1756 + 61);

    const QModelIndex sample = Find(model, QStringLiteral("N5"));
    const auto sampleMark = [&model, &sample] {
        const QPixmap mark =
            model.data(sample.siblingAtColumn(TRecordListModel::ColumnRole), Qt::DecorationRole)
                .value<QPixmap>();
        return mark.toImage().pixelColor(3, 8);
    };
    EXPECT_EQ(sampleMark(), QColor(Qt::red));
    Settings().Colors[8] = 0x00FF00; // the sample's colour, green
    EXPECT_EQ(sampleMark(), QColor(Qt::green));
    EXPECT_NE(model.data(sample, Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));

    Settings().RecListDisplaySpecies = true;
    Settings().RecListDisplayEndYear = true;
    Settings().RecListDisplayLength = false;
    EXPECT_EQ(model.data(checked, Qt::DisplayRole).toString(),
              QStringLiteral("N2 QUSP [EY:1817] "));
    Settings().RecListDisplayColors = false;
    EXPECT_TRUE(model.data(checked, Qt::BackgroundRole).isNull());
    Settings().RecListDisplayRecordHint = false;
    EXPECT_TRUE(model.data(checked, Qt::ToolTipRole).isNull());
}

TEST_F(RecordListWindowTest, LockedGroupIsLabelledLikeItsMeanValue) {
    TGroup* south = project->GroupAt(2);
    south->Locked = true;
    TRecordListModel model;
    model.Rebuild(project, false);
    const QModelIndex index = model.IndexOfGroup(south);
    EXPECT_EQ(model.data(index, Qt::DisplayRole).toString(),
              south->MeanValue->Keycode + QStringLiteral("  [Rc:3] [90] "));
}

TEST_F(RecordListWindowTest, WindowShowsCaptionStatusAndScreenshot) {
    TF_RecordList window;
    window.resize(520, 640);
    window.Refresh();
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("15 Objects"));
    EXPECT_EQ(window.findChildren<QLabel*>().back()->text(),
              QStringLiteral("       North [4 records]"));
    EXPECT_EQ(project->CountSelectedRecords(), 0);

    window.Tree()->selectionModel()->select(window.ListModel()->IndexOfRecord(project->RecordAt(3)),
                                            QItemSelectionModel::Select |
                                                QItemSelectionModel::Rows);
    EXPECT_TRUE(project->RecordAt(3)->Selected);

    const QByteArray folder = qgetenv("ROVA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        window.Tree()->expandAll();
        window.grab().save(
            QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("recordlist.png")));
    }
}

} // namespace

namespace {

TEST_F(RecordListWindowTest, EditorWindowAppliesEditsAndCancelRestores) {
    TRecord* target = project->RecordAt(2);
    const QString before = Snapshot();
    TRecord& working = ScratchRecord();
    CopyRecord(target, &working);
    TF_EditRecord editor;
    QTimer::singleShot(0, &editor, [&editor, target] {
        auto* grid = editor.findChild<QTableView*>(QStringLiteral("Grid"));
        grid->model()->setData(grid->model()->index(0, ColumnValue), QStringLiteral("12,5"));
        EXPECT_EQ(target->Values[0], 12.5); // Auto applies at once
        editor.reject();
    });
    EXPECT_EQ(editor.Execute(&working, target, ModeEditRecord), ModeCancelled);
    EXPECT_EQ(Snapshot(), before);

    CopyRecord(target, &working);
    QTimer::singleShot(0, &editor, [&editor] {
        auto* grid = editor.findChild<QTableView*>(QStringLiteral("Grid"));
        grid->model()->setData(grid->model()->index(1, ColumnValue), QStringLiteral("7"));
        editor.accept();
    });
    EXPECT_EQ(editor.Execute(&working, target, ModeEditRecord), ModeEditRecord);
    EXPECT_EQ(target->Values[1], 7);
}

} // namespace

namespace {

TEST_F(RecordListWindowTest, FilterColumnSwitchesARecordsIndexFunctionOffAndOn) {
    TRecord* filtered = project->RecordAt(1);
    const std::vector<double> raw = filtered->RawValues.items();
    ASSERT_TRUE(ApplyChosenFilter(*filtered, {FilterShiftMean, 50, 0, false, QString()}, false));
    const std::vector<double> indexed = filtered->Values.items();
    ASSERT_NE(indexed, raw);
    TF_RecordList window;
    window.Refresh();
    const TRecordListModel& model = *window.ListModel();
    const QModelIndex cell =
        model.IndexOfRecord(filtered).siblingAtColumn(TRecordListModel::ColumnFilter);
    EXPECT_TRUE(model.flags(cell) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(model.data(cell, Qt::ToolTipRole).toString(),
              QStringLiteral("Applied index function:\r\n") + QString(31, QLatin1Char('-')) +
                  QStringLiteral("\r\nShift mean value"));

    // The view sets the check state as a click on the box does.
    const auto click = [&] {
        window.ListModel()->setData(window.ListModel()->IndexOfRecord(filtered).siblingAtColumn(
                                        TRecordListModel::ColumnFilter),
                                    Qt::Unchecked, Qt::CheckStateRole);
    };
    click();
    EXPECT_FALSE(filtered->Filter);
    EXPECT_EQ(filtered->Values.items(), raw);
    EXPECT_EQ(filtered->FilterSetting.FilterIndex, FilterShiftMean);
    EXPECT_TRUE(project->Modified);
    click();
    EXPECT_TRUE(filtered->Filter);
    EXPECT_EQ(filtered->Values.items(), indexed);

    // A record without an index function has no box to switch.
    const QModelIndex plain =
        model.IndexOfRecord(project->RecordAt(2)).siblingAtColumn(TRecordListModel::ColumnFilter);
    EXPECT_FALSE(model.flags(plain) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.data(plain, Qt::CheckStateRole).isValid());
}

} // namespace

namespace {

TEST_F(RecordListWindowTest, EditorWindowEditsOnlyThePropertiesValueColumn) {
    TRecord* target = project->RecordAt(2);
    TRecord& working = ScratchRecord();
    CopyRecord(target, &working);
    TF_EditRecord editor;
    editor.Start(&working, target, ModeEditRecord);
    auto* properties = editor.findChild<QTreeWidget*>();
    ASSERT_NE(properties, nullptr);
    QTreeWidgetItem* location = properties->topLevelItem(0)->child(1);
    ASSERT_NE(location, nullptr);
    // The editor the view would open on a cell of each column.
    const auto cellEditor = [properties, location](int column) {
        return std::unique_ptr<QWidget>(
            properties->itemDelegate()->createEditor(properties->viewport(), QStyleOptionViewItem(),
                                                     properties->indexFromItem(location, column)));
    };
    EXPECT_EQ(cellEditor(0), nullptr);
    EXPECT_NE(cellEditor(1), nullptr);
    editor.reject();
}

} // namespace

namespace {

void Key(QWidget* widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

TEST_F(RecordListWindowTest, EditorGridGoesHomeAndEndAndWheelsOneRowAtATime) {
    TRecord* target = project->RecordAt(2); // 62 rings
    TRecord& working = ScratchRecord();
    CopyRecord(target, &working);
    TF_EditRecord editor;
    editor.resize(400, 300);
    editor.Start(&working, target, ModeEditRecord);
    editor.findChild<QTabWidget*>()->setCurrentIndex(1);
    auto* grid = editor.findChild<QTableView*>(QStringLiteral("Grid"));
    ASSERT_NE(grid, nullptr);
    Key(grid, Qt::Key_End);
    EXPECT_EQ(grid->currentIndex().row(), 61);
    EXPECT_EQ(target->EditSelFirst, 61);
    Key(grid, Qt::Key_Home);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
    const QPoint at(20, 20);
    QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid->viewport(), &wheel);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 1);
    editor.reject();
}

TEST_F(RecordListWindowTest, EditorComesBackOntoTheScreen) {
    struct TCase {
        QPoint Before;
        QPoint After;
    };
    const TCase cases[] = {{{-40, 120}, {1, 120}},
                           {{30, 100000}, {30, 1}},
                           {{0, 0}, {1, 1}},
                           {{100, 200}, {100, 200}}};
    TRecord* target = project->RecordAt(2);
    TRecord& working = ScratchRecord();
    TF_EditRecord editor;
    for (const TCase& test : cases) {
        CopyRecord(target, &working);
        editor.move(test.Before);
        editor.Start(&working, target, ModeEditRecord);
        EXPECT_EQ(editor.pos(), test.After);
        editor.reject();
    }
}

} // namespace

namespace {

TEST_F(RecordListWindowTest, CheckedRowsAreFramedInTheirFrameColour) {
    const QColor frame(0xFF, 0xFD, 0xE3); // Windows colour 14941695
    TF_RecordList window;
    window.resize(520, 640);
    window.Refresh();
    window.show();
    window.Tree()->expandAll();
    const TRecordListModel& model = *window.ListModel();
    const QModelIndex checked = Find(model, QStringLiteral("N2"));
    EXPECT_EQ(model.data(checked, TRecordListModel::FrameRole).value<QColor>(), frame);
    EXPECT_FALSE(model.data(Find(model, QStringLiteral("N5")), TRecordListModel::FrameRole)
                     .isValid()); // the sample, unchecked
    const QRect row = window.Tree()->visualRect(checked);
    const QImage picture = window.Tree()->viewport()->grab().toImage();
    EXPECT_EQ(picture.pixelColor(row.center().x(), row.top()), frame);
    EXPECT_EQ(picture.pixelColor(row.center().x(), row.bottom()), frame);
}

} // namespace
