#include "formats/R4_Import.h"
#include "model/ProjectFixtures.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"

#include <gtest/gtest.h>

namespace {

/// Answers the duplicate question from a list and remembers what was asked.
class TScriptedAnswers : public TImportQuestions {
public:
    explicit TScriptedAnswers(std::vector<TDuplicateAnswer> answers) : Answers(answers) {}
    TDuplicateAnswer AskDuplicate(const QString& keycode) override {
        Asked.append(keycode);
        return Answers.at(static_cast<size_t>(Asked.size() - 1));
    }
    std::vector<TDuplicateAnswer> Answers;
    QStringList Asked;
};

std::unique_ptr<TRecord> Record(const QString& keycode) {
    auto record = std::make_unique<TRecord>();
    record->Keycode = keycode;
    record->AppendRing(100, 100);
    return record;
}

class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        project = NewProject();
        project->AddRecord(Record(QStringLiteral("A")))->Owner = project->ActiveGroup;
    }
    void TearDown() override { CloseProject(project); }
    QStringList Keycodes() const { return RecordKeycodes(*project); }
    TProject* project = nullptr;
};

TEST_F(ImportTest, DuplicateAnswers) {
    struct TCase {
        TDuplicateAnswer Answer;
        const char* Keycodes;
        int Added;
    };
    const TCase cases[] = {
        {TDuplicateAnswer::LoadAnyway, "A B A C", 3},
        {TDuplicateAnswer::Skip, "A B C", 2},
        {TDuplicateAnswer::Cancel, "A B", 1},
    };
    for (const TCase& one : cases) {
        TearDown();
        SetUp();
        TScriptedAnswers answers({one.Answer});
        TRecordImport import(*project, answers);
        import.Add(Record(QStringLiteral("B")));
        const bool goesOn = import.Add(Record(QStringLiteral("A")));
        EXPECT_EQ(goesOn, one.Answer != TDuplicateAnswer::Cancel);
        import.Add(Record(QStringLiteral("C")));
        EXPECT_EQ(import.Finish(), one.Added);
        EXPECT_EQ(Keycodes().join(QLatin1Char(' ')), QLatin1String(one.Keycodes));
        EXPECT_EQ(answers.Asked, QStringList({QStringLiteral("A")}));
        EXPECT_TRUE(project->Modified);
        for (const auto& record : project->Records) {
            EXPECT_EQ(record->Owner, project->ActiveGroup);
        }
    }
}

TEST_F(ImportTest, KeycodeComparisonIsExact) {
    TScriptedAnswers answers({});
    TRecordImport import(*project, answers);
    EXPECT_TRUE(import.Add(Record(QStringLiteral("a"))));
    EXPECT_TRUE(answers.Asked.isEmpty());
}

TEST_F(ImportTest, TargetMustBeNeitherFixedNorLocked) {
    EXPECT_EQ(CheckImportTarget(*project), TImportRefusal::None);
    project->ActiveGroup->Locked = true;
    EXPECT_EQ(CheckImportTarget(*project), TImportRefusal::GroupLocked);
    project->ActiveGroup->Fixed = true;
    EXPECT_EQ(CheckImportTarget(*project), TImportRefusal::GroupFixed);
    EXPECT_TRUE(ImportRefusalText(TImportRefusal::GroupFixed).contains(QLatin1String("\r\n")));
    project->ActiveGroup = nullptr;
    EXPECT_EQ(CheckImportTarget(*project), TImportRefusal::NoActiveGroup);
}

TEST_F(ImportTest, NewGroupForImportedRecords) {
    TGroup* active = project->ActiveGroup;
    active->Name = QStringLiteral("site");
    TGroup* group = AddImportGroup(*project, QStringLiteral("site"), active);
    EXPECT_NE(group->Name, QLatin1String("site"));
    EXPECT_EQ(group->Parent, active);
    EXPECT_FALSE(group->IsChrono);
    EXPECT_EQ(project->ActiveGroup, active);
    TFixedImportAnswers answers(TDuplicateAnswer::Skip);
    TRecordImport import(*project, answers, group);
    import.Add(Record(QStringLiteral("N")));
    EXPECT_EQ(project->Records.back()->Owner, group);
    ASSERT_EQ(import.TouchedRootGroups().size(), 1u);
    EXPECT_EQ(import.TouchedRootGroups()[0], active);
}

TEST_F(ImportTest, FinishRebuildsTheMeanValueOfTheTargetTree) {
    TGroup* group = project->ActiveGroup;
    group->HasMeanValue = true;
    project->Records.front()->Checked = true;
    TFixedImportAnswers answers(TDuplicateAnswer::LoadAnyway);
    TRecordImport import(*project, answers);
    auto record = Record(QStringLiteral("B"));
    record->Checked = true;
    record->Values.Set(0, 300);
    import.Add(std::move(record));
    import.Finish();
    ASSERT_EQ(group->MeanValue->Length(), 1);
    EXPECT_EQ(group->MeanValue->Values[0], 200);
}

} // namespace
