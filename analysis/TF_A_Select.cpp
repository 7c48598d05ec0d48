/*
 * A modal step-by-step assistant that narrows the selection of the current project in five pages:
 * welcome, groups, records, conditions and result. ShowStep switches the stacked page and the
 * white top panel's heading and text for a step. B_ContinueClick sends each step to the handler
 * that applies that step's choice to the project at once and then moves on; every path ends in
 * ShowResultTree. The result tree's ticks are applied when the user closes the last page. Execute
 * must take the project and load the texts before the dialog is shown, and done releases the
 * project from both trees; the one instance from SelectAssistant keeps the user's choices between
 * uses.
 */
#include "analysis/TF_A_Select.h"

#include "analysis/R4_AssistantWidgets.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "shell/R4_CompanionLink.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Ids of the language texts that LoadText reads; ApplyTexts, ShowStep and ConditionCaptions refer
// to them only by these names.
enum : int {
    TextCancel = 2001,
    TextContinue = 2007,
    TextBack = 2008,
    TextCaption = 5800,
    TextWelcome = 5801,
    TextHelps = 5802,
    TextSelecting = 5803,
    TextManipulation = 5804,
    TextPleaseNote = 5805,
    TextAltered = 5806,
    TextSelectGroups = 5807,
    TextChooseGroups = 5808,
    TextAllGroups = 5809,
    TextSelectedGroups = 5810,
    TextSelectRecords = 5811,
    TextDecide = 5812,
    TextOrFilters = 5813,
    TextAllRecords = 5814,
    TextByConditions = 5815,
    TextFilter = 5816,
    TextChooseConditions = 5817,
    TextAddedUp = 5818,
    TextHeader = 5819,
    TextHeaderContains = 5820,
    TextKeycode = 5821,
    TextKeycodeContains = 5822,
    TextLength = 5827,
    TextShorter = 5828,
    TextLonger = 5829,
    TextLocation = 5830,
    TextLocationContains = 5831,
    TextSpecies = 5832,
    TextSpeciesContains = 5833,
    TextResult = 5834,
    TextClose = 5835,
    TextCloseAssistant = 5836,
    TextChangeSelection = 5837,
    TextMeanValuesOnly = 5838,
    TextPickRecords = 5839,
};

// Handed to SetHelpContext in the constructor.
constexpr int HelpContext = 44;

// The condition list offers no "KeyNo": a record has no key number that such a condition
// could compare (the record list's key-number display option shows none either), and a
// condition that the user ticks but that changes nothing would select records it seems to
// exclude. Its texts stay in the language tables for the day a record carries one.
constexpr int ConditionCaptions[TF_A_Select::ConditionCount] = {
    TextKeycode, TextLength, TextSpecies, TextLocation, TextHeader};

/// The page shown in the condition step before an item is clicked.
constexpr int NoConditionPage = 0;

// Shared by the top heading, the welcome page and each condition page's caption, so that all
// headings have the same size.
constexpr double HeadingScale = 1.2;

/// The texts on lines of their own; -1 gives an empty line.
QString Lines(const QList<int>& texts) {
    // Example: {A, -1, B} gives A's text, an empty line and B's text, joined as "A\n\nB".
    QStringList lines;
    for (int text : texts) {
        lines.append(text < 0 ? QString() : LoadText(text));
    }
    return lines.join(QLatin1Char('\n'));
}

// Selection and editing are switched off, so the view only shows the model's rows and their state.
QTreeView* SelectTreeView(QWidget* parent, TSelectTreeModel* model) {
    auto* view = new QTreeView(parent);
    view->setModel(model);
    view->setHeaderHidden(true);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

} // namespace

