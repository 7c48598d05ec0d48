// rova4_screenshot: shows the main window with a project, as the program does after its
// start, and saves a picture of it; with a third file name also the picture of the hint the
// record list shows for the project's first record. With --window and a name it saves instead
// the picture of one window: "sync" (the synchronisation window after its scan), "yt", "ext" or
// "bar" (that graph window, maximised), "importfh", "importtucson", "importcatras",
// "importhemmenhofen", "importwindendro", "importgroup", "importraw", "importlmx" or
// "importsdaq" (the import dialog
// showing the file named after the window's name), "merge" (the merge dialog on that project
// file), "itrdb" (the data bank window on that address), "exportfh", "exporttucson", "exporthem",
// "exportexcel" or "info" (the information window on the project's first record), "filter",
// "checkgmv", "editrecord", "getdate" or "help" (the help window on its contents), a dialog
// of the lists and the setup (see SaveListWindow), an assistant of records (see
// SaveAssistantWindow), or the multi-record report on the records of a data file (see
// SaveXDateWindow), the grid report on the records of a data file ("gridreport", see
// SaveGridReportWindow), or "missingring" (the segmented correlation of a data file's second
// record against its first). The project "-" starts without a project, as
// a first start does. scripts/screenshot runs it under Xvfb; ROVA4_LANGUAGE chooses the
// language.
#include "analysis/R4_Filter.h"
#include "analysis/TF_A_Select.h"
#include "analysis/TF_CheckGMV.h"
#include "analysis/TF_Convolve.h"
#include "analysis/TF_FHSync.h"
#include "analysis/TF_Filter.h"
#include "analysis/TF_GridReport.h"
#include "analysis/TF_MissingRing.h"
#include "analysis/TF_XDate.h"
#include "formats/R4_Files.h"
#include "formats/R4_Import.h"
#include "formats/TF_ExportExcel.h"
#include "formats/TF_ExportFH.h"
#include "formats/TF_ExportTucson.h"
#include "formats/TF_FileBrowser.h"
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
#include "formats/TF_Info.h"
#include "graphs/TF_GraphWindow.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_RecordListModel.h"
#include "model/R4_Settings.h"
#include "model/R4_Vocabulary.h"
#include "model/TF_EditHeaderDefinition.h"
#include "model/TF_EditHeaderProperty.h"
#include "model/TF_EditRecord.h"
#include "model/TF_RecordList.h"
#include "platform/R4_Dialogs.h"
#include "shell/R4_CompanionLink.h"
#include "shell/TF_GetDate.h"
#include "shell/TF_HelpViewer.h"
#include "shell/TF_ROVAMain.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHelpEvent>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <functional>

