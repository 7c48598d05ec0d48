#include "analysis/TF_Convolve.h"

#include "analysis/R4_AssistantWidgets.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

enum : int {
    TextCancel = 2001,
    TextContinue = 2007,
    TextBack = 2008,
    TextSettings = 3809,
    TextToggleSelection = 5409,
    TextWelcome = 5801,
    TextHelps = 5802,
    TextNew = 7018,
    TextFirstRule = 8950,
    TextFinished = 9312,
    TextCaption = 33000,
    TextGenerating = 33001,
    TextEspecially = 33002,
    TextEarlyLate = 33003,
    TextSelectHeading = 33004,
    TextSelectRecords = 33005,
    TextSelectAlgorithm = 33006,
    TextListA = 33007,
    TextListB = 33008,
    TextFactors = 33009,
    TextEarlyWeight = 33010,
    TextLateWeight = 33011,
    TextFactor = 33012,
    TextTarget = 33013,
    TextFinish = 33014,
};

constexpr int RecordRole = Qt::UserRole;

constexpr double HeadingScale = 1.2;

QString RecordEntry(const TRecord& record) {
    return record.Keycode + QStringLiteral(" [") + QString::number(record.Length()) +
           QLatin1Char(']');
}

int CheckedCount(const QListWidget* records) {
    int checked = 0;
    for (int row = 0; row < records->count(); ++row) {
        checked += records->item(row)->checkState() == Qt::Checked ? 1 : 0;
    }
    return checked;
}

} // namespace

TF_Convolve::TF_Convolve(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TF_Convolve"));
    setModal(true);
    Pages = new QStackedWidget(this);
    Pages->addWidget(BuildWelcome());
    Pages->addWidget(BuildSelect());
    Pages->addWidget(BuildFinished());
    QHBoxLayout* buttons = AssistantButtonRow(*this, B_Back, B_Continue, B_Cancel);
    B_Continue->setDefault(true);
    connect(B_Back, &QPushButton::clicked, this, &TF_Convolve::B_BackClick);
    connect(B_Continue, &QPushButton::clicked, this, &TF_Convolve::B_ContinueClick);
    connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);
    resize(760, 480);
}

QWidget* TF_Convolve::BuildWelcome() {
    return AssistantWelcomePage(this, HeadingScale, L_Welcome, L_WelcomeText);
}

QGroupBox* TF_Convolve::BuildList(QComboBox** groups, QListWidget** records, QPushButton** toggle) {
    auto* box = new QGroupBox(this);
    *groups = new QComboBox(box);
    *records = new QListWidget(box);
    *toggle = new QPushButton(box);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(*groups);
    layout->addWidget(*records, 1);
    layout->addWidget(*toggle);
    QComboBox* groupBox = *groups;
    QListWidget* list = *records;
    connect(groupBox, &QComboBox::currentIndexChanged, this,
            [this, groupBox, list] { FillRecords(groupBox, list); });
    connect(list, &QListWidget::itemChanged, this, &TF_Convolve::UpdateContinue);
    connect(*toggle, &QPushButton::clicked, this, [this, list] { ToggleChecks(list); });
    return box;
}