// No texts are set here; ApplyTexts sets them on each Execute, after every label and button
// exists.
TF_A_Select::TF_A_Select(QWidget* parent)
    : QDialog(parent), GroupModel(new TSelectTreeModel(this)),
      ResultModel(new TSelectTreeModel(this)) {
    setObjectName(QStringLiteral("TF_A_Select"));
    SetHelpContext(*this, HelpContext);
    setModal(true);
    // The white panel holds the step heading and text; ShowStep hides it on the welcome page,
    // which has its own heading.
    P_Top = new QFrame(this);
    P_Top->setAutoFillBackground(true);
    QPalette white = P_Top->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    P_Top->setPalette(white);
    L_Heading = AssistantHeading(P_Top, HeadingScale);
    L_Text = new QLabel(P_Top);
    auto* top = new QVBoxLayout(P_Top);
    top->addWidget(L_Heading);
    top->addWidget(L_Text);

    // The pages must stay in Step order: ShowStep uses step - StepWelcome as the page index.
    Pages = new QStackedWidget(this);
    Pages->addWidget(BuildWelcome());
    Pages->addWidget(BuildGroups());
    Pages->addWidget(BuildRecords());
    Pages->addWidget(BuildConditions());
    Pages->addWidget(BuildResult());

    QHBoxLayout* buttons = AssistantButtonRow(*this, B_Back, B_Continue, B_Cancel);
    B_Continue->setDefault(true);
    connect(B_Back, &QPushButton::clicked, this, &TF_A_Select::B_BackClick);
    connect(B_Continue, &QPushButton::clicked, this, &TF_A_Select::B_ContinueClick);
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    // The top, left and right margins are zero so that the white panel reaches the dialog's edges;
    // the body gets the style's left margin back on both of its sides.
    layout->setContentsMargins(0, 0, 0, layout->contentsMargins().bottom());
    layout->addWidget(P_Top);
    auto* body = new QVBoxLayout;
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    body->setContentsMargins(margin, 0, margin, 0);
    body->addWidget(Pages, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    resize(480, 420);
}

QWidget* TF_A_Select::BuildWelcome() {
    return AssistantWelcomePage(this, HeadingScale, L_Welcome, L_WelcomeText);
}

QWidget* TF_A_Select::BuildGroups() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // Choosing PickRecords makes LeaveGroups skip the records and conditions steps and go straight
    // to the result tree.
    RB_AllGroups = new QRadioButton(page);
    RB_SelectedGroups = new QRadioButton(page);
    RB_PickRecords = new QRadioButton(page);
    RB_AllGroups->setChecked(true);
    TV_Groups = SelectTreeView(page, GroupModel);
    // Hidden until "selected groups" is chosen; Execute applies the same rule again because the
    // radio choice survives between uses.
    TV_Groups->setVisible(false);
    // The group tree serves the choice of ticked groups alone.
    for (QRadioButton* choice : {RB_AllGroups, RB_SelectedGroups, RB_PickRecords}) {
        layout->addWidget(choice);
        connect(choice, &QRadioButton::clicked, this,
                [this] { TV_Groups->setVisible(RB_SelectedGroups->isChecked()); });
    }
    layout->addWidget(TV_Groups, 1);
    layout->addStretch(0);
    return page;
}

QWidget* TF_A_Select::BuildRecords() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    RB_AllRecords = new QRadioButton(page);
    RB_ByConditions = new QRadioButton(page);
    RB_MeanValuesOnly = new QRadioButton(page);
    RB_AllRecords->setChecked(true);
    layout->addWidget(RB_AllRecords);
    layout->addWidget(RB_ByConditions);
    layout->addWidget(RB_MeanValuesOnly);
    layout->addStretch(1);
    return page;
}

QWidget* TF_A_Select::TextConditionPage(QLabel** caption, QLabel** contains, QLineEdit** field) {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    *caption = AssistantHeading(page, HeadingScale);
    *contains = new QLabel(page);
    *field = new QLineEdit(page);
    layout->addWidget(*caption);
    layout->addWidget(*contains);
    layout->addWidget(*field);
    layout->addStretch(1);
    return page;
}

