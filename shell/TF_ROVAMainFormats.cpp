// The main window's commands of the exchange formats: import and export dialogs.
#include "shell/TF_ROVAMain.h"

#include "formats/R4_Import.h"
#include "formats/TF_ExportExcel.h"
#include "formats/TF_ExportFH.h"
#include "formats/TF_ExportTucson.h"
#include "formats/TF_ITRDB.h"
#include "formats/TF_ImportFH.h"
#include "formats/TF_ImportFileList.h"
#include "formats/TF_ImportR3Grp.h"
#include "formats/TF_ImportR4P.h"
#include "formats/TF_ImportRaw.h"
#include "formats/TF_ImportTucson.h"
#include "formats/TF_ImportWinDendro.h"
#include "model/R4_Objects.h"
#include "platform/R4_Dialogs.h"

#include <QLabel>

namespace {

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

/// Runs an import dialog when the active group takes records; true when it ran.
template <class TDialog> bool RunImportDialog(QWidget* parent) {
    TProject* project = CurrentProject();
    if (!ImportTargetReady(project)) {
        return false;
    }
    TDialog dialog(parent);
    dialog.exec();
    project->Modified = true;
    return true;
}

} // namespace

void TF_ROVAMain::ImportFHCommand() {
    if (RunImportDialog<TF_ImportFH>(this)) {
        Refresh();
    }
}

void TF_ROVAMain::ImportTucsonCommand() {
    if (RunImportDialog<TF_ImportTucson>(this)) {
        Refresh();
    }
}

void TF_ROVAMain::MergeProjectCommand() {
    if (RunImportDialog<TF_ImportR4P>(this)) {
        Refresh();
    }
}

void TF_ROVAMain::ImportCatrasCommand() {
    if (RunImportDialog<TF_ImportCatras>(this)) {
        Refresh();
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
    if (RunImportDialog<TF_ImportHemmenhofen>(this)) {
        Refresh();
    }
}

void TF_ROVAMain::ImportWinDendroCommand() {
    if (RunImportDialog<TF_ImportWinDendro>(this)) {
        Refresh();
    }
}

void TF_ROVAMain::ImportGroupFileCommand() {
    if (RunImportDialog<TF_ImportR3Grp>(this)) {
        Refresh();
    }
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
    dialog.exec();
}

void TF_ROVAMain::ExportFHCommand() {
    TF_ExportFH dialog(this);
    dialog.EditKeyFields = [this] { EditHeaderPropertiesCommand(); };
    dialog.exec();
}

void TF_ROVAMain::ExportTucsonCommand() {
    TF_ExportTucson dialog(this);
    dialog.exec();
}

void TF_ROVAMain::ExportExcelCommand() {
    TF_ExportExcel dialog(this);
    dialog.exec();
}
