// The main window's side of dating: the synchronisation window, the group assistant, the
// mean-value check window and the requests of the graph windows.
#include "shell/TF_ROVAMain.h"

#include "analysis/R4_Means.h"
#include "analysis/R4_Sync.h"
#include "analysis/TF_A_SyncGroup.h"
#include "analysis/TF_CheckGMV.h"
#include "analysis/TF_FHSync.h"
#include "analysis/TF_GridReport.h"
#include "analysis/TF_MissingRing.h"
#include "analysis/TF_XDate.h"
#include "graphs/TF_BarGraph.h"
#include "graphs/TF_YTGraph.h"
#include "model/R4_Objects.h"
#include "model/R4_RecordOps.h"
#include "model/TF_RecordList.h"
#include "platform/R4_Dialogs.h"
#include "shell/TF_Setup.h"
#include "shell/TF_StatxPanel.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>

void TF_ROVAMain::CreateDatingWindows() {
    TF_Sync& sync = SyncWindow();
    sync.SampleMoved = [this](TRecord& sample) { SyncRowApplied(sample); };
    sync.MoveSample = [](TProject& project, int endYear) {
        return RedateSample(project, TFocus{nullptr, project.Sample}, endYear);
    };
    for (auto shown : {&TF_Sync::InteractiveShown, &TF_Sync::InteractiveClosed}) {
        connect(&sync, shown, this, [this, shown] {
            SyncWindowOpen = shown == &TF_Sync::InteractiveShown;
            UpdateSyncCommands();
        });
    }
    // While a scan runs the main window takes no commands: nothing changes the pair, deletes
    // its records or closes the project underneath the scan.
    connect(&sync, &TF_Sync::ScanRunning, this, [this](bool running) { setEnabled(!running); });
    SyncGroupAssistant().RefreshMain = [this] { Refresh(); };
    XDateWindow().RefreshMain = [this] { Refresh(); };
    ConnectGridReport();

    ModelHooks().RolesCleared = [this](TProject* project) {
        if (project != CurrentProject()) {
            return;
        }
        if (!project->Reference) {
            SyncWindow().CloseForNewPair();
        } else if (!project->Sample) {
            SyncWindow().SampleCleared();
        }
        UpdateSyncCommands();
    };
    ModelHooks().ProjectCreating = [] { SyncWindow().CloseForNewPair(); };

    CheckGMV = new TF_CheckGMV(this);
    CheckGMV->setObjectName(QStringLiteral("TF_CheckGMV"));
    // The chosen record becomes the record list's current object, as a click there would.
    connect(CheckGMV, &TF_CheckGMV::RecordChosen, this, [this](TRecord* record) {
        RecordList->FocusRecord(record);
        RefreshViews();
    });

    // Every step of a drag is judged at once; the rest of the window follows at the release.
    connect(static_cast<TF_YTGraph*>(YTGraph->widget()), &TF_YTGraph::SampleDragged, this,
            &TF_ROVAMain::RefreshStatistics);
    ConnectBarGraph();
    connect(M_Assistants, &QMenu::aboutToShow, this, &TF_ROVAMain::UpdateAssistantsMenu);
    CreateMissingRing();
    ConnectAnalysisMessages();
    // The pointer-year field keeps its text while a series is missing, but never the figures
    // of a project that is gone.
    connect(this, &TF_ROVAMain::ProjectClosing, P_Statx, &TStatxPanel::ClearPointerText);
}

void TF_ROVAMain::CreateMissingRing() {
    MissingRing = new TF_MissingRing(this);
    MissingRing->setObjectName(QStringLiteral("TF_MissingRing"));
    MissingRing->OpenStatisticsSettings = [this] { SetupCommand(TF_Setup::TS_Sync); };
    connect(MissingRing, &TF_MissingRing::SegmentMarked, this, &TF_ROVAMain::SegmentMarked);
}