QWidget* TF_Convolve::BuildSelect() {
    auto* page = new QWidget(this);
    L_SelectHeading = AssistantHeading(page, HeadingScale);
    L_SelectText = new QLabel(page);
    GB_ListA = BuildList(&CB_GroupA, &LB_RecordsA, &B_ToggleA);
    GB_ListB = BuildList(&CB_GroupB, &LB_RecordsB, &B_ToggleB);

    GB_Settings = new QGroupBox(page);
    LB_Rules = new QListWidget(GB_Settings);
    for (int rule = 0; rule < ConvolveRuleCount; ++rule) {
        new QListWidgetItem(LB_Rules);
    }
    LB_Rules->setFixedHeight(LB_Rules->sizeHintForRow(0) * ConvolveRuleCount +
                             2 * LB_Rules->frameWidth());
    connect(LB_Rules, &QListWidget::currentRowChanged, this, &TF_Convolve::RuleChanged);
    GB_Factors = new QGroupBox(GB_Settings);
    L_EarlyWeight = new QLabel(GB_Factors);
    L_LateWeight = new QLabel(GB_Factors);
    L_Factor = new QLabel(GB_Factors);
    SE_EarlyWeight = new QSpinBox(GB_Factors);
    SE_LateWeight = new QSpinBox(GB_Factors);
    SE_Factor = new QDoubleSpinBox(GB_Factors);
    for (QSpinBox* weight : {SE_EarlyWeight, SE_LateWeight}) {
        weight->setRange(1, 100);
        weight->setValue(1);
    }
    SE_Factor->setRange(1, 100000);
    SE_Factor->setDecimals(1);
    SE_Factor->setValue(100);
    auto* factors = new QGridLayout(GB_Factors);
    factors->addWidget(L_EarlyWeight, 0, 0);
    factors->addWidget(SE_EarlyWeight, 0, 1);
    factors->addWidget(L_LateWeight, 1, 0);
    factors->addWidget(SE_LateWeight, 1, 1);
    factors->addWidget(L_Factor, 2, 0);
    factors->addWidget(SE_Factor, 2, 1);
    L_Target = new QLabel(GB_Settings);
    CB_Target = new QComboBox(GB_Settings);
    B_New = new QPushButton(GB_Settings);
    connect(B_New, &QPushButton::clicked, this, &TF_Convolve::B_NewClick);
    connect(CB_Target, &QComboBox::currentIndexChanged, this, &TF_Convolve::UpdateContinue);
    auto* target = new QHBoxLayout;
    target->addWidget(CB_Target, 1);
    target->addWidget(B_New);
    auto* settings = new QVBoxLayout(GB_Settings);
    settings->addWidget(LB_Rules);
    settings->addWidget(GB_Factors);
    settings->addWidget(L_Target);
    settings->addLayout(target);
    settings->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addWidget(GB_ListA, 1);
    columns->addWidget(GB_ListB, 1);
    columns->addWidget(GB_Settings, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(L_SelectHeading);
    layout->addWidget(L_SelectText);
    layout->addLayout(columns, 1);
    return page;
}

QWidget* TF_Convolve::BuildFinished() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    L_Finished = AssistantHeading(page, HeadingScale);
    layout->addWidget(L_Finished);
    layout->addStretch(1);
    return page;
}

void TF_Convolve::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    L_Welcome->setText(LoadText(TextWelcome));
    L_WelcomeText->setText(QStringList{LoadText(TextHelps), LoadText(TextGenerating), QString(),
                                       LoadText(TextEspecially), LoadText(TextEarlyLate)}
                               .join(QLatin1Char('\n')));
    L_SelectHeading->setText(LoadText(TextSelectHeading));
    L_SelectText->setText(LoadText(TextSelectRecords) + QLatin1Char('\n') +
                          LoadText(TextSelectAlgorithm));
    GB_ListA->setTitle(LoadText(TextListA));
    GB_ListB->setTitle(LoadText(TextListB));
    B_ToggleA->setText(LoadText(TextToggleSelection));
    B_ToggleB->setText(LoadText(TextToggleSelection));
    GB_Settings->setTitle(LoadText(TextSettings));
    for (int rule = 0; rule < ConvolveRuleCount; ++rule) {
        LB_Rules->item(rule)->setText(LoadText(TextFirstRule + rule));
    }
    GB_Factors->setTitle(LoadText(TextFactors));
    L_EarlyWeight->setText(LoadText(TextEarlyWeight));
    L_LateWeight->setText(LoadText(TextLateWeight));
    L_Factor->setText(LoadText(TextFactor));
    L_Target->setText(LoadText(TextTarget));
    B_New->setText(LoadText(TextNew));
    L_Finished->setText(LoadText(TextFinished));
    B_Back->setText(LoadText(TextBack));
    B_Continue->setText(LoadText(TextContinue));
}

void TF_Convolve::Execute() {
    Project = CurrentProject();
    if (!Project) {
        return;
    }
    ApplyTexts();
    for (QComboBox* groups : {CB_GroupA, CB_GroupB, CB_Target}) {
        FillGroups(groups);
    }
    FillRecords(CB_GroupA, LB_RecordsA);
    FillRecords(CB_GroupB, LB_RecordsB);
    LB_Rules->setCurrentRow(static_cast<int>(TConvolveRule::FactorSeries));
    RuleChanged();
    B_New->setEnabled(static_cast<bool>(NewGroup));
    ShowPage(PageWelcome);
    exec();
    Project = nullptr;
}

