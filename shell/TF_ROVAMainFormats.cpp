// The main window's commands of the exchange formats: import and export dialogs.
#include "shell/TF_ROVAMain.h"

#include "formats/R4_Import.h"
#include "formats/TF_ExportExcel.h"
#include "formats/TF_ExportFH.h"
#include "formats/TF_ExportTucson.h"
#include "formats/TF_ITRDB.h"
#include "formats/TF_ImportFH.h"
#include "formats/TF_ImportFileList.h"
#include "formats/TF_ImportLMX3.h"
#include "formats/TF_ImportR3Grp.h"
#include "formats/TF_ImportR4P.h"
#include "formats/TF_ImportRaw.h"
#include "formats/TF_ImportSDAQ.h"
#include "formats/TF_ImportTucson.h"
#include "formats/TF_ImportWinDendro.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/TF_RecordList.h"
#include "platform/R4_Dialogs.h"

#include <QLabel>
#include <QTreeView>
#include <unordered_set>

namespace {

constexpr int TextRecordsImported = 34001; // "n records imported into group "

/// Whether the active group takes imported records; shows why not when it does not.
bool ImportTargetReady(TProject* project) {
    if (!project) {
        return false;
    }
    const TImportRefusal refusal = CheckImportTarget(*project);
    if (refusal != TImportRefusal::None) {
        ShowMessage(ImportRefusalText(refusal));
        return false;
    }
    return true;
}

/// Runs an import dialog when the active group takes records; true when it ran. imported
/// receives the records it added, in project order.
template <class TDialog> bool RunImportDialog(QWidget* parent, std::vector<TRecord*>& imported) {
    TProject* project = CurrentProject();
    if (!ImportTargetReady(project)) {
        return false;
    }
    std::unordered_set<const TRecord*> before;
    for (const auto& record : project->Records) {
        before.insert(record.get());
    }
    TDialog dialog(parent);
    dialog.exec();
    project->Modified = true;
    for (const auto& record : project->Records) {
        if (!before.contains(record.get())) {
            imported.push_back(record.get());
        }
    }
    return true;
}

} // namespace

void TF_ROVAMain::ImportFHCommand() {
    std::vector<TRecord*> imported;
    if (RunImportDialog<TF_ImportFH>(this, imported)) {
        ShowImportedRecords(imported);
    }
}

void TF_ROVAMain::ImportTucsonCommand() {
    std::vector<TRecord*> imported;
    if (RunImportDialog<TF_ImportTucson>(this, imported)) {
        ShowImportedRecords(imported);
    }
}

void TF_ROVAMain::MergeProjectCommand() {
    // It brings groups of its own: the records are not one group's import.
    std::vector<TRecord*> added;
    if (RunImportDialog<TF_ImportR4P>(this, added)) {
        Refresh();
    }
}

void TF_ROVAMain::ImportCatrasCommand() {
    std::vector<TRecord*> imported;
    if (RunImportDialog<TF_ImportCatras>(this, imported)) {
        ShowImportedRecords(imported);
    }
}

void TF_ROVAMain::ITRDBCommand() {
    if (!ITRDB) {
        ITRDB = new TF_ITRDB(this);
        connect(ITRDB, &TF_ITRDB::PanelText, StatusLeft, &QLabel::setText);
        connect(ITRDB, &TF_ITRDB::RecordsImported, this, &TF_ROVAMain::Refresh);
    }
    ITRDB->show();
    ITRDB->raise();
    ITRDB->activateWindow();
}

void TF_ROVAMain::ImportHemmenhofenCommand() {
    std::vector<TRecord*> imported;
    if (RunImportDialog<TF_ImportHemmenhofen>(this, imported)) {
        ShowImportedRecords(imported);
    }
}

void TF_ROVAMain::ImportWinDendroCommand() {
    std::vector<TRecord*> imported;
    if (RunImportDialog<TF_ImportWinDendro>(this, imported)) {
        ShowImportedRecords(imported);
    }
}

void TF_ROVAMain::ImportLMXCommand() {
    std::vector<TRecord*> imported;
    if (RunImportDialog<TF_ImportLMX3>(this, imported)) {
        ShowImportedRecords(imported);
    }
}

void TF_ROVAMain::ImportSDAQCommand() {
    std::vector<TRecord*> imported;
    if (RunImportDialog<TF_ImportSDAQ>(this, imported)) {
        ShowImportedRecords(imported);
    }
}

void TF_ROVAMain::ImportGroupFileCommand() {
    // It brings groups of its own: the records are not one group's import.
    std::vector<TRecord*> added;
    if (RunImportDialog<TF_ImportR3Grp>(this, added)) {
        Refresh();
    }
}

void TF_ROVAMain::ShowImportedRecords(const std::vector<TRecord*>& imported) {
    TProject* project = CurrentProject();
    if (imported.empty() || !project) {
        Refresh();
        return;
    }
    // The new records are the selection, their group open, the first of them in view.
    project->ClearSelection();
    for (TRecord* record : imported) {
        record->Selected = true;
    }
    TGroup* group = imported.front()->Owner;
    for (TGroup* above = group; above; above = above->Parent) {
        above->Expanded = true;
    }
    RecordList->FocusRecord(imported.front());
    RefreshViews();
    RecordList->Tree()->scrollTo(RecordList->Tree()->currentIndex());
    ReportDone(QString::number(imported.size()) + LoadText(TextRecordsImported) +
               (group ? group->Name : QString()));
}

void TF_ROVAMain::ImportRawCommand() {
    if (!ImportTargetReady(CurrentProject())) {
        return;
    }
    TF_ImportRaw dialog(this);
    connect(&dialog, &TF_ImportRaw::RecordImported, this, &TF_ROVAMain::Refresh);
    dialog.exec();
}

void TF_ROVAMain::ExportHemmenhofenCommand() {
    TF_ExportFH dialog(this);
    dialog.Mode = TF_ExportFH::Hemmenhofen;
    dialog.SelectRecords = [this] { SelectRecordsCommand(); };
    dialog.exec();
}

void TF_ROVAMain::ExportFHCommand() {
    TF_ExportFH dialog(this);
    dialog.EditKeyFields = [this] { EditHeaderPropertiesCommand(); };
    dialog.SelectRecords = [this] { SelectRecordsCommand(); };
    dialog.exec();
}

void TF_ROVAMain::ExportTucsonCommand() {
    TF_ExportTucson dialog(this);
    dialog.SelectRecords = [this] { SelectRecordsCommand(); };
    dialog.exec();
}

void TF_ROVAMain::ExportExcelCommand() {
    TF_ExportExcel dialog(this);
    dialog.SelectRecords = [this] { SelectRecordsCommand(); };
    dialog.exec();
}