void TF_ROVAMain::ConnectAnalysisMessages() {
    AnalysisMessages().ShowMessage = [](const QString& text) { ::ShowMessage(text); };
    AnalysisMessages().SetBusy = [](bool busy) {
        if (busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
    };
}

void TF_ROVAMain::ReleaseDatingWindows() {
    // The synchronisation window and the assistant outlive this window.
    TF_Sync& sync = SyncWindow();
    sync.CloseForNewPair();
    sync.SampleMoved = nullptr;
    sync.MoveSample = nullptr;
    SyncGroupAssistant().RefreshMain = nullptr;
    XDateWindow().RefreshMain = nullptr;
    XDateWindow().OpenStatisticsSettings = nullptr;
    GridReportWindow().SetPair = nullptr;
    GridReportWindow().SelectRecords = nullptr;
    GridReportWindow().OpenSynchronisationSettings = nullptr;
    ModelHooks().RolesCleared = nullptr;
    ModelHooks().ProjectCreating = nullptr;
    AnalysisMessages() = {};
}

void TF_ROVAMain::ConnectGridReport() {
    TF_GridReport& grid = GridReportWindow();
    // "Set" gives the pair its roles as the record list's role buttons do.
    grid.SetPair = [this](TRecord* sample, TRecord* reference) {
        TProject* project = CurrentProject();
        if (!project) {
            return;
        }
        project->ResetSample();
        project->ResetReference();
        ReferenceCommand(*project, TFocus{nullptr, reference});
        SampleCommand(*project, TFocus{nullptr, sample});
        Refresh();
    };
    grid.SelectRecords = [this] { SelectRecordsCommand(); };
}

void TF_ROVAMain::ConnectBarGraph() {
    auto* bars = static_cast<TF_BarGraph*>(BarGraph->widget());
    connect(bars, &TF_BarGraph::RecordClicked, this, [this](TRecord* record) {
        RecordList->FocusRecord(record);
        RefreshViews();
    });
    connect(bars, &TF_BarGraph::RecordMenuRequested, RecordList, &TF_RecordList::ShowRecordMenu);
    connect(bars, &TF_BarGraph::RoleRequested, this, [this](TRecord* record, bool reference) {
        TProject* project = CurrentProject();
        if (!project || SyncScanRunning() || RecordEditorOpen()) {
            return;
        }
        const TFocus focus{nullptr, record};
        if (reference ? ReferenceCommand(*project, focus) : SampleCommand(*project, focus)) {
            Refresh();
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Following the project

void TF_ROVAMain::RefreshDatingWindows() {
    FollowRoles();
    UpdateSyncCommands();
    CheckGMV->RefreshIfAuto();
}

void TF_ROVAMain::FollowRoles() {
    const TProject* project = CurrentProject();
    const TRecord* sample = project ? project->Sample : nullptr;
    const TRecord* reference = project ? project->Reference : nullptr;
    // What the window is told may refresh this window again: the new state is taken first.
    const TWatchedRoles before = std::exchange(
        Watched, TWatchedRoles{project, sample, reference, sample ? sample->Offset : 0});
    TF_Sync& sync = SyncWindow();
    if (project != before.Project || reference != before.Reference) {
        sync.CloseForNewPair();
    } else if (sample != before.Sample) {
        sample ? sync.NewSampleChosen() : sync.SampleCleared();
    } else if (sample && sample->Offset != before.SampleOffset) {
        sync.SampleMovedByHand();
    }
}

void TF_ROVAMain::SegmentMarked() {
    Refresh();
    // The marker button shows the segment on the sample, whichever record has the focus.
    RecordList->PutValidRingsButtonDown();
}

void TF_ROVAMain::SyncRowApplied(const TRecord& sample) {
    for (QMdiSubWindow* graph : {YTGraph, ExtGraph, BarGraph}) {
        static_cast<TF_GraphWindow*>(graph->widget())->SetFirstYear(sample.Offset);
    }
    Refresh();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TF_ROVAMain::UpdateSyncCommands() {
    const TProject* project = CurrentProject();
    const bool ready = project && project->HasReferenceAndSample() && !SyncWindowOpen;
    Enable(QStringLiteral("M_Synchronize"), ready);
    Enable(QStringLiteral("SB_Sync"), ready);
}

void TF_ROVAMain::UpdateAssistantsMenu() {
    const TProject* project = CurrentProject();
    const TGroup* active = project ? project->ActiveGroup : nullptr;
    const bool editorClosed = !RecordEditorOpen();
    const bool activeOwnsRecords = active && project->CountRecords(active) > 0;
    Enable(QStringLiteral("M_A_SyncGroup"), editorClosed && activeOwnsRecords);
    Enable(QStringLiteral("M_Convolve"), editorClosed && activeOwnsRecords);
    Enable(QStringLiteral("M_GridReport"), editorClosed && activeOwnsRecords);
    Enable(QStringLiteral("M_MissingRings"), editorClosed && activeOwnsRecords);
    int selected = 0;
    bool everyOneOwnsRecords = true;
    if (project) {
        for (const auto& group : project->Groups) {
            if (group->Selected) {
                ++selected;
                everyOneOwnsRecords = everyOneOwnsRecords && project->CountRecords(group.get()) > 0;
            }
        }
    }
    Enable(QStringLiteral("M_A_SyncGroups"), editorClosed && selected > 1 && everyOneOwnsRecords);
    Enable(QStringLiteral("M_XDate"), editorClosed && project && !project->Records.empty());
    Command(QStringLiteral("M_CheckGMV"))->setChecked(CheckGMV->isVisible());
}

void TF_ROVAMain::SynchronizeGroupCommand(bool selectedGroups) {
    TF_A_SyncGroup& assistant = SyncGroupAssistant();
    selectedGroups ? SynchronizeSelectedGroups(assistant) : SynchronizeGroup(assistant);
    // Also after No to the question: the project counts as changed.
    if (TProject* project = CurrentProject()) {
        project->Modified = true;
    }
    Refresh();
}

void TF_ROVAMain::CrossDatingReportCommand() {
    XDateCommand(XDateWindow());
    // Also after No to the question: the project counts as changed.
    if (TProject* project = CurrentProject()) {
        project->Modified = true;
    }
    Refresh();
}

void TF_ROVAMain::ShowMissingRing() {
    MissingRing->show();
    MissingRing->raise();
}

void TF_ROVAMain::ToggleCheckGMV() {
    if (CheckGMV->isVisible()) {
        CheckGMV->close();
    } else {
        CheckGMV->show();
        CheckGMV->raise();
    }
}
