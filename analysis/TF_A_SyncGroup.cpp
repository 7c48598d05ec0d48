/*
 * A modal, page-by-page dialog that synchronises every record of one group against a reference
 * record the user picks, optionally check-marking records by statistics thresholds. Execute loads
 * the saved thresholds, fills the record list of the project's active group and shows a start
 * page; Continue walks Welcome, Reference, Running, and entering Running runs the whole
 * synchronisation inside ShowPage before moving on to Finished, or back to Reference if the run
 * did not complete. The Running flag locks Back, Cancel and Escape while the run pumps events, and
 * done writes the threshold controls back to the settings on every close. Two free functions open
 * it for the active group or once per selected group.
 */
#include "analysis/TF_A_SyncGroup.h"

#include "analysis/R4_AssistantWidgets.h"
#include "analysis/R4_Sync.h"
#include "analysis/TF_FHSync.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_SettingsStore.h"
#include "platform/R4_Dialogs.h"
#include "shell/R4_CompanionLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Text identifiers handed to LoadText; only the identifiers appear here, the wording comes from
// the text tables.
enum : int {
    TextSetup = 13,
    TextResetRoles = 601,
    TextContinueQuestion = 602,
    TextCancel = 2001,
    TextClose = 2002,
    TextContinue = 2007,
    TextBack = 2008,
    TextWelcome = 5801,
    TextAssistantHelps = 5802,
    TextSynchronizing = 9300,
    TextSingleGroup = 9305,
    TextAfterSelecting = 9306,
    TextWillBeSynchronized = 9307,
    TextReferenceRecord = 9308,
    TextSelectReference = 9309,
    TextCheckmarkRecords = 9310,
    TextToAbort = 9311,
    TextFinished = 9312,
    TextSynchronizeGroup = 9313,
    TextRecordsSynchronized = 34060,
    TextOfThemCheckMarked = 34061,
};

// Size factor for the page headings, passed to every AssistantHeading and the welcome page.
constexpr double HeadingScale = 1.3;

// Number field for one statistics threshold: one decimal place, accepting values from minus to
// plus one million.
QDoubleSpinBox* ThresholdField(QWidget* parent) {
    auto* field = new QDoubleSpinBox(parent);
    field->setDecimals(1);
    field->setRange(-1e6, 1e6);
    return field;
}

// List entry for a record, its keycode followed by its length in brackets, e.g. keycode "AB01"
// with length 120 gives "AB01 [120]".
QString RecordEntry(const TRecord& record) {
    return record.Keycode + QStringLiteral(" [") + QString::number(record.Length()) +
           QStringLiteral("]");
}

} // namespace

// The pages are added in the order of the Page values, because CurrentPage casts the stack index
// straight to a Page and ShowPage sets it from one.
TF_A_SyncGroup::TF_A_SyncGroup(QWidget* parent) : QDialog(parent) {
    SetHelpContext(*this, 45);
    setObjectName(QStringLiteral("TF_A_SyncGroup"));
    setModal(true);
    Pages = new QStackedWidget(this);
    Pages->addWidget(BuildWelcome());
    Pages->addWidget(BuildReference());
    Pages->addWidget(BuildRunning());
    Pages->addWidget(BuildFinished());
    QHBoxLayout* buttons = AssistantButtonRow(*this, B_Back, B_Continue, B_Cancel);
    connect(B_Back, &QPushButton::clicked, this, &TF_A_SyncGroup::B_BackClick);
    connect(B_Continue, &QPushButton::clicked, this, &TF_A_SyncGroup::B_ContinueClick);
    connect(B_Cancel, &QPushButton::clicked, this, &TF_A_SyncGroup::B_CancelClick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);
    resize(460, 400);
}

QWidget* TF_A_SyncGroup::BuildWelcome() {
    return AssistantWelcomePage(this, HeadingScale, L_Welcome, L_WelcomeText);
}

