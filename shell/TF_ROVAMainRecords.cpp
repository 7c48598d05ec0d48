// The main window and the record list: the list's requests, and the record, group and project
// commands of the Edit menu that open the list's dialogs and the record editor.
#include "shell/TF_ROVAMain.h"

#include "analysis/TF_Filter.h"
#include "graphs/TF_BarGraph.h"
#include "graphs/TF_ExtGraph.h"
#include "graphs/TF_GraphWindow.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Vocabulary.h"
#include "model/TF_EditRecord.h"
#include "model/TF_RecordList.h"
#include "model/TF_RecordListDialogs.h"
#include "platform/R4_Dialogs.h"
#include "shell/R4_RecordClipboard.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <algorithm>
#include <memory>

namespace {

constexpr int TextMeanNotEditable = 521;
constexpr int TextUnfixFirst = 514;
constexpr int TextSomeOwnedByFixed = 518;

/// The graphs show a record from this many years before its first year.
constexpr int DisplayMargin = 5;

const QString LineEnd = QStringLiteral("\r\n");

/// Refuses (with the message) a change of the selected records when one of them belongs to a
/// fixed group.
bool SelectedRecordsChangeable(const TProject& project) {
    const bool refused =
        std::any_of(project.Records.begin(), project.Records.end(), [](const auto& record) {
            return record->Selected && record->Owner && record->Owner->Fixed;
        });
    if (refused) {
        ShowMessage(LoadText(TextSomeOwnedByFixed) + LineEnd + LoadText(TextUnfixFirst));
    }
    return !refused;
}

} // namespace

void TF_ROVAMain::ConnectRecordList() {
    RecordEditor = new TF_EditRecord(this);
    RecordList->SetRecordEditor(RecordEditor);
    connect(RecordEditor, &TF_EditRecord::Applied, this, &TF_ROVAMain::RefreshViews);
    connect(RecordEditor, &TF_EditRecord::Finished, this, &TF_ROVAMain::RecordEditorFinished);
    // The list rebuilt its tree before it asks; the other views follow.
    connect(RecordList, &TF_RecordList::ProjectChanged, this, &TF_ROVAMain::RefreshViews);
    connect(RecordList, &TF_RecordList::EditSampleRequested, this, &TF_ROVAMain::EditSampleCommand);
    connect(RecordList, &TF_RecordList::CopyRequested, this, &TF_ROVAMain::CopyCommand);
    connect(RecordList, &TF_RecordList::PasteRequested, this, &TF_ROVAMain::PasteCommand);
    RecordList->PasteAvailable = [] { return !RecordClipboard().IsEmpty(); };
    connect(RecordList, &TF_RecordList::CloseProjectRequested, this,
            &TF_ROVAMain::CloseProjectCommand);
    connect(RecordList, &TF_RecordList::DisplayRequested, this, &TF_ROVAMain::DisplayRecord);
    connect(RecordList, &TF_RecordList::KeyForGraph, this, [this](QKeyEvent* event) {
        const std::unique_ptr<QEvent> copy(event->clone());
        QCoreApplication::sendEvent(YTGraph->widget(), copy.get());
    });
    // The list's caption ("n Objects") is the dock's title.
    connect(RecordList, &QWidget::windowTitleChanged, RecordListDock, &QDockWidget::setWindowTitle);
}

void TF_ROVAMain::DisplayRecord(const TRecord* record) {
    if (!record) {
        return;
    }
    static_cast<TF_BarGraph*>(BarGraph->widget())->ShowRecord(*record);
    static_cast<TF_ExtGraph*>(ExtGraph->widget())->ShowRecord(*record);
    static_cast<TF_GraphWindow*>(YTGraph->widget())->SetFirstYear(record->Offset - DisplayMargin);
}

bool TF_ROVAMain::BringRecordsIntoView() {
    const TProject* project = CurrentProject();
    if (!project || project->Records.empty()) {
        return false;
    }
    // The sample is what the user works on; without one, any of the project's records.
    int first = project->Records.front()->Offset;
    int last = project->Records.front()->EndYear();
    if (project->Sample) {
        first = project->Sample->Offset;
        last = project->Sample->EndYear();
    } else {
        for (const auto& record : project->Records) {
            first = std::min(first, record->Offset);
            last = std::max(last, record->EndYear());
        }
    }
    for (QMdiSubWindow* window : {YTGraph, ExtGraph, BarGraph}) {
        auto* graph = static_cast<TF_GraphWindow*>(window->widget());
        if (!graph->ShowsYears(first, last)) {
            graph->SetFirstYear(first - DisplayMargin);
        }
    }
    return true;
}

