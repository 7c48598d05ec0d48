#include "analysis/R4_Select.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <gtest/gtest.h>

namespace {

TEST(ContainsText, ComparesTheLettersAToZWithoutCaseAndNothingInAnEmptyText) {
    const struct {
        const char* Text;
        const char* Part;
        bool Contained;
    } cases[] = {
        {"xAB1", "ab", true},
        {"ab", "AB", true},
        {"ab", "ab", true},
        {"\xC3\xA4", "\xC3\x84", false},
        {"a\xC3\x84", "\xC3\x84", true},
        {"abc", "", false},
        {"", "a", false},
        {"a-b", "A_B", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ContainsText(QString::fromUtf8(c.Text), QString::fromUtf8(c.Part)), c.Contained)
            << c.Text << " / " << c.Part;
    }
}

/// Two top-level groups, the first with a subgroup, the second with a mean value:
///   Oaks: xAB1 (100 rings), ab (99);  Sub: DEEP (100);  Pines: CD (101) and its mean value.
/// The records are in the project in the order the result tree shows them.
class SelectProject : public ::testing::Test {
protected:
    SelectProject() {
        Oaks = AddGroup(QStringLiteral("Oaks"), nullptr);
        Pines = AddGroup(QStringLiteral("Pines"), nullptr);
        Sub = AddGroup(QStringLiteral("Sub"), Oaks);
        Pines->HasMeanValue = true;
        Pines->MeanValue = std::make_unique<TRecord>();
        Pines->MeanValue->IsMeanValue = true;
        Pines->MeanValue->Owner = Pines;
        Pines->MeanValue->Keycode = QStringLiteral("MEAN");
        AddRecord(QStringLiteral("xAB1"), Oaks, 100, QStringLiteral("Quercus"),
                  {QStringLiteral("Site=North"), QStringLiteral("Note=dry")});
        AddRecord(QStringLiteral("ab"), Oaks, 99, QStringLiteral("Quercus robur"), {});
        AddRecord(QStringLiteral("DEEP"), Sub, 100, QStringLiteral("Quercus"), {});
        AddRecord(QStringLiteral("CD"), Pines, 101, QStringLiteral("Pinus"), {});
    }
    TGroup* AddGroup(const QString& name, TGroup* parent) {
        auto group = std::make_unique<TGroup>();
        group->Name = name;
        group->Parent = parent;
        return Project.AddGroup(std::move(group));
    }
    void AddRecord(const QString& keycode, TGroup* owner, int rings, const QString& species,
                   const QStringList& header) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = keycode;
        record->Owner = owner;
        record->Species = species;
        record->Location = owner->Name;
        record->Header = header;
        for (int i = 0; i < rings; ++i) {
            record->AppendRing(100, 100);
        }
        Project.AddRecord(std::move(record));
    }
    QStringList SelectedKeycodes() const {
        QStringList keycodes;
        for (const auto& record : Project.Records) {
            if (record->Selected) {
                keycodes.append(record->Keycode);
            }
        }
        if (Pines->MeanValue->Selected) {
            keycodes.append(Pines->MeanValue->Keycode);
        }
        return keycodes;
    }
    /// The keycodes ticked in the result tree, in tree order.
    static QStringList TickedKeycodes(const TSelectTreeModel& tree,
                                      const QModelIndex& parent = {}) {
        QStringList keycodes;
        for (int row = 0; row < tree.rowCount(parent); ++row) {
            const QModelIndex index = tree.index(row, 0, parent);
            if (tree.data(index, Qt::CheckStateRole) == Qt::Checked) {
                keycodes.append(static_cast<TRecord*>(tree.ObjectAt(index))->Keycode);
            }
            keycodes += TickedKeycodes(tree, index);
        }
        return keycodes;
    }

    TProject Project;
    TGroup* Oaks;
    TGroup* Pines;
    TGroup* Sub;
};

TEST_F(SelectProject, ConditionsSelectTheMatchingRecordsAndTheResultTreeTicksExactlyThem) {
    TSelectConditions keycode;
    keycode.UseKeycode = true;
    keycode.Keycode = QStringLiteral("ab");
    TSelectConditions shorter;
    shorter.UseLength = shorter.Shorter = true;
    shorter.LengthLimit = 100;
    TSelectConditions longer = shorter;
    longer.Shorter = false;
    longer.Longer = true;
    TSelectConditions lengthWithoutBox;
    lengthWithoutBox.UseLength = true;
    TSelectConditions added = longer;
    added.UseSpecies = true;
    added.Species = QStringLiteral("QUERCUS");
    TSelectConditions emptyText;
    emptyText.UseLocation = true;
    TSelectConditions header;
    header.UseHeader = true;
    header.Header = QStringLiteral("north\r\nnote");
    const struct {
        const char* Name;
        TSelectConditions Conditions;
        QStringList Selected;
    } cases[] = {
        {"keycode ab", keycode, {QStringLiteral("xAB1"), QStringLiteral("ab")}},
        {"shorter than 100",
         shorter,
         {QStringLiteral("xAB1"), QStringLiteral("ab"), QStringLiteral("DEEP")}},
        {"longer than 100",
         longer,
         {QStringLiteral("xAB1"), QStringLiteral("DEEP"), QStringLiteral("CD")}},
        {"length without a box",
         lengthWithoutBox,
         {QStringLiteral("xAB1"), QStringLiteral("ab"), QStringLiteral("DEEP"),
          QStringLiteral("CD")}},
        {"longer and species", added, {QStringLiteral("xAB1"), QStringLiteral("DEEP")}},
        {"empty location text", emptyText, {}},
        {"header lines joined", header, {QStringLiteral("xAB1")}},
    };
    for (const auto& c : cases) {
        SelectGroups(Project, TGroupChoice::All, {});
        SelectRecords(Project, TRecordChoice::ByConditions);
        SelectByConditions(Project, c.Conditions);
        EXPECT_EQ(SelectedKeycodes(), c.Selected) << c.Name;
        TSelectTreeModel tree;
        tree.Rebuild(&Project, true);
        EXPECT_EQ(TickedKeycodes(tree), c.Selected) << c.Name;
    }
}