QWidget* TF_A_SyncGroup::BuildReference() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    L_ReferenceHeader = AssistantHeading(page, HeadingScale);
    L_ReferenceText = new QLabel(page);
    L_GroupName = new QLabel(page);
    LB_Records = new QListWidget(page);
    L_Reference = new QLabel(page);
    // A row change picks the reference; FillRecords blocks these signals while it rebuilds the
    // list.
    connect(LB_Records, &QListWidget::currentRowChanged, this, &TF_A_SyncGroup::ReferenceClicked);

    auto* thresholds = new QGroupBox(page);
    auto* grid = new QGridLayout(thresholds);
    CB_SetCheckmarks = new QCheckBox(thresholds);
    // The check-mark option spans both grid columns in row 0; the four threshold rows fill rows 1
    // to 4 and the setup button sits under the fields.
    grid->addWidget(CB_SetCheckmarks, 0, 0, 1, 2);
    // Each pair says which member receives the box and which the number field, so one loop builds
    // all four rows.
    const std::pair<QCheckBox**, QDoubleSpinBox**> rows[] = {
        {&CB_UseBP, &E_TBP}, {&CB_UseHO, &E_THO}, {&CB_UseGL, &E_TGL}, {&CB_UseDI, &E_TDI}};
    int row = 1;
    for (const auto& [check, field] : rows) {
        *check = new QCheckBox(thresholds);
        *field = ThresholdField(thresholds);
        grid->addWidget(*check, row, 0);
        grid->addWidget(*field, row, 1);
        ++row;
    }
    B_Setup = new QPushButton(thresholds);
    grid->addWidget(B_Setup, row, 1);
    connect(B_Setup, &QPushButton::clicked, this, &TF_A_SyncGroup::B_SetupClick);

    auto* lists = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    left->addWidget(L_GroupName);
    left->addWidget(LB_Records, 1);
    left->addWidget(L_Reference);
    lists->addLayout(left, 1);
    lists->addWidget(thresholds);
    layout->addWidget(L_ReferenceHeader);
    layout->addWidget(L_ReferenceText);
    layout->addLayout(lists, 1);
    return page;
}

QWidget* TF_A_SyncGroup::BuildRunning() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    L_RunningHeader = AssistantHeading(page, HeadingScale);
    L_RunningText = new QLabel(page);
    L_RunningReference = new QLabel(page);
    L_RunningRecord = new QLabel(page);
    PB_Progress = new QProgressBar(page);
    layout->addWidget(L_RunningHeader);
    layout->addWidget(L_RunningText);
    layout->addWidget(L_RunningReference);
    layout->addWidget(L_RunningRecord);
    layout->addWidget(PB_Progress);
    layout->addStretch(1);
    return page;
}

QWidget* TF_A_SyncGroup::BuildFinished() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    L_Finished = AssistantHeading(page, HeadingScale);
    layout->addWidget(L_Finished);
    L_Summary = new QLabel(page);
    L_Summary->setObjectName(QStringLiteral("L_Summary"));
    L_Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The summary can list many records, so it scrolls instead of growing the window.
    auto* scroller = new QScrollArea(page);
    scroller->setWidget(L_Summary);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroller, 1);
    return page;
}

void TF_A_SyncGroup::ApplyTexts() {
    setWindowTitle(LoadText(TextSynchronizeGroup));
    L_Welcome->setText(LoadText(TextWelcome));
    // The welcome text is four texts, one per line.
    L_WelcomeText->setText(QStringList{LoadText(TextAssistantHelps), LoadText(TextSingleGroup),
                                       LoadText(TextAfterSelecting),
                                       LoadText(TextWillBeSynchronized)}
                               .join(QLatin1Char('\n')));
    L_ReferenceHeader->setText(LoadText(TextReferenceRecord));
    L_ReferenceText->setText(LoadText(TextSelectReference));
    CB_SetCheckmarks->setText(LoadText(TextCheckmarkRecords));
    CB_UseBP->setText(QStringLiteral("TBP"));
    CB_UseHO->setText(QStringLiteral("THO"));
    CB_UseGL->setText(QStringLiteral("GLF"));
    // The fourth threshold takes its caption from the slot test currently chosen in the settings.
    CB_UseDI->setText(SlotTestShortName(SlotTestOf(Settings().SlotTest)));
    B_Setup->setText(LoadText(TextSetup));
    L_RunningHeader->setText(LoadText(TextSynchronizing));
    L_RunningText->setText(LoadText(TextToAbort));
    L_Finished->setText(LoadText(TextFinished));
    B_Back->setText(LoadText(TextBack));
    B_Continue->setText(LoadText(TextContinue));
    B_Cancel->setText(LoadText(TextCancel));
}