namespace {

void Settle(int milliseconds) {
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

/// Imports the records of a data file into the current project; their keycodes in file order.
QStringList ImportRecordFile(const QString& file) {
    TRecordList read;
    ReadRecordFile(file, ReadOptionsFromSettings(), read);
    QStringList keycodes;
    for (const auto& record : read) {
        keycodes << record->Keycode;
    }
    TFixedImportAnswers keepAll(TDuplicateAnswer::LoadAnyway);
    TRecordImport import(*CurrentProject(), keepAll);
    for (auto& record : read) {
        import.Add(std::move(record));
    }
    import.Finish();
    return keycodes;
}

/// The mouse rests on the first record of the record list; the hint window is saved.
bool SaveRecordHint(TF_ROVAMain& window, const QString& fileName) {
    const TProject* project = CurrentProject();
    if (!project || project->Records.empty()) {
        return false;
    }
    QTreeView* tree = window.RecordList->Tree();
    const QModelIndex index =
        window.RecordList->ListModel()->IndexOfRecord(project->Records.front().get());
    tree->scrollTo(index);
    const QPoint at = tree->visualRect(index).center();
    QHelpEvent rest(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree->viewport(), &rest);
    Settle(500);
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (shown->inherits("QTipLabel") && shown->isVisible()) {
            return shown->grab().save(fileName);
        }
    }
    return false;
}

/// A dialog of the exchange formats, shown without waiting; null for another name. The import
/// dialogs list the file (its first records chosen), the information window shows the
/// project's first record.
QDialog* ShowFormatDialog(TF_ROVAMain& window, const QString& name, const QString& file) {
    const TProject* project = CurrentProject();
    if (name == QLatin1String("importfh")) {
        Settings().FHImportLastPath = QFileInfo(file).absolutePath();
        auto* dialog = new TF_ImportFH(&window);
        dialog->show();
        dialog->ListFile(file);
        dialog->LV_Records->item(0)->setSelected(true);
        dialog->AddRecords(false);
        return dialog;
    }
    if (name == QLatin1String("importtucson")) {
        Settings().TucsonImportLastPath = QFileInfo(file).absolutePath();
        auto* dialog = new TF_ImportTucson(&window);
        dialog->show();
        dialog->ListFile(file);
        return dialog;
    }
    if (name == QLatin1String("importcatras") || name == QLatin1String("importhemmenhofen")) {
        TF_ImportFileList* dialog =
            name == QLatin1String("importcatras")
                ? static_cast<TF_ImportFileList*>(new TF_ImportCatras(&window))
                : new TF_ImportHemmenhofen(&window);
        dialog->show();
        dialog->P_Files->SelectFile(file);
        dialog->PreviewFile(file);
        dialog->AddPreviewed();
        return dialog;
    }
    if (name == QLatin1String("importwindendro")) {
        auto* dialog = new TF_ImportWinDendro(&window);
        dialog->show();
        dialog->P_Files->SelectFile(file);
        dialog->ListFile(file);
        return dialog;
    }
    if (name == QLatin1String("importlmx")) {
        Settings().LMXImportLastPath = QFileInfo(file).absolutePath();
        auto* dialog = new TF_ImportLMX3(&window);
        dialog->show();
        dialog->P_Files->SelectFile(file);
        dialog->AnalyseFile(file);
        return dialog;
    }
    if (name == QLatin1String("importsdaq")) {
        auto* dialog = new TF_ImportSDAQ(&window);
        dialog->show();
        dialog->P_Files->SelectFile(file);
        dialog->ShowFile(file);
        return dialog;
    }
    if (name == QLatin1String("importgroup")) {
        auto* dialog = new TF_ImportR3Grp(&window);
        dialog->show();
        dialog->P_Files->SelectFile(file);
        dialog->ShowGroupFile(file);
        return dialog;
    }
    if (name == QLatin1String("importraw")) {
        auto* dialog = new TF_ImportRaw(&window);
        dialog->show();
        dialog->LoadFile(file);
        return dialog;
    }
    if (name == QLatin1String("exporthem")) {
        auto* dialog = new TF_ExportFH(&window);
        dialog->Mode = TF_ExportFH::Hemmenhofen;
        dialog->show();
        return dialog;
    }
    if (name == QLatin1String("exportfh") || name == QLatin1String("exporttucson")) {
        QDialog* dialog = name == QLatin1String("exportfh")
                              ? static_cast<QDialog*>(new TF_ExportFH(&window))
                              : new TF_ExportTucson(&window);
        dialog->show();
        return dialog;
    }
    if (name == QLatin1String("exportexcel")) {
        auto* dialog = new TF_ExportExcel(&window);
        dialog->show();
        for (TExcelField field : {TExcelField::Keycode, TExcelField::StartYear}) {
            dialog->LB_Fields->item(static_cast<int>(field))->setCheckState(Qt::Checked);
        }
        dialog->CB_UseDates->setChecked(true);
        dialog->CB_YearNumbers->setChecked(true);
        return dialog;
    }
    if (name == QLatin1String("merge")) {
        auto* dialog = new TF_ImportR4P(&window);
        dialog->P_Files->SetFolder(QFileInfo(file).absolutePath());
        dialog->show();
        dialog->ListFile(file);
        const QModelIndex first = dialog->VST->model()->index(0, 0);
        dialog->SetNodeTicked(first, true);
        dialog->PC_Pages->setCurrentIndex(1);
        return dialog;
    }
    if (name == QLatin1String("itrdb")) {
        // The start page is the address given, a web server of the caller's own.
        Settings().ITRDBURL = file;
        window.Command(QStringLiteral("M_ITRDB"))->trigger();
        return window.ITRDB;
    }
    if (name == QLatin1String("info") && project && !project->Records.empty()) {
        auto* dialog = new TF_Info(&window);
        dialog->FillRecord(project->Records.front().get());
        dialog->show();
        return dialog;
    }
    return nullptr;
}

/// A window of the record and mean-value commands, shown without waiting; null for another
/// name: "filter" (the index window on the project's first record), "checkgmv" (the mean-value
/// check of the first group with a mean value), "editrecord" (the record editor on the first
/// record), "getdate" (the date dialog).
QWidget* ShowRecordWindow(TF_ROVAMain& window, const QString& name) {
    TProject* project = CurrentProject();
    if (!project || project->Records.empty()) {
        return nullptr;
    }
    TRecord* first = project->Records.front().get();
    if (name == QLatin1String("filter")) {
        project->ClearSelection();
        first->Selected = true;
        auto* filter = new TF_Filter(&window);
        filter->Prepare(*project);
        filter->ChooseFilter(FilterListPosition(FilterLinear));
        filter->show();
        return filter;
    }
    if (name == QLatin1String("checkgmv")) {
        for (const auto& group : project->Groups) {
            if (group->HasMeanValue) {
                project->ActiveGroup = group.get();
                break;
            }
        }
        window.Command(QStringLiteral("M_CheckGMV"))->trigger();
        return window.CheckGMV;
    }
    if (name == QLatin1String("editrecord")) {
        CopyRecord(first, &ScratchRecord());
        window.RecordEditor->Start(&ScratchRecord(), first, ModeEditRecord);
        return window.RecordEditor;
    }
    if (name == QLatin1String("getdate")) {
        auto* dates = new TF_GetDate(&window);
        dates->MC->setSelectedDate(QDate(2026, 12, 14));
        dates->show();
        return dates;
    }
    return nullptr;
}

/// The segmented correlation of the second record of a data file against its first, both
/// imported into the project.
QWidget* ShowMissingRing(TF_ROVAMain& window, const QString& file) {
    TProject* project = CurrentProject();
    const size_t before = project->Records.size();
    if (ImportRecordFile(file).size() < 2) {
        return nullptr;
    }
    project->Reference = project->Records[before].get();
    project->Sample = project->Records[before + 1].get();
    window.Refresh();
    window.MissingRing->resize(900, 560);
    window.Command(QStringLiteral("M_MissingRings"))->trigger();
    return window.MissingRing;
}

/// The synchronisation window or a graph window, shown for its picture; null for another name.
QWidget* ShowWindow(TF_ROVAMain& window, const QString& name, const QString& file) {
    if (QDialog* dialog = ShowFormatDialog(window, name, file)) {
        Settle(1000);
        return dialog;
    }
    if (QWidget* shown = ShowRecordWindow(window, name)) {
        Settle(1000);
        return shown;
    }
    if (name == QLatin1String("missingring")) {
        QWidget* shown = ShowMissingRing(window, file);
        Settle(1000);
        return shown;
    }
    if (name == QLatin1String("help")) {
        ShowHelp(0);
        Settle(1000);
        return window.findChild<TF_HelpViewer*>();
    }
    if (name == QLatin1String("sync")) {
        SyncWindow().ShowInteractive();
        Settle(1500);
        return &SyncWindow();
    }
    const QStringList graphs{QStringLiteral("yt"), QStringLiteral("ext"), QStringLiteral("bar")};
    const int mode = static_cast<int>(graphs.indexOf(name)) + 1;
    if (mode == 0) {
        return nullptr;
    }
    window.SetGraphMode(mode);
    QMdiSubWindow* graph = mode == 1   ? window.YTGraph
                           : mode == 2 ? window.ExtGraph
                                       : window.BarGraph;
    graph->showMaximized();
    // As "Set time axis to sample" does: the sample and its neighbours in view.
    if (const TProject* project = CurrentProject(); project && project->Sample) {
        static_cast<TF_GraphWindow*>(graph->widget())->SetFirstYear(project->Sample->Offset - 20);
    }
    Settle(500);
    return graph;
}

/// Saves the picture of the modal dialog that opens next, once it has settled, and closes it;
/// with then, runs that on the dialog instead (to open a dialog of the dialog).
void GrabNextModal(const QString& fileName, bool* saved,
                   std::function<void(QDialog&)> then = nullptr) {
    QTimer::singleShot(800, [fileName, saved, then] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        if (then) {
            then(*dialog);
        } else {
            *saved = dialog->grab().save(fileName);
        }
        dialog->done(QDialog::Rejected);
    });
}