QWidget* TF_A_Select::BuildConditions() {
    auto* page = new QWidget(this);
    LB_Conditions = new QListWidget(page);
    // Row i is condition i. Item looks rows up by the Condition value, and ApplyTexts captions
    // them from ConditionCaptions in the same order.
    for (int i = 0; i < ConditionCount; ++i) {
        auto* item = new QListWidgetItem(LB_Conditions);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    ConditionPages = new QStackedWidget(page);
    // Page 0 is blank, so condition row r has page r + 1; the pages below are added in the order
    // of ConditionCaptions.
    ConditionPages->addWidget(new QWidget(page)); // NoConditionPage
    ConditionPages->addWidget(TextConditionPage(&L_Keycode, &L_KeycodeContains, &E_Keycode));

    auto* length = new QWidget(page);
    auto* lengthLayout = new QVBoxLayout(length);
    L_Length = AssistantHeading(length, HeadingScale);
    CB_Shorter = new QCheckBox(length);
    CB_Longer = new QCheckBox(length);
    SE_Length = new QSpinBox(length);
    // Stays disabled until one of the length boxes is checked (LengthBoxClicked).
    SE_Length->setRange(0, 100000);
    SE_Length->setEnabled(false);
    lengthLayout->addWidget(L_Length);
    lengthLayout->addWidget(CB_Shorter);
    lengthLayout->addWidget(CB_Longer);
    lengthLayout->addWidget(SE_Length);
    lengthLayout->addStretch(1);
    ConditionPages->addWidget(length);
    ConditionPages->addWidget(TextConditionPage(&L_Species, &L_SpeciesContains, &E_Species));
    ConditionPages->addWidget(TextConditionPage(&L_Location, &L_LocationContains, &E_Location));
    ConditionPages->addWidget(TextConditionPage(&L_Header, &L_HeaderContains, &E_Header));

    // Example: clicking the second row, Length (row 1), shows page 2, the length page.
    connect(LB_Conditions, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        ConditionPages->setCurrentIndex(LB_Conditions->row(item) + 1);
    });
    // Typing into a field ticks its condition, and clearing the field unticks it (FollowText).
    const std::pair<QLineEdit*, Condition> texts[] = {{E_Keycode, ConditionKeycode},
                                                      {E_Species, ConditionSpecies},
                                                      {E_Location, ConditionLocation},
                                                      {E_Header, ConditionHeader}};
    for (const auto& [field, condition] : texts) {
        connect(field, &QLineEdit::textChanged, this,
                [this, condition](const QString& text) { FollowText(condition, text); });
    }
    for (QCheckBox* box : {CB_Shorter, CB_Longer}) {
        connect(box, &QCheckBox::clicked, this, [this, box] { LengthBoxClicked(box); });
    }
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(LB_Conditions, 1);
    layout->addWidget(ConditionPages, 1);
    return page;
}

QWidget* TF_A_Select::BuildResult() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    L_Result = new QLabel(page);
    TV_Result = SelectTreeView(page, ResultModel);
    layout->addWidget(L_Result);
    layout->addWidget(TV_Result, 1);
    return page;
}

// Runs on every Execute so that the texts follow the current language. The Continue button's text
// is left to ShowStep because it differs on the last step.
void TF_A_Select::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    L_Welcome->setText(LoadText(TextWelcome));
    L_WelcomeText->setText(
        Lines({TextHelps, TextSelecting, TextManipulation, -1, TextPleaseNote, TextAltered}));
    RB_AllGroups->setText(LoadText(TextAllGroups));
    RB_SelectedGroups->setText(LoadText(TextSelectedGroups));
    RB_PickRecords->setText(LoadText(TextPickRecords));
    RB_AllRecords->setText(LoadText(TextAllRecords));
    RB_ByConditions->setText(LoadText(TextByConditions));
    RB_MeanValuesOnly->setText(LoadText(TextMeanValuesOnly));
    for (int i = 0; i < ConditionCount; ++i) {
        LB_Conditions->item(i)->setText(LoadText(ConditionCaptions[i]));
    }
    L_Keycode->setText(LoadText(TextKeycode));
    L_KeycodeContains->setText(LoadText(TextKeycodeContains));
    L_Length->setText(LoadText(TextLength));
    CB_Shorter->setText(LoadText(TextShorter));
    CB_Longer->setText(LoadText(TextLonger));
    L_Species->setText(LoadText(TextSpecies));
    L_SpeciesContains->setText(LoadText(TextSpeciesContains));
    L_Location->setText(LoadText(TextLocation));
    L_LocationContains->setText(LoadText(TextLocationContains));
    L_Header->setText(LoadText(TextHeader));
    L_HeaderContains->setText(LoadText(TextHeaderContains));
    L_Result->setText(LoadText(TextResult));
    B_Back->setText(LoadText(TextBack));
    B_Cancel->setText(LoadText(TextCancel));
}