bool TF_ROVAMain::RecordEditorOpen() const {
    return RecordEditor->IsEditing();
}

void TF_ROVAMain::UpdateRecordCommands() {
    const TProject* project = CurrentProject();
    const TGroup* active = project ? project->ActiveGroup : nullptr;
    const bool changeable = active && !active->Fixed;
    const bool editorFree = !RecordEditorOpen();
    const TRecord* sample = project ? project->Sample : nullptr;
    Enable(QStringLiteral("M_EditSample"),
           sample && editorFree && !(sample->Owner && sample->Owner->Fixed));
    Enable(QStringLiteral("M_EditGroup"), changeable);
    const bool hasRecords = project && !project->Records.empty();
    Enable(QStringLiteral("M_EditMultipleHeaders"), changeable && editorFree && hasRecords);
    Enable(QStringLiteral("M_Transform"), editorFree && hasRecords);
    Enable(QStringLiteral("M_select"), hasRecords);
    // Its records take their header in the record editor.
    Enable(QStringLiteral("M_CreateRandom"), project && editorFree);
    Enable(QStringLiteral("M_ApplyHeaderDefinition"),
           !HeaderDefinitions().empty() && hasRecords && editorFree);
    for (const char* properties : {"M_EditProject", "M_PWProperties"}) {
        Enable(QString::fromLatin1(properties), project != nullptr);
    }
    Enable(QStringLiteral("SB_NewGroup"), project != nullptr);
    Enable(QStringLiteral("SB_NewSubGroup"), active != nullptr);
}

void TF_ROVAMain::EditSampleCommand() {
    TProject* project = CurrentProject();
    if (!project || !project->Sample || RecordEditorOpen()) {
        return;
    }
    TRecord* sample = project->Sample;
    if (sample->IsMeanValue) {
        ShowMessage(LoadText(TextMeanNotEditable));
        return;
    }
    TRecord& scratch = ScratchRecord();
    CopyRecord(sample, &scratch);
    project->Modified = true;
    RecordList->SetEditorOpen(true);
    RecordEditor->Start(&scratch, sample, ModeEditRecord);
    UpdateRecordCommands();
}

void TF_ROVAMain::RecordEditorFinished() {
    RecordList->SetEditorOpen(false);
    Refresh();
}

void TF_ROVAMain::EditGroupCommand() {
    // The record list's group properties: guard, dialog, mean values of the group's tree.
    RecordList->GroupPropertiesCommand();
}

bool TF_ROVAMain::EditProjectCommand() {
    TProject* project = CurrentProject();
    if (!project) {
        return false;
    }
    TF_EditProject dialog(this);
    if (!dialog.Edit(*project)) {
        return false;
    }
    Refresh();
    return true;
}

void TF_ROVAMain::EditMultipleHeadersCommand() {
    TProject* project = CurrentProject();
    if (!project || RecordEditorOpen() || !SelectRecordsCommand()) {
        return;
    }
    project->Modified = true;
    if (SelectedRecordsChangeable(*project) && project->CountSelectedRecords() > 0) {
        RecordList->EditHeadersOfSelection();
    }
}

void TF_ROVAMain::TransformCommand() {
    TProject* project = CurrentProject();
    // A cancelled selection ends the command: the user did not choose what to transform.
    if (!project || RecordEditorOpen() || !SelectRecordsCommand()) {
        return;
    }
    project->Modified = true;
    if (!SelectedRecordsChangeable(*project)) {
        return;
    }
    if (project->CountSelectedRecords() > 0) {
        TF_Filter filter(this);
        connect(&filter, &TF_Filter::ProjectChanged, this, &TF_ROVAMain::RefreshViews);
        filter.Execute(*project);
    }
    for (const auto& record : project->Records) {
        UpdateStatistics(*record);
    }
    Refresh();
}

void TF_ROVAMain::ApplyHeaderDefinitionCommand() {
    TProject* project = CurrentProject();
    // A cancelled selection ends the command: no keycode changes for records nobody chose.
    if (!project || RecordEditorOpen() || !SelectRecordsCommand()) {
        return;
    }
    project->Modified = true;
    if (!SelectedRecordsChangeable(*project)) {
        return;
    }
    std::vector<TRecord*> records;
    project->CollectSelected(&records, false);
    for (TRecord* record : records) {
        ApplyHeaderDefinitions(*record);
    }
    Refresh();
}