/// The dialogs of the lists and of the setup: "setup0" .. "setup9" (its pages), "location",
/// "species", "waldkante", "keyfields", "addkeyfield", "definitions", "definition". False for
/// another name.
bool SaveListWindow(TF_ROVAMain& window, const QString& name, const QString& fileName,
                    bool* saved) {
    if (name.startsWith(QLatin1String("setup"))) {
        GrabNextModal(fileName, saved);
        window.SetupCommand(name.mid(5).toInt());
        return true;
    }
    const QStringList vocabularies{QStringLiteral("location"), QStringLiteral("species"),
                                   QStringLiteral("waldkante")};
    if (vocabularies.contains(name)) {
        GrabNextModal(fileName, saved);
        window.EditVocabularyCommand(static_cast<TVocabularyKind>(vocabularies.indexOf(name)));
        return true;
    }
    if (name == QLatin1String("keyfields") || name == QLatin1String("addkeyfield")) {
        if (name == QLatin1String("addkeyfield")) {
            GrabNextModal(fileName, saved, [fileName, saved](QDialog& editor) {
                GrabNextModal(fileName, saved);
                static_cast<TF_EditHeaderProperty&>(editor).AddCommand();
            });
        } else {
            GrabNextModal(fileName, saved);
        }
        window.EditHeaderPropertiesCommand();
        return true;
    }
    if (name == QLatin1String("definitions") || name == QLatin1String("definition")) {
        HeaderDefinitions() = {{QStringLiteral("Keycode"), QStringLiteral("OAK"), true, 7},
                               {QStringLiteral("Location"), QStringLiteral("Bern"), false, 0}};
        if (name == QLatin1String("definition")) {
            GrabNextModal(fileName, saved, [fileName, saved](QDialog& editor) {
                GrabNextModal(fileName, saved);
                static_cast<TF_EditRecord&>(editor).DefinitionPage()->NewCommand();
            });
        } else {
            GrabNextModal(fileName, saved);
        }
        window.EditDefinitionListCommand();
        return true;
    }
    return false;
}

