#include "model/R4_RecordEditor.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

/// Answers from a list like the scripted service and remembers which of the three buttons
/// were enabled.
class TRecordingDialogs : public TScriptedDialogs {
public:
    using TScriptedDialogs::TScriptedDialogs;
    TAnswer AskThreeWay(const QString& message, const std::array<QString, 3>& captions,
                        const std::array<bool, 3>& enabled) override {
        Enabled = enabled;
        return TScriptedDialogs::AskThreeWay(message, captions, enabled);
    }
    std::array<bool, 3> Enabled{};
};

/// Everything of a record that a saved project holds.
QString RecordText(const TRecord& record) {
    QString text = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                       .arg(record.Keycode, record.Location, record.Species, record.Waldkante)
                       .arg(record.Pith)
                       .arg(record.SapWood)
                       .arg(record.Offset)
                       .arg(record.Quality)
                       .arg(record.Header.join(QLatin1Char(';')));
    for (int i = 0; i < record.Length(); ++i) {
        text += QStringLiteral("\n%1 %2 %3 %4 %5 %6 %7")
                    .arg(record.Values[i], 0, 'g', 17)
                    .arg(record.RawValues[i], 0, 'g', 17)
                    .arg(record.Ratios[i], 0, 'g', 17)
                    .arg(record.Depths[i])
                    .arg(record.Increasing[i])
                    .arg(record.Signatures[i])
                    .arg(record.RingInfos[static_cast<size_t>(i)]);
    }
    return text;
}

class RecordEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings() = FactorySettings();
        SetDialogService(&dialogs);
        target.Keycode = QStringLiteral("K1");
        target.Offset = 1800;
        for (int i = 0; i < 50; ++i) {
            target.AppendRing(100 + i + 0.125, 100 + i + 0.125, QString(), 3, 2, 0.5);
        }
        UpdateSignatures(target);
        CopyRecord(&target, &working);
        original = RecordText(target);
    }
    void TearDown() override {
        editor.Close();
        SetDialogService(nullptr);
        QLocale::setDefault(QLocale::c());
    }

    TRecord target;
    TRecord working;
    QString original;
    TRecordEditor editor;
    TRecordingDialogs dialogs;
};

TEST(RingCellTest, EitherSeparatorUnderEitherLocale) {
    struct TCase {
        const char* Text;
        std::optional<double> Value;
    };
    const TCase cases[] = {{"1,5", 1.5}, {"1.5", 1.5}, {" 12 ", 12},       {"", {}},
                           {"abc", {}},  {"1,5x", {}}, {"150000", 150000}, {"-3", -3}};
    for (const char* locale : {"en_US", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const TCase& test : cases) {
            SCOPED_TRACE(std::string(locale) + " " + test.Text);
            EXPECT_EQ(ParseRingReal(QString::fromLatin1(test.Text)), test.Value);
        }
        EXPECT_EQ(ParseRingReal(RingRealText(2.25)), 2.25);
    }
    QLocale::setDefault(QLocale::c());
}

TEST_F(RecordEditorTest, ABadValueCellRefusesTheWholeApply) {
    for (const char* bad : {"abc", "150000", "-1", "1e9"}) {
        SCOPED_TRACE(bad);
        editor.Open(&working, &target, ModeEditRecord);
        dialogs.Log.clear();
        editor.SetCell(20, ColumnValue, QString::fromLatin1(bad));
        EXPECT_EQ(RecordText(target), original);
        EXPECT_EQ(working.Length(), 50);
        ASSERT_EQ(dialogs.Log.size(), 1);
        EXPECT_TRUE(dialogs.Log.front().startsWith(QStringLiteral("Ring 21:")));
        EXPECT_FALSE(editor.Accept());
        editor.Cancel();
        editor.Close();
    }
}