TF_Convolve::Page TF_Convolve::CurrentPage() const {
    return static_cast<Page>(Pages->currentIndex());
}

void TF_Convolve::ShowPage(Page page) {
    Pages->setCurrentIndex(page);
    const bool finished = page == PageFinished;
    B_Back->setVisible(!finished);
    B_Continue->setVisible(!finished);
    B_Back->setEnabled(page == PageSelect);
    B_Cancel->setText(LoadText(finished ? TextFinish : TextCancel));
    UpdateContinue();
}

void TF_Convolve::FillGroups(QComboBox* box) const {
    const QSignalBlocker blocker(box);
    box->clear();
    for (const auto& group : Project->Groups) {
        box->addItem(group->Name);
    }
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

TGroup* TF_Convolve::GroupOf(const QComboBox* box) const {
    const int index = box->currentIndex();
    return Project && index >= 0 ? Project->GroupAt(index) : nullptr;
}

void TF_Convolve::FillRecords(QComboBox* groups, QListWidget* records) {
    const QSignalBlocker blocker(records);
    records->clear();
    const TGroup* group = GroupOf(groups);
    if (group) {
        for (const auto& record : Project->Records) {
            if (record->Owner == group) {
                auto* item = new QListWidgetItem(RecordEntry(*record), records);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
                item->setData(RecordRole, QVariant::fromValue(static_cast<void*>(record.get())));
            }
        }
    }
    UpdateContinue();
}

void TF_Convolve::ToggleChecks(QListWidget* records) {
    {
        const QSignalBlocker blocker(records);
        for (int row = 0; row < records->count(); ++row) {
            QListWidgetItem* item = records->item(row);
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
    }
    UpdateContinue();
}

TConvolveRule TF_Convolve::Rule() const {
    return static_cast<TConvolveRule>(std::max(LB_Rules->currentRow(), 0));
}

TConvolveFactors TF_Convolve::Factors() const {
    return {static_cast<double>(SE_EarlyWeight->value()),
            static_cast<double>(SE_LateWeight->value()), SE_Factor->value()};
}

void TF_Convolve::RuleChanged() {
    GB_ListB->setEnabled(UsesListB(Rule()));
    GB_Factors->setVisible(Rule() == TConvolveRule::FactorSeries);
    UpdateContinue();
}

void TF_Convolve::UpdateContinue() {
    const int checkedA = CheckedCount(LB_RecordsA);
    // A new record needs a group to go to.
    bool ready = checkedA > 0 && GroupOf(CB_Target);
    if (UsesListB(Rule())) {
        ready = ready && CheckedCount(LB_RecordsB) == checkedA;
    }
    B_Continue->setEnabled(CurrentPage() == PageWelcome || (CurrentPage() == PageSelect && ready));
}

std::vector<TConvolveEntry> TF_Convolve::Entries(const QListWidget* list) const {
    std::vector<TConvolveEntry> entries;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        entries.push_back({static_cast<TRecord*>(item->data(RecordRole).value<void*>()),
                           item->checkState() == Qt::Checked});
    }
    return entries;
}

void TF_Convolve::B_NewClick() {
    if (!NewGroup || !Project) {
        return;
    }
    NewGroup();
    FillGroups(CB_Target);
    CB_Target->setCurrentIndex(CB_Target->count() - 1);
}

void TF_Convolve::B_BackClick() {
    if (CurrentPage() == PageSelect) {
        ShowPage(PageWelcome);
    }
}

void TF_Convolve::B_ContinueClick() {
    if (CurrentPage() == PageWelcome) {
        ShowPage(PageSelect);
    } else if (CurrentPage() == PageSelect && B_Continue->isEnabled() && CreateRecords()) {
        ShowPage(PageFinished);
    }
}

bool TF_Convolve::CreateRecords() {
    TGroup* target = GroupOf(CB_Target);
    if (!Project || !target) {
        return false;
    }
    const TConvolveRule rule = Rule();
    const std::vector<TConvolvePair> pairs =
        ConvolvePairs(rule, Entries(LB_RecordsA), Entries(LB_RecordsB));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TConvolveRun run = CreateConvolvedRecords(*Project, *target, rule, pairs, Factors());
    QApplication::restoreOverrideCursor();
    return !run.Stopped;
}