/// Saves the picture of the modal dialog that opens next once prepare has set it up and it has
/// settled again, and closes it.
void GrabNextModalPrepared(const QString& fileName, bool* saved,
                           std::function<void(QDialog&)> prepare) {
    QTimer::singleShot(800, [fileName, saved, prepare] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        prepare(*dialog);
        QTimer::singleShot(500, dialog, [fileName, saved, dialog] {
            *saved = dialog->grab().save(fileName);
            dialog->done(QDialog::Rejected);
        });
    });
}

/// The assistants of records: "select" (the selection assistant's conditions, a length
/// condition shown), "selectresult" (its result tree for all records), "convolve" (the series
/// calculations with two records checked in each list), "random" (the random-record dialog).
/// False for another name.
bool SaveAssistantWindow(TF_ROVAMain& window, const QString& name, const QString& fileName,
                         bool* saved) {
    if (name == QLatin1String("select") || name == QLatin1String("selectresult")) {
        const bool conditions = name == QLatin1String("select");
        GrabNextModalPrepared(fileName, saved, [conditions](QDialog& dialog) {
            auto& assistant = static_cast<TF_A_Select&>(dialog);
            assistant.B_ContinueClick();
            assistant.B_ContinueClick();
            (conditions ? assistant.RB_ByConditions : assistant.RB_AllRecords)->click();
            assistant.B_ContinueClick();
            if (conditions) {
                assistant.CB_Longer->click();
                assistant.SE_Length->setValue(100);
                QListWidgetItem* length =
                    assistant.LB_Conditions->item(TF_A_Select::ConditionLength);
                assistant.LB_Conditions->setCurrentItem(length);
                emit assistant.LB_Conditions->itemClicked(length);
            }
        });
        window.SelectRecordsCommand();
        return true;
    }
    if (name == QLatin1String("convolve")) {
        GrabNextModalPrepared(fileName, saved, [](QDialog& dialog) {
            auto& assistant = static_cast<TF_Convolve&>(dialog);
            assistant.B_ContinueClick();
            // Both lists on the group with the most records.
            int fullest = 0;
            int most = 0;
            for (int group = 0; group < assistant.CB_GroupA->count(); ++group) {
                assistant.CB_GroupA->setCurrentIndex(group);
                if (assistant.LB_RecordsA->count() > most) {
                    most = assistant.LB_RecordsA->count();
                    fullest = group;
                }
            }
            assistant.CB_GroupA->setCurrentIndex(fullest);
            assistant.CB_GroupB->setCurrentIndex(fullest);
            const auto check = [](QListWidget* list, int first) {
                for (int row = first; row < std::min(list->count(), first + 2); ++row) {
                    list->item(row)->setCheckState(Qt::Checked);
                }
            };
            check(assistant.LB_RecordsA, 0);
            check(assistant.LB_RecordsB, 2);
        });
        window.ConvolveCommand();
        return true;
    }
    if (name == QLatin1String("random")) {
        GrabNextModal(fileName, saved);
        window.CreateRandomCommand();
        return true;
    }
    return false;
}

