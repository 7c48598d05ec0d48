#pragma once
// Shared helpers of the project-file tests: a sample project and a recording progress sink.

#include "model/R4_Objects.h"
#include "model/R4_Progress.h"

#include <QFile>
#include <QStringList>

/// The keycodes of a project's records in project order.
inline QStringList RecordKeycodes(const TProject& project) {
    QStringList keycodes;
    for (const auto& record : project.Records) {
        keycodes.append(record->Keycode);
    }
    return keycodes;
}

/// A progress sink that records what it was told and cancels on request.
class TRecordingProgress : public TProgressSink {
public:
    void Start(int) override {}
    void SetRange(int) override {}
    void SetText(const QString& text) override { Texts.append(text); }
    void Step() override {
        ++Steps;
        if (Steps == CancelAfterSteps) {
            Cancel = true;
        }
    }
    void Finish() override {}
    bool CancelRequested() override { return Cancel; }
    bool AskAbort(const QString&) override {
        ++Questions;
        Cancel = false;
        return AnswerAbort;
    }
    void ShowWarning(const QString& text) override { Warnings.append(text); }

    QStringList Texts;
    QStringList Warnings;
    int Steps = 0;
    int Questions = 0;
    int CancelAfterSteps = 0; ///< > 0: the user presses cancel after that many steps
    bool Cancel = false;
    bool AnswerAbort = true;
};

/// Fills project with groups nested three deep (plus a second top-level group), records
/// of `rings` rings with header lines and ring information, and dating roles.
inline void FillSampleProject(TProject& project, int records = 4, int rings = 5) {
    project.Clear();
    project.Name = QStringLiteral("Site <A> & \"B\"");
    project.Description = {QStringLiteral("first line"), QString(), QStringLiteral("äöü ]]> end")};
    TGroup* top = project.AddGroup(std::make_unique<TGroup>());
    top->Name = QStringLiteral("Top");
    TGroup* middle = project.AddGroup(std::make_unique<TGroup>());
    middle->Name = QStringLiteral("Middle");
    middle->Parent = top;
    TGroup* deep = project.AddGroup(std::make_unique<TGroup>());
    deep->Name = QStringLiteral("Deep");
    deep->Parent = middle;
    deep->Description = {QStringLiteral("deep group")};
    deep->Color = 0x123456;
    deep->UseColor = false;
    deep->HasMeanValue = true;
    deep->Checked = true;
    deep->MVKeycode = QStringLiteral("MV");
    TGroup* other = project.AddGroup(std::make_unique<TGroup>());
    other->Name = QStringLiteral("Other");
    other->Visible = false;
    other->Expanded = false;
    other->Quality = 3;
    const TGroup* owners[] = {deep, middle, top, other};
    for (int r = 0; r < records; ++r) {
        auto record = std::make_unique<TRecord>();
        record->Keycode = QStringLiteral("K%1").arg(r);
        record->Offset = -3 + 7 * r;
        record->Owner = const_cast<TGroup*>(owners[r % 4]);
        record->Header = {QStringLiteral("TreeNo=%1").arg(r), QStringLiteral("Note=a\tb")};
        record->Location = QStringLiteral("Loc");
        record->Species = QStringLiteral("QUSP");
        record->Waldkante = QStringLiteral("WK");
        record->Pith = r % 2 == 0;
        record->SapWood = r;
        record->Checked = true;
        record->VShift = -r;
        record->Color = 0xff00ff;
        record->FirstValidRing = 1;
        record->LastValidRing = rings - 2;
        record->UseValidRingsOnly = true;
        record->Quality = r;
        record->FilterSetting = {2, 12.5, 0.25, true, QStringLiteral("1 2 1")};
        record->Filter = true;
        for (int i = 0; i < rings; ++i) {
            const QString info = i == 1 ? QStringLiteral("crack\there") : QString();
            record->AppendRing(100.25 + i + r, 90.5 + i, info, 1 + i % 3, 1, i * 0.125);
        }
        project.AddRecord(std::move(record));
    }
    project.ActiveGroup = middle;
    project.Sample = project.RecordAt(records - 1);
    project.Reference = project.RecordAt(0);
    project.Settings.StatisticsThresholdBP = 3.25;
    project.Settings.StatisticsThresholdSlot[9] = 1.5;
    project.Settings.Colors[29] = 0xabcdef;
    project.Settings.YTGraphFontName = QStringLiteral("Sans, bold");
    project.Settings.SlotTest = 7;
}

inline QByteArray FileBytes(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}