// The order matters: the thresholds and the records, with the default reference, must be in place
// before ShowPage decides whether Continue may be pressed.
void TF_A_SyncGroup::Execute(Page first) {
    Thresholds = LoadSyncGroupThresholds(Settings());
    ApplyTexts();
    ShowThresholds();
    FillRecords();
    ShowPage(first);
    exec();
}

TF_A_SyncGroup::Page TF_A_SyncGroup::CurrentPage() const {
    return static_cast<Page>(Pages->currentIndex());
}

void TF_A_SyncGroup::ShowPage(Page page) {
    Pages->setCurrentIndex(page);
    // On the Finished page Back and Continue disappear and Cancel becomes Close; Continue is
    // enabled only on Welcome, or on Reference once a reference exists, since it never leads past
    // Running.
    const bool finished = page == PageFinished;
    B_Back->setVisible(!finished);
    B_Continue->setVisible(!finished);
    B_Back->setEnabled(page > PageWelcome);
    B_Continue->setEnabled(page < PageRunning && (page != PageReference || Reference));
    B_Cancel->setText(LoadText(finished ? TextClose : TextCancel));
    // The setup button works only when the settings dialog hook has been given.
    B_Setup->setEnabled(static_cast<bool>(OpenStatisticsSettings));
    if (page == PageRunning) {
        // The synchronisation runs synchronously here, and RunAssistant itself calls ShowPage
        // again with Finished or Reference.
        RunAssistant();
    }
}

void TF_A_SyncGroup::FillRecords() {
    const TProject* project = CurrentProject();
    const TGroup* group = project ? project->ActiveGroup : nullptr;
    Records = project ? SyncGroupRecords(*project, group) : std::vector<TRecord*>();
    Reference = DefaultSyncReference(Records);
    L_GroupName->setText(group ? group->Name : QString());
    // Blocking signals keeps clear and setCurrentRow from reaching ReferenceClicked, which would
    // overwrite the default reference and enable Continue.
    LB_Records->blockSignals(true);
    LB_Records->clear();
    for (const TRecord* record : Records) {
        LB_Records->addItem(RecordEntry(*record));
    }
    const auto chosen = std::find(Records.begin(), Records.end(), Reference);
    // Selects the default reference's row, or no row (-1) when there is none.
    LB_Records->setCurrentRow(Reference ? static_cast<int>(chosen - Records.begin()) : -1);
    LB_Records->blockSignals(false);
    L_Reference->setText(Reference ? Reference->Keycode : QString());
}

void TF_A_SyncGroup::ReferenceClicked(int row) {
    // Rows outside the list, such as -1 when the list empties, leave the reference unchanged.
    if (row < 0 || row >= static_cast<int>(Records.size())) {
        return;
    }
    Reference = Records[static_cast<size_t>(row)];
    L_Reference->setText(Reference->Keycode);
    B_Continue->setEnabled(true);
}

void TF_A_SyncGroup::ShowThresholds() {
    CB_SetCheckmarks->setChecked(Thresholds.SetCheckmarks);
    CB_UseBP->setChecked(Thresholds.UseBP);
    CB_UseHO->setChecked(Thresholds.UseHO);
    CB_UseGL->setChecked(Thresholds.UseGL);
    CB_UseDI->setChecked(Thresholds.UseDI);
    E_TBP->setValue(Thresholds.TBP);
    E_THO->setValue(Thresholds.THO);
    E_TGL->setValue(Thresholds.TGL);
    E_TDI->setValue(Thresholds.TDI);
}

