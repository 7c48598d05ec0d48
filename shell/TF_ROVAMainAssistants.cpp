// The main window's assistants of records: the selection assistant that the record commands
// and the export dialogs start with, the series calculations and the random records.
#include "shell/TF_ROVAMain.h"

#include "analysis/TF_A_Select.h"
#include "analysis/TF_Convolve.h"
#include "analysis/TF_CreateRandom.h"
#include "model/R4_Objects.h"
#include "model/TF_RecordList.h"

bool TF_ROVAMain::SelectRecordsCommand() {
    if (!CurrentProject()) {
        return false;
    }
    const bool finished = SelectAssistant().Execute();
    // Also after Cancel: the steps already left may have changed the selection, and the
    // record list must not show another one than the commands act on.
    Refresh();
    return finished;
}

void TF_ROVAMain::ConvolveCommand() {
    TProject* project = CurrentProject();
    if (!project || RecordEditorOpen()) {
        return;
    }
    TF_Convolve assistant(this);
    assistant.NewGroup = [this] { RecordList->CreateGroupCommand(false); };
    assistant.Execute();
    project->Modified = true;
    Refresh();
}

void TF_ROVAMain::CreateRandomCommand() {
    if (!CurrentProject() || RecordEditorOpen()) {
        return;
    }
    TF_CreateRandom dialog(*RecordEditor, this);
    connect(&dialog, &TF_CreateRandom::RecordCreated, this, &TF_ROVAMain::Refresh);
    dialog.exec();
}