// Without an open project nothing is shown and false is returned. True comes back only when the
// user closed the result page with Close, which sets StepFinished.
bool TF_A_Select::Execute() {
    Project = CurrentProject();
    if (!Project) {
        return false;
    }
    ApplyTexts();
    // The group tree is rebuilt from the project each time, while the radio choices and condition
    // entries keep their last values.
    GroupModel->Rebuild(Project, false);
    TV_Groups->expandAll();
    TV_Groups->setVisible(RB_SelectedGroups->isChecked());
    ShowStep(StepWelcome);
    exec();
    return StepShown == StepFinished;
}

// Every way of closing the dialog (accept, reject, window close) passes through here, so neither
// tree keeps the project afterwards.
void TF_A_Select::done(int result) {
    // The trees let go of the project: it may be closed before the assistant's next use.
    GroupModel->Rebuild(nullptr, false);
    ResultModel->Rebuild(nullptr, true);
    Project = nullptr;
    QDialog::done(result);
}

// The texts table is indexed by step - StepGroups and holds one entry each for groups, records,
// conditions and result.
void TF_A_Select::ShowStep(Step step) {
    struct TStepTexts {
        int Heading;
        QList<int> Text;
    };
    static const TStepTexts texts[] = {{TextSelectGroups, {TextChooseGroups}},
                                       {TextSelectRecords, {TextDecide, TextOrFilters}},
                                       {TextFilter, {TextChooseConditions, TextAddedUp}},
                                       {TextCloseAssistant, {TextChangeSelection}}};
    StepShown = step;
    Pages->setCurrentIndex(step - StepWelcome);
    P_Top->setVisible(step != StepWelcome);
    if (step != StepWelcome) {
        const TStepTexts& shown = texts[step - StepGroups];
        L_Heading->setText(LoadText(shown.Heading));
        L_Text->setText(Lines(shown.Text));
    }
    // Entering the conditions step clears the current row and shows the blank page; ticks and
    // entered texts are kept.
    if (step == StepConditions) {
        LB_Conditions->setCurrentRow(-1);
        ConditionPages->setCurrentIndex(NoConditionPage);
    }
    B_Back->setEnabled(step != StepWelcome);
    // On the result page Continue reads Close and finishes the assistant.
    B_Continue->setText(LoadText(step == StepResult ? TextClose : TextContinue));
}

void TF_A_Select::B_ContinueClick() {
    // After done the project is null, so a late click changes nothing.
    if (!Project) {
        return;
    }
    switch (StepShown) {
    case StepWelcome:
        ShowStep(StepGroups);
        break;
    case StepGroups:
        LeaveGroups();
        break;
    case StepRecords:
        LeaveRecords();
        break;
    case StepConditions:
        // The conditions are read from the widgets and applied to the project only here, when the
        // user leaves this step.
        SelectByConditions(*Project, Conditions());
        ShowResultTree();
        break;
    case StepResult:
        // StepFinished is set before accept, so that Execute, which returns after exec, reports
        // success.
        ResultModel->ApplyTicks();
        StepShown = StepFinished;
        accept();
        break;
    case StepFinished:
        break;
    }
}