void TF_A_SyncGroup::ReadThresholds() {
    Thresholds.SetCheckmarks = CB_SetCheckmarks->isChecked();
    Thresholds.UseBP = CB_UseBP->isChecked();
    Thresholds.UseHO = CB_UseHO->isChecked();
    Thresholds.UseGL = CB_UseGL->isChecked();
    Thresholds.UseDI = CB_UseDI->isChecked();
    Thresholds.TBP = E_TBP->value();
    Thresholds.THO = E_THO->value();
    Thresholds.TGL = E_TGL->value();
    Thresholds.TDI = E_TDI->value();
}

// After the settings dialog closes, the slot test and its threshold may have changed, so the
// fourth field and its caption are read again from the settings.
void TF_A_SyncGroup::B_SetupClick() {
    if (!OpenStatisticsSettings) {
        return;
    }
    OpenStatisticsSettings();
    const TSettings& settings = Settings();
    const TSlotTest slot = SlotTestOf(settings.SlotTest);
    E_TDI->setValue(settings.StatisticsThresholdSlot[static_cast<size_t>(slot)]);
    CB_UseDI->setText(SlotTestShortName(slot));
}

void TF_A_SyncGroup::B_ContinueClick() {
    // Continue stops at Running; going from Reference to Running starts the run.
    if (CurrentPage() < PageRunning) {
        ShowPage(static_cast<Page>(CurrentPage() + 1));
    }
}

void TF_A_SyncGroup::B_BackClick() {
    // Back is ignored while a run is going on, even though the buttons are also disabled then.
    if (CurrentPage() > PageWelcome && !Running) {
        ShowPage(static_cast<Page>(CurrentPage() - 1));
    }
}

void TF_A_SyncGroup::B_CancelClick() {
    reject();
}

// Escape and the window's close button cancel as the button does; nothing closes the window
// while it synchronises.
void TF_A_SyncGroup::reject() {
    // Cancel, Escape and the Close button of the Finished page all come here; while running they
    // are ignored because RecordDone processes events during the run.
    if (Running) {
        return;
    }
    if (TProject* project = CurrentProject()) {
        // Giving up drops the project's sample role and lets the main window redraw before
        // closing.
        project->ResetSample();
    }
    if (RefreshMain) {
        RefreshMain();
    }
    QDialog::reject();
}

// QDialog::reject also ends here, so the thresholds shown are saved whether the assistant finishes
// or is cancelled.
void TF_A_SyncGroup::done(int result) {
    ReadThresholds();
    SaveSyncGroupThresholds(Thresholds);
    QDialog::done(result);
}

void TF_A_SyncGroup::EnableButtons(bool enabled) {
    B_Back->setEnabled(enabled);
    B_Continue->setEnabled(enabled);
    B_Cancel->setEnabled(enabled);
}

void TF_A_SyncGroup::RunAssistant() {
    TProject* project = CurrentProject();
    // Without a project or a chosen reference there is nothing to run, so the Reference page is
    // shown again.
    if (!project || !Reference) {
        ShowPage(PageReference);
        return;
    }
    ReadThresholds();
    EnableButtons(false);
    Running = true;
    // The progress bar counts record indices from zero: five records give a range of 0 to 4, and
    // an empty list gives 0 to 0 instead of a negative maximum.
    PB_Progress->setRange(0, std::max<int>(static_cast<int>(Records.size()) - 1, 0));
    PB_Progress->setValue(0);
    L_RunningReference->setText(Reference->Keycode);
    TSyncGroupHooks hooks;
    // Each synchronisation step opens the synchronisation window modally over this dialog and lets
    // it close itself when done.
    hooks.Synchronise = [this](TProject&) {
        return SyncWindow().RunModal(TSyncMode::RunAndClose, this);
    };
    hooks.RecordDone = [this](int index, const TRecord& record) {
        PB_Progress->setValue(index);
        L_RunningRecord->setText(record.Keycode);
        // Processing events lets the labels and bar repaint during the run; the Running flag and
        // disabled buttons keep this from starting other actions on the dialog.
        QCoreApplication::processEvents();
    };
    const bool completed = RunSyncGroup(*project, Records, Reference, Thresholds, hooks);
    Running = false;
    EnableButtons(true);
    if (RefreshMain) {
        RefreshMain();
    }
    if (completed) {
        ShowSummary();
    }
    // A run that did not complete returns to the reference choice, where the user may pick again
    // or cancel.
    ShowPage(completed ? PageFinished : PageReference);
}