/// Ticks the records of a tree of the report window whose keycodes are listed.
void TickRecords(QTreeView& tree, const QStringList& keycodes) {
    QAbstractItemModel* model = tree.model();
    std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            const QString label = index.data().toString();
            if (index.flags() & Qt::ItemIsUserCheckable &&
                keycodes.contains(label.section(QLatin1Char(' '), 0, 0))) {
                model->setData(index, Qt::Checked, Qt::CheckStateRole);
            }
            visit(index);
        }
    };
    visit(QModelIndex());
}

/// The multi-record report on the records of a data file, imported into the project: "xdate0"
/// .. "xdate5" its pages, "xdatetext" the result in the text pane. The file's first two
/// records are the references, the others the samples, compared by "Find best matches" of 3.
/// False for another name.
bool SaveXDateWindow(const QString& name, const QString& file, const QString& fileName,
                     bool* saved) {
    if (!name.startsWith(QLatin1String("xdate"))) {
        return false;
    }
    const QStringList keycodes = ImportRecordFile(file);
    const bool text = name == QLatin1String("xdatetext");
    const int page = text ? TF_XDate::PageResult : name.mid(5).toInt();
    QTimer::singleShot(800, [=] {
        TF_XDate& window = XDateWindow();
        window.resize(820, 600);
        const auto child = [&window](const char* objectName) {
            return window.findChild<QWidget*>(QString::fromLatin1(objectName));
        };
        static_cast<QListWidget*>(child("LB_Function"))->setCurrentRow(1);
        static_cast<QSpinBox*>(child("SE_Best"))->setValue(3);
        static_cast<QRadioButton*>(child(text ? "RB_Text" : "RB_Excel"))->setChecked(true);
        while (window.CurrentPage() < page) {
            window.B_ContinueClick();
            if (window.CurrentPage() == TF_XDate::PageRecords) {
                TickRecords(*static_cast<QTreeView*>(child("VST_References")), keycodes.mid(0, 2));
                TickRecords(*static_cast<QTreeView*>(child("VST_Samples")), keycodes.mid(2));
            }
        }
        Settle(500);
        *saved = window.grab().save(fileName);
        window.B_CancelClick();
    });
    XDateWindow().Execute();
    return true;
}