TEST_F(RecordEditorTest, AnInvalidCellIsToldOnceWhileItStaysInvalid) {
    editor.Open(&working, &target, ModeEditRecord);
    dialogs.Log.clear();
    editor.SetCell(20, ColumnValue, QStringLiteral("abc"));
    editor.SetCell(21, ColumnValue, QStringLiteral("5"));
    editor.SetRequired(TRequiredField::Location, QStringLiteral("North"));
    EXPECT_EQ(dialogs.Log.size(), 1); // the later automatic applies meet the same refusal
    EXPECT_FALSE(editor.Apply());     // the Apply button always says why
    EXPECT_EQ(dialogs.Log.size(), 2);
    editor.SetCell(20, ColumnValue, QStringLiteral("7"));
    EXPECT_EQ(target.Values[21], 5);
    editor.SetCell(20, ColumnValue, QStringLiteral("x"));
    EXPECT_EQ(dialogs.Log.size(), 3); // a new refusal after a good apply is told again
}

TEST_F(RecordEditorTest, CellsAreReadBackWithTheirRules) {
    editor.Open(&working, &target, ModeEditRecord);
    editor.AutoApply = false;
    editor.SetCell(0, ColumnValue, QStringLiteral("7,5"));
    editor.SetCell(0, ColumnRatio, QStringLiteral("x"));
    editor.SetCell(0, ColumnDepth, QStringLiteral("2.5"));
    editor.SetCell(0, ColumnRawValue, QStringLiteral("raw"));
    editor.SetCell(40, ColumnValue, QString());
    ASSERT_TRUE(editor.Apply());
    EXPECT_EQ(target.Length(), 40); // an empty value cell ends the rings
    EXPECT_EQ(target.Values[0], 7.5);
    EXPECT_EQ(target.Ratios[0], 0);
    EXPECT_EQ(target.Depths[0], 1);
    EXPECT_EQ(target.RawValues[0], 7.5);
}

TEST_F(RecordEditorTest, InsertingARingKeepsTheEndYear) {
    editor.Open(&working, &target, ModeEditRecord);
    editor.InsertRing(9);
    EXPECT_EQ(target.Length(), 51);
    EXPECT_EQ(target.Offset, 1799);
    EXPECT_EQ(target.EndYear(), 1849);
    EXPECT_EQ(target.Values[9], Settings().MissingRingValue);
    EXPECT_EQ(target.RingInfos[9], LoadText(7035));
    EXPECT_EQ(editor.RowHeading(9), QStringLiteral("10/1808"));
}

TEST_F(RecordEditorTest, DeletedWidthsGoToTheLastRing) {
    editor.Open(&working, &target, ModeEditRecord);
    const double sum = target.Values[2] + target.Values[3] + target.Values[4];
    const double before = target.Values[1];
    dialogs.Answers = {TAnswer::Yes, TAnswer::Yes};
    ASSERT_TRUE(editor.DeleteRings(2, 4));
    EXPECT_TRUE(
        dialogs.Log.front().startsWith(LoadText(7024) + QStringLiteral("3 - 5") + LoadText(7025)));
    EXPECT_EQ(target.Length(), 47);
    EXPECT_EQ(target.Offset, 1803);
    EXPECT_EQ(target.EndYear(), 1849);
    EXPECT_DOUBLE_EQ(target.Values[1], before + sum);
    EXPECT_DOUBLE_EQ(target.RawValues[1], before + sum);
    EXPECT_EQ(target.RingInfos[2], QStringLiteral("Deleted 3 Ring(s) to the left!"));
}

TEST_F(RecordEditorTest, OnlyTheNeighboursThatExistAreOffered) {
    struct TCase {
        int First;
        int Last;
        std::array<bool, 3> Enabled;
    };
    for (const TCase& test : {TCase{0, 0, {false, true, true}}, TCase{49, 49, {true, false, true}},
                              TCase{10, 12, {true, true, true}}}) {
        CopyRecord(&target, &working);
        editor.Open(&working, &target, ModeEditRecord);
        dialogs.Answers = {TAnswer::Yes, TAnswer::Abort};
        ASSERT_TRUE(editor.DeleteRings(test.First, test.Last));
        EXPECT_EQ(dialogs.Enabled, test.Enabled);
        editor.Cancel();
        editor.Close();
    }
    dialogs.Answers = {TAnswer::No};
    editor.Open(&working, &target, ModeEditRecord);
    EXPECT_FALSE(editor.DeleteRings(5, 5));
    EXPECT_EQ(RecordText(target), original);
}