void TF_A_SyncGroup::ShowSummary() {
    // What the run did: where each record now lies and which carry a check mark.
    QStringList lines;
    // The reference itself is not counted: with five records, one of them the reference, the
    // heading reports four.
    int synchronized = 0;
    int checked = 0;
    for (const TRecord* record : Records) {
        if (record == Reference) {
            continue;
        }
        ++synchronized;
        checked += record->Checked ? 1 : 0;
        // Each line shows the keycode, the display year of the record's end year in brackets, and
        // "  X" when the record is check-marked.
        lines.append(record->Keycode + QStringLiteral(" [") +
                     QString::number(DisplayYear(record->EndYear())) + QLatin1Char(']') +
                     (record->Checked ? QStringLiteral("  X") : QString()));
    }
    QString heading =
        QString::number(synchronized) + LoadText(TextRecordsSynchronized) + Reference->Keycode;
    // The count of check-marked records is added only when check marks were to be set.
    if (Thresholds.SetCheckmarks) {
        heading +=
            QStringLiteral("\n") + QString::number(checked) + LoadText(TextOfThemCheckMarked);
    }
    L_Summary->setText(heading + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')));
}

// ---------------------------------------------------------------------------------------------
// Opening

namespace {

/// Asks before the roles are given up; true to go on.
bool ConfirmRolesReset(const TProject& project) {
    // Without a sample or a reference there is no role to lose, so nobody is asked.
    if (!project.Sample && !project.Reference) {
        return true;
    }
    return AskYesNo(LoadText(TextResetRoles) + QStringLiteral("\r\n") +
                    LoadText(TextContinueQuestion)) == TAnswer::Yes;
}

} // namespace

void SynchronizeGroup(TF_A_SyncGroup& assistant) {
    TProject* project = CurrentProject();
    // Nothing opens without a project and an active group, while a synchronisation scan is
    // running, or when the user declines to give up the roles.
    if (!project || !project->ActiveGroup || SyncScanRunning() || !ConfirmRolesReset(*project)) {
        return;
    }
    PrepareSyncGroup(*project, project->ActiveGroup);
    if (assistant.RefreshMain) {
        assistant.RefreshMain();
    }
    // The synchronisation window is closed for a new pair before the assistant opens.
    SyncWindow().CloseForNewPair();
    assistant.Execute(TF_A_SyncGroup::PageWelcome);
}

// Runs the assistant once per selected group, each time starting at the Reference page, so the
// welcome page is skipped.
void SynchronizeSelectedGroups(TF_A_SyncGroup& assistant) {
    TProject* project = CurrentProject();
    if (!project || SyncScanRunning() || !ConfirmRolesReset(*project)) {
        return;
    }
    project->ResetSample();
    project->ResetReference();
    SyncWindow().CloseForNewPair();
    // The selected groups are gathered before any run, so flags changed during the runs do not
    // alter which groups are visited.
    std::vector<TGroup*> selected;
    for (const auto& group : project->Groups) {
        if (group->Selected) {
            selected.push_back(group.get());
        }
    }
    for (TGroup* group : selected) {
        project->ActiveGroup = group;
        // A cancelled run does not stop the loop; the next selected group follows.
        assistant.Execute(TF_A_SyncGroup::PageReference);
    }
}

TF_A_SyncGroup& SyncGroupAssistant() {
    // Lives until the process ends, like the synchronisation window.
    static TF_A_SyncGroup* window = new TF_A_SyncGroup();
    return *window;
}