/// The grid report, opened from the Assistants menu on the records of a data file imported into
/// the project's active group, with TBP ticked at its stored value and a pair clicked. False
/// for another name.
bool SaveGridReportWindow(TF_ROVAMain& main, const QString& name, const QString& file,
                          const QString& fileName, bool* saved) {
    if (name != QLatin1String("gridreport")) {
        return false;
    }
    TProject* project = CurrentProject();
    project->ActiveGroup = project->AddGroup(NewGroup(*project));
    ImportRecordFile(file);
    main.Refresh();
    QTimer::singleShot(800, [=] {
        TF_GridReport& window = GridReportWindow();
        window.resize(980, 680);
        window.CB_BP->click();
        Settle(300);
        const QModelIndex pair = window.F1Book->model()->index(4, 2);
        const QPoint point = window.F1Book->visualRect(pair).center();
        QMouseEvent press(QEvent::MouseButtonPress, point,
                          window.F1Book->viewport()->mapToGlobal(point), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.F1Book->viewport(), &press);
        Settle(500);
        *saved = window.grab().save(fileName);
        window.reject();
    });
    emit main.findChild<QMenu*>(QStringLiteral("M_Assistants"))->aboutToShow();
    main.Command(QStringLiteral("M_GridReport"))->trigger();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool oneWindow = (arguments.size() == 5 || arguments.size() == 6) &&
                           arguments.at(3) == QLatin1String("--window");
    if (arguments.size() != 3 && arguments.size() != 4 && !oneWindow) {
        std::fprintf(
            stderr,
            "usage: rova4_screenshot PROJECT.r4p OUTPUT.png "
            "[HINT.png | --window "
            "sync|yt|ext|bar|exportfh|exporttucson|exporthem|exportexcel|info|"
            "filter|checkgmv|editrecord|getdate|help | --window "
            "importfh|importtucson|importcatras|importhemmenhofen|importwindendro|"
            "importgroup|importraw|importlmx|importsdaq|merge|xdate0..xdate5|xdatetext FILE | "
            "--window missingring FILE | "
            "--window itrdb URL | "
            "--window setup0..setup9|"
            "location|species|waldkante|keyfields|addkeyfield|definitions|"
            "definition|select|selectresult|convolve|random | --window gridreport FILE]\n");
        return 2;
    }
    // Messages are logged rather than shown, so that nothing waits for a click.
    TScriptedDialogs messages({}, QString());
    SetDialogService(&messages);
    // ROVA4_LANGUAGE=1 (German) or 3 (French) takes the picture in that language.
    const bool otherLanguage = qEnvironmentVariableIsSet("ROVA4_LANGUAGE");
    if (otherLanguage) {
        LoadLanguageLibrary(qEnvironmentVariableIntValue("ROVA4_LANGUAGE"));
    }
    StartModel();
    TF_ROVAMain window;
    window.show();
    const bool noProject = arguments.at(1) == QLatin1String("-");
    window.FirstShow(noProject ? QStringList() : QStringList{arguments.at(1)});
    if (otherLanguage) {
        // As though the user had chosen it: the help pages follow the setting.
        Settings().Language = qEnvironmentVariableIntValue("ROVA4_LANGUAGE");
    }
    Settle(1500);
    for (const QString& message : messages.Log) {
        std::fprintf(stderr, "message: %s\n", qPrintable(message));
    }
    bool saved = false;
    if (!oneWindow ||
        (!SaveListWindow(window, arguments.at(4), arguments.at(2), &saved) &&
         !SaveAssistantWindow(window, arguments.at(4), arguments.at(2), &saved) &&
         !SaveXDateWindow(arguments.at(4), arguments.value(5), arguments.at(2), &saved) &&
         !SaveGridReportWindow(window, arguments.at(4), arguments.value(5), arguments.at(2),
                               &saved))) {
        QWidget* shown =
            oneWindow ? ShowWindow(window, arguments.at(4), arguments.value(5)) : &window;
        saved = shown && shown->grab().save(arguments.at(2));
    }
    if (arguments.size() == 4) {
        saved = SaveRecordHint(window, arguments.at(3)) && saved;
    }
    window.CloseDown();
    SetDialogService(nullptr);
    UnloadLanguageLibrary();
    return saved ? 0 : 1;
}