TEST_F(RecordEditorTest, SapwoodAboveLengthLessFiveBecomesZero) {
    editor.Open(&working, &target, ModeEditRecord);
    editor.SetRequired(TRequiredField::Sapwood, QStringLiteral("48"));
    EXPECT_EQ(target.SapWood, 0);
    editor.SetRequired(TRequiredField::Sapwood, QStringLiteral("45"));
    EXPECT_EQ(target.SapWood, 45);
    editor.Close();

    TRecord shortRecord;
    shortRecord.Keycode = QStringLiteral("S");
    for (int i = 0; i < 4; ++i) {
        shortRecord.AppendRing(10, 10);
    }
    editor.Open(&shortRecord, &shortRecord, ModeEditRecord);
    editor.SetRequired(TRequiredField::Sapwood, QStringLiteral("48"));
    EXPECT_EQ(shortRecord.SapWood, 48);
    editor.Close();
}

TEST_F(RecordEditorTest, CancelLeavesTheTargetExactlyAsItWas) {
    target.Header = QStringList{QStringLiteral("site=North Lake"), QStringLiteral("free text")};
    target.Pith = true;
    CopyRecord(&target, &working);
    original = RecordText(target);
    editor.Open(&working, &target, ModeEditRecord, {{QStringLiteral("Site"), TPropertyKind::Text}});
    editor.InsertRing(3);
    editor.RemoveRings(10, 12, TDeletedWidths::ToNext);
    editor.SetRequired(TRequiredField::Keycode, QStringLiteral("changed"));
    editor.SetRequired(TRequiredField::Pith, QStringLiteral("no"));
    editor.SetKeyField(0, QStringLiteral("South"));
    editor.SetCell(0, ColumnValue, QStringLiteral("1,5"));
    ASSERT_NE(RecordText(target), original);

    editor.Cancel();
    EXPECT_EQ(editor.Mode, ModeCancelled);
    EXPECT_EQ(RecordText(target), original);
    EXPECT_EQ(RecordText(working), original);
}

TEST_F(RecordEditorTest, KeyFieldsKeepTheirCaseAndEmptyOnesAreWrittenAsNameAndEquals) {
    target.Header = QStringList{QStringLiteral("Site=North Lake"), QStringLiteral("note")};
    CopyRecord(&target, &working);
    editor.Open(&working, &target, ModeEditRecord,
                {{QStringLiteral("site"), TPropertyKind::Text},
                 {QStringLiteral("Dated"), TPropertyKind::Choice}});
    ASSERT_EQ(editor.KeyFieldRows.size(), 2u);
    EXPECT_EQ(editor.KeyFieldRows[0].Value, QStringLiteral("North Lake"));
    EXPECT_EQ(editor.FreeHeader, QStringList{QStringLiteral("note")});
    ASSERT_TRUE(editor.Accept());
    EXPECT_EQ(target.Header.join(QLatin1Char('|')), QStringLiteral("note|site=North Lake|Dated="));
}

TEST_F(RecordEditorTest, NumberKeyFieldsHoldTwoDecimals) {
    editor.Open(&working, &target, ModeEditRecord,
                {{QStringLiteral("Width"), TPropertyKind::Number}});
    struct TCase {
        const char* Entered;
        const char* Shown;
    };
    for (const TCase& test :
         {TCase{"3,14159", "3.14"}, TCase{"12", "12.00"}, TCase{"abc", "0.00"}}) {
        SCOPED_TRACE(test.Entered);
        editor.SetKeyField(0, QString::fromLatin1(test.Entered));
        EXPECT_EQ(editor.KeyFieldRows[0].Value, QString::fromLatin1(test.Shown));
        EXPECT_EQ(target.Header.last(), QStringLiteral("Width=") + QString::fromLatin1(test.Shown));
    }
}

TEST_F(RecordEditorTest, OkNeedsAKeycode) {
    editor.Open(&working, &target, ModeEditRecord);
    EXPECT_TRUE(editor.CanAccept());
    editor.SetRequired(TRequiredField::Keycode, QString());
    EXPECT_FALSE(editor.CanAccept());
}

} // namespace
