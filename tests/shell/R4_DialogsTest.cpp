#include "platform/R4_Dialogs.h"
#include "shell/TF_Progress.h"
#include "shell/TF_YesNoDa.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Dialogs, ShortenPathKeepsFileNameAndLimit) {
    const QString path = QStringLiteral("C:\\data\\sites\\oak\\A1.rwl");
    ASSERT_EQ(path.size(), 24);
    EXPECT_EQ(ShortenPath(path, 14), QStringLiteral("C:\\data\\...A1.rwl"));
    EXPECT_EQ(ShortenPath(path, 24), path);
    EXPECT_EQ(ShortenPath(path, 40), path);
    EXPECT_EQ(ShortenPath(QStringLiteral("/home/u/dendro/oak/A1.rwl"), 10),
              QStringLiteral("/hom...A1.rwl"));
    // A bare name longer than the limit: the folder goes, never the whole path.
    const QString longName = QStringLiteral("a_species_list_with_a_very_long_file_name.xml");
    ASSERT_GT(longName.size(), 40);
    EXPECT_EQ(ShortenPath(QStringLiteral("/home/u/ROVA4/Species/") + longName, 40),
              QStringLiteral("...") + longName);
}

TEST(Dialogs, PadTextPutsBlanksOnTheChosenSide) {
    EXPECT_EQ(PadText(QStringLiteral("12"), 5, true), QStringLiteral("   12"));
    EXPECT_EQ(PadText(QStringLiteral("12"), 5, false), QStringLiteral("12   "));
    EXPECT_EQ(PadText(QStringLiteral("123456"), 5, true), QStringLiteral("123456"));
}

TEST(Dialogs, ThreeButtonBoxOfAShortMessageIs250WideWithButtonsInItsThirds) {
    const QSize button(75, 25);
    const TQuestionLayout layout = QuestionBoxLayout(2, QSize(30, 13), button);
    EXPECT_EQ(layout.Window, QSize(250, 133));
    const int third = 250 / 3;
    for (const auto& [left, index] : {std::pair{layout.Yes.x(), 0}, std::pair{layout.No.x(), 1},
                                      std::pair{layout.Abort.x(), 2}}) {
        EXPECT_EQ(left + button.width() / 2, index * third + third / 2 - 2) << index;
    }
    EXPECT_EQ(layout.Yes.y(), 13 + 60);
}

TEST(Dialogs, CheckBoxBoxGrowsWithTheMessage) {
    const TQuestionLayout layout = QuestionBoxLayout(1, QSize(400, 30), QSize(75, 25));
    EXPECT_EQ(layout.Window, QSize(500, 155));
    EXPECT_EQ(layout.Yes, QPoint(250 - 75 - 20, 70));
    EXPECT_EQ(layout.No, QPoint(270, 70));
    EXPECT_EQ(layout.CheckBox.y(), 70 + 25 + 10);
}

namespace {

/// Runs action on the modal box once it is shown.
void WhenShown(TF_YesNoDa& box, std::function<void()> action) {
    QTimer::singleShot(0, &box, [&box, action] {
        if (box.isVisible()) {
            action();
        }
    });
}

} // namespace

TEST(Dialogs, EscAnswersTheCancelButtonOfEachMode) {
    TF_YesNoDa box;
    WhenShown(box, [&box] { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(box.AskThreeWay(
                  QStringLiteral("Exists"),
                  {QStringLiteral("Append"), QStringLiteral("Overwrite"), QStringLiteral("Cancel")},
                  {true, true, true}),
              TAnswer::Abort);
    EXPECT_TRUE(box.B_Abort->isVisibleTo(&box));
    EXPECT_FALSE(box.CB_DA->isVisibleTo(&box));

    // After a three-button question the check box is back, and its state is returned.
    WhenShown(box, [&box] {
        box.CB_DA->click();
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    const TCheckedAnswer answer =
        box.AskWithCheckBox(QStringLiteral("Add oak to the species list?"), QStringLiteral("&Yes"),
                            QStringLiteral("&No"), QStringLiteral("Ask again"), true);
    EXPECT_EQ(answer.Answer, TAnswer::No);
    EXPECT_FALSE(answer.Checked);
    EXPECT_TRUE(box.CB_DA->isVisibleTo(&box));
    EXPECT_FALSE(box.B_Abort->isVisibleTo(&box));
}

TEST(Dialogs, ThreeWayButtonsAnswerInOrderAndFollowTheirEnabledFlags) {
    TF_YesNoDa box;
    WhenShown(box, [&box] {
        EXPECT_FALSE(box.B_No->isEnabled());
        box.B_Yes->click();
    });
    EXPECT_EQ(box.AskThreeWay(QStringLiteral("?"),
                              {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                              {true, false, true}),
              TAnswer::Yes);
    EXPECT_EQ(box.B_Yes->text(), QStringLiteral("A"));
}

TEST(Dialogs, ProgressAbortFlagIsClearedWhenTheWindowIsShownAgain) {
    TF_Progress progress;
    progress.Begin(QStringLiteral("Loading"), 10);
    progress.B_Abort->click();
    EXPECT_TRUE(progress.Aborted());
    progress.End();
    progress.Begin(QStringLiteral("Saving"), 10);
    EXPECT_FALSE(progress.Aborted());
    for (int step = 0; step < 12; ++step) {
        progress.Step();
    }
    EXPECT_EQ(progress.PB->value(), 10);
    progress.End();
}

TEST(Dialogs, ScriptedServiceAnswersFromItsListThenNo) {
    TScriptedDialogs scripted(ParseAnswers(QStringLiteral("yes, cancel,bogus,abort")));
    SetDialogService(&scripted);
    EXPECT_EQ(AskYesNo(QStringLiteral("q1")), TAnswer::Yes);
    EXPECT_EQ(AskYesNoCancel(QStringLiteral("q2")), TAnswer::Cancel);
    EXPECT_EQ(AskThreeWay(QStringLiteral("q3"), QStringLiteral("a"), QStringLiteral("b"),
                          QStringLiteral("c")),
              TAnswer::Abort);
    EXPECT_EQ(AskYesNoCancel(QStringLiteral("q4")), TAnswer::No);
    ShowMessage(QStringLiteral("done"));
    SetDialogService(nullptr);
    EXPECT_EQ(scripted.Log,
              (QStringList{QStringLiteral("q1 => yes"), QStringLiteral("q2 => cancel"),
                           QStringLiteral("q3 => abort"), QStringLiteral("q4 => no"),
                           QStringLiteral("done")}));
}