// Back from the result page goes to the records step, whichever step led there; other steps go
// back one, and the welcome page has nowhere to go.
void TF_A_Select::B_BackClick() {
    if (StepShown == StepResult) {
        ShowStep(StepRecords);
    } else if (StepShown > StepWelcome) {
        ShowStep(static_cast<Step>(StepShown - 1));
    }
}

void TF_A_Select::LeaveGroups() {
    // PickRecords is tested first, then the ticked-groups choice; with neither checked the choice
    // is all groups.
    const TGroupChoice choice = RB_PickRecords->isChecked()      ? TGroupChoice::PickRecords
                                : RB_SelectedGroups->isChecked() ? TGroupChoice::Ticked
                                                                 : TGroupChoice::All;
    // The group choice takes effect on the project now, before any later step.
    SelectGroups(*Project, choice, GroupModel->TickedGroups());
    if (choice == TGroupChoice::PickRecords) {
        ShowResultTree();
    } else {
        ShowStep(StepRecords);
    }
}

void TF_A_Select::LeaveRecords() {
    // The conditions choice applies nothing yet; the selection happens when the conditions step is
    // left.
    if (RB_ByConditions->isChecked()) {
        ShowStep(StepConditions);
        return;
    }
    SelectRecords(*Project, RB_MeanValuesOnly->isChecked() ? TRecordChoice::MeanValuesOnly
                                                           : TRecordChoice::All);
    ShowResultTree();
}

void TF_A_Select::ShowResultTree() {
    // Rebuilt after the selection so that it shows the project's new state; the current index is
    // cleared so no row starts highlighted.
    ResultModel->Rebuild(Project, true);
    TV_Result->expandAll();
    TV_Result->setCurrentIndex(QModelIndex());
    ShowStep(StepResult);
}

// The text fields and length settings are read even for unticked conditions; only the ticks decide
// which conditions are used.
TSelectConditions TF_A_Select::Conditions() const {
    const auto ticked = [this](Condition condition) {
        return Item(condition)->checkState() == Qt::Checked;
    };
    TSelectConditions conditions;
    conditions.UseKeycode = ticked(ConditionKeycode);
    conditions.Keycode = E_Keycode->text();
    conditions.UseLength = ticked(ConditionLength);
    conditions.Shorter = CB_Shorter->isChecked();
    conditions.Longer = CB_Longer->isChecked();
    // Read even when the spin box is disabled, with the length tick then decided by the boxes.
    conditions.LengthLimit = SE_Length->value();
    conditions.UseSpecies = ticked(ConditionSpecies);
    conditions.Species = E_Species->text();
    conditions.UseLocation = ticked(ConditionLocation);
    conditions.Location = E_Location->text();
    conditions.UseHeader = ticked(ConditionHeader);
    conditions.Header = E_Header->text();
    return conditions;
}

QListWidgetItem* TF_A_Select::Item(Condition condition) const {
    return LB_Conditions->item(condition);
}

// A tick the user sets or clears by hand holds only until the field's text changes again.
void TF_A_Select::FollowText(Condition condition, const QString& text) {
    Item(condition)->setCheckState(text.isEmpty() ? Qt::Unchecked : Qt::Checked);
}

// The two boxes exclude each other. Example: with Shorter checked, clicking Longer unchecks
// Shorter, enables the spin box and ticks Length; unchecking Longer then leaves neither box
// checked, so the spin box is disabled and Length is unticked.
void TF_A_Select::LengthBoxClicked(QCheckBox* box) {
    QCheckBox* other = box == CB_Shorter ? CB_Longer : CB_Shorter;
    if (box->isChecked()) {
        other->setChecked(false);
    }
    const bool limited = CB_Shorter->isChecked() || CB_Longer->isChecked();
    SE_Length->setEnabled(limited);
    Item(ConditionLength)->setCheckState(limited ? Qt::Checked : Qt::Unchecked);
}

TF_A_Select& SelectAssistant() {
    // Lives until the process ends, so that the user's choices stay for the next use.
    static TF_A_Select* window = new TF_A_Select();
    return *window;
}