TEST_F(SelectProject, MeanValuesOnlySelectsEveryMeanValueAndNoRecord) {
    Project.Records.front()->Selected = true;
    SelectGroups(Project, TGroupChoice::Ticked, {Oaks});
    SelectRecords(Project, TRecordChoice::MeanValuesOnly);
    EXPECT_EQ(SelectedKeycodes(), QStringList{QStringLiteral("MEAN")});
    EXPECT_TRUE(Oaks->Selected);
    EXPECT_FALSE(Pines->Selected);
}

TEST_F(SelectProject, ConditionsLeaveTheRecordsOfUntickedGroupsAsTheyWere) {
    for (const auto& record : Project.Records) {
        record->Selected =
            record->Keycode == QStringLiteral("CD") || record->Keycode == QStringLiteral("xAB1");
    }
    SelectGroups(Project, TGroupChoice::Ticked, {Oaks, Sub});
    TSelectConditions keycode;
    keycode.UseKeycode = true;
    keycode.Keycode = QStringLiteral("e");
    SelectByConditions(Project, keycode);
    EXPECT_EQ(SelectedKeycodes(), (QStringList{QStringLiteral("DEEP"), QStringLiteral("CD")}));

    SelectRecords(Project, TRecordChoice::All);
    EXPECT_EQ(SelectedKeycodes(),
              (QStringList{QStringLiteral("xAB1"), QStringLiteral("ab"), QStringLiteral("DEEP")}));
}

TEST_F(SelectProject, PickRecordsSelectsEveryGroupAndKeepsTheRecordsFlags) {
    Project.Records[3]->Selected = true;
    SelectGroups(Project, TGroupChoice::PickRecords, {});
    TSelectTreeModel tree;
    tree.Rebuild(&Project, true);
    tree.ApplyTicks();
    EXPECT_TRUE(Oaks->Selected && Pines->Selected && Sub->Selected);
    EXPECT_EQ(SelectedKeycodes(), QStringList{QStringLiteral("CD")});
}

TEST_F(SelectProject, TheResultTreeNestsAsTheRecordListAndWritesItsTicksBack) {
    Settings().RecListDisplayKeycode = true;
    Settings().RecListDisplayLength = true;
    Settings().RecListDisplayLocation = false;
    Settings().RecListDisplaySpecies = false;
    Settings().RecListDisplaySapwood = false;
    Settings().RecListDisplayEndYear = false;
    Pines->Locked = true;
    TSelectTreeModel tree;
    tree.Rebuild(&Project, true);
    ASSERT_EQ(tree.rowCount({}), 2);
    const QModelIndex oaks = tree.index(0, 0, {});
    const QModelIndex pines = tree.index(1, 0, {});
    EXPECT_EQ(tree.data(oaks, Qt::DisplayRole), QStringLiteral("Oaks [2]"));
    EXPECT_EQ(tree.data(oaks, Qt::CheckStateRole), QVariant());
    // Records first, then the subgroup.
    ASSERT_EQ(tree.rowCount(oaks), 3);
    EXPECT_EQ(tree.data(tree.index(0, 0, oaks), Qt::DisplayRole), QStringLiteral("xAB1 [100] "));
    EXPECT_EQ(tree.Kind(tree.index(2, 0, oaks)), TSelectTreeModel::TKind::Group);
    EXPECT_EQ(tree.data(tree.index(0, 0, tree.index(2, 0, oaks)), Qt::DisplayRole),
              QStringLiteral("DEEP [100] "));
    // The mean value follows the records; its label has no member count.
    ASSERT_EQ(tree.rowCount(pines), 2);
    const QModelIndex mean = tree.index(1, 0, pines);
    EXPECT_EQ(tree.Kind(mean), TSelectTreeModel::TKind::MeanValue);
    EXPECT_EQ(tree.data(mean, Qt::DisplayRole), QStringLiteral("MEAN [0] "));

    EXPECT_TRUE(tree.setData(mean, Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(tree.setData(oaks, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(tree.setData(tree.index(1, 0, oaks), Qt::Checked, Qt::CheckStateRole));
    tree.ApplyTicks();
    EXPECT_EQ(SelectedKeycodes(), (QStringList{QStringLiteral("ab"), QStringLiteral("MEAN")}));
    EXPECT_FALSE(Oaks->Selected);
}

TEST_F(SelectProject, TheGroupTreeHoldsOnlyGroupsEachWithItsOwnTick) {
    Oaks->Selected = true;
    TSelectTreeModel tree;
    tree.Rebuild(&Project, false);
    EXPECT_EQ(tree.NodeCount(), 3);
    const QModelIndex oaks = tree.index(0, 0, {});
    EXPECT_EQ(tree.data(oaks, Qt::CheckStateRole), Qt::Unchecked);
    const QModelIndex sub = tree.index(0, 0, oaks);
    EXPECT_TRUE(tree.setData(sub, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(tree.TickedGroups(), std::vector<const TGroup*>{Sub});
    EXPECT_EQ(tree.data(oaks, Qt::CheckStateRole), Qt::Unchecked);
}

} // namespace
