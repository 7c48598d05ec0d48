#include "shell/TF_Setup.h"

#include "analysis/R4_Means.h"
#include "analysis/R4_Statx.h"
#include "graphs/R4_GraphMath.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_OpenFile.h"
#include "model/R4_Xml.h"
#include "model/TF_EditVocabulary.h"
#include "platform/R4_Dialogs.h"
#include "shell/R4_CompanionLink.h"
#include "shell/R4_WindowDialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace {

constexpr int TextOk = 2000;
constexpr int TextCancel = 2001;
constexpr int TextApply = 2020;
constexpr int TextHelp = 27;
constexpr int TextFont = 5005;
constexpr int TextPointerYearsRecalculated = 5031;
constexpr int TextObject = 5032;
constexpr int TextColor = 5033;
constexpr int TextChange = 5034;
constexpr int TextRestartNeeded = 5096;
constexpr int TextFirstColorName = 5200;
constexpr int TextNotA = 6016;
constexpr int TextList = 6017;
constexpr int TextOrEmpty = 6018;
constexpr int TextFirstLanguage = 31020; // Deutsch, English, Francais, Espagnol, Italiano
constexpr int TextDisplayLimits = 31025;
constexpr int TextDoubleLog = 31026;
constexpr int TextFirstShowEntry = 31027; // Keycode ... Group members (#)
constexpr int TextGraphDisplay = 31035;
constexpr int TextLeftLimit = 31036;
constexpr int TextRightLimit = 31037;
constexpr int TextApplications = 31014;
constexpr int TextDefinitionFilter = 31007;
constexpr int TextFirstWarning = 5701;
constexpr int ColorCount = 14;
constexpr int ShowEntryCount = 8;
constexpr int HelpContextFirstPage = 10;
/// The colour slot of records that are neither selected nor in a role ("Unselected record").
constexpr size_t ColorUnselectedRecord = 9;

const QString YearZeroRefused =
    QStringLiteral("The Use year 0 option can only be changed while no records are loaded!\r\n"
                   "Please close all projects and retry!");

/// The list kinds of the file fields, in field order.
constexpr std::array<TListKind, 5> ListFields = {TListKind::Location, TListKind::Species,
                                                 TListKind::WaldKante, TListKind::HeaderDefinitions,
                                                 TListKind::HeaderProperties};
/// The name in the message of a list file that cannot be loaded.
int ListKindText(TListKind kind) {
    switch (kind) {
    case TListKind::Location:
        return 6011;
    case TListKind::Species:
        return 6012;
    default:
        return 6010;
    }
}

/// A decimal field's real: either separator; empty text or no number gives no value.
std::optional<double> FieldReal(const QLineEdit* field) {
    double value = 0;
    if (!R4Xml::ParseReal(field->text(), value)) {
        return std::nullopt;
    }
    return value;
}

/// The object name of a control: its caption's text number after "F".
QString FieldName(int caption) {
    return QLatin1Char('F') + QString::number(caption);
}

QString RealText(double value) {
    return R4Xml::FormatReal(value);
}

/// Selects a decimal field's whole text when it is entered and when Enter is pressed.
class TSelectAllOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            auto* field = static_cast<QLineEdit*>(watched);
            QTimer::singleShot(0, field, &QLineEdit::selectAll);
        }
        return false;
    }
};

QLineEdit* DecimalEdit(QObject* owner) {
    auto* field = new QLineEdit;
    field->installEventFilter(new TSelectAllOnFocus(owner));
    QObject::connect(field, &QLineEdit::returnPressed, field, &QLineEdit::selectAll);
    return field;
}

TColor FromQColor(const QColor& color) {
    return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) |
           (static_cast<TColor>(color.blue()) << 16);
}

} // namespace

TF_Setup::TF_Setup(QWidget* parent)
    : QDialog(parent), PC_Main(new QTabWidget), B_Ok(new QPushButton), B_Cancel(new QPushButton),
      B_Apply(new QPushButton), B_Help(new QPushButton) {
    setObjectName(QStringLiteral("TF_Setup"));
    setModal(true);
    TSettings& s = Settings();
    Fonts.emplace_back(&s.YTGraphFontName, &s.YTGraphFontSize, &s.YTGraphFontBold,
                       &s.YTGraphFontItalic);
    Fonts.emplace_back(&s.BarGraphFontName, &s.BarGraphFontSize, &s.BarGraphFontBold,
                       &s.BarGraphFontItalic);
    Fonts.emplace_back(&s.ExtGraphFontName, &s.ExtGraphFontSize, &s.ExtGraphFontBold,
                       &s.ExtGraphFontItalic);
    BuildCommonPage();
    BuildSyncPage();
    BuildColorsPage();
    BuildYTGraphPage();
    BuildBarGraphPage();
    BuildGraphsPage();
    BuildSkeletonPage();
    BuildPathsPage();
    BuildRecordListPage();
    BuildFilesPage();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {B_Ok, B_Cancel, B_Apply, B_Help}) {
        buttons->addWidget(button);
    }
    // Every page's tab stays in view.
    PC_Main->tabBar()->setUsesScrollButtons(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PC_Main);
    layout->addLayout(buttons);
    B_Ok->setDefault(true);
    B_Ok->setAutoDefault(false);
    connect(B_Ok, &QPushButton::clicked, this, &TF_Setup::B_OkClick);
    connect(B_Apply, &QPushButton::clicked, this, &TF_Setup::B_ApplyClick);
    connect(B_Cancel, &QPushButton::clicked, this, &TF_Setup::reject);
    connect(B_Help, &QPushButton::clicked, this,
            [this] { ShowHelp(HelpContextFirstPage + PC_Main->currentIndex()); });
    ChooseFile = [this](const QString& start, const QString& filter) {
        return QFileDialog::getOpenFileName(this, QString(), start, filter);
    };
}

TF_Setup::~TF_Setup() = default;

// ---------------------------------------------------------------------------------------------
// Building blocks

QWidget* TF_Setup::AddPage(int caption, const char* name) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    new QVBoxLayout(page);
    PC_Main->addTab(page, QString());
    Captions.emplace_back(page, caption);
    return page;
}

QGroupBox* TF_Setup::AddGroup(QBoxLayout* page, int caption) {
    auto* group = new QGroupBox;
    page->addWidget(group);
    Captions.emplace_back(group, caption);
    return group;
}

QCheckBox* TF_Setup::Check(QLayout* into, int caption, bool TSettings::*setting) {
    return FixedCheck(into, caption, [setting]() -> bool& { return Settings().*setting; });
}

QCheckBox* TF_Setup::FixedCheck(QLayout* into, int caption, const std::function<bool&()>& target) {
    auto* box = new QCheckBox;
    into->addWidget(box);
    if (caption != 0) {
        Captions.emplace_back(box, caption);
        box->setObjectName(FieldName(caption));
    }
    Bindings.push_back({[box, target] { box->setChecked(target()); },
                        [box, target] { target() = box->isChecked(); }});
    return box;
}

QLineEdit* TF_Setup::IntField(QGridLayout* into, int row, int caption, int TSettings::*setting) {
    auto* label = new QLabel;
    Captions.emplace_back(label, caption);
    QLineEdit* field = DecimalEdit(this);
    field->setObjectName(FieldName(caption));
    into->addWidget(label, row, 0);
    into->addWidget(field, row, 1);
    Bindings.push_back({[field, setting] { field->setText(QString::number(Settings().*setting)); },
                        [field, setting] {
                            // Integer settings take the real entered, rounded halves to even.
                            if (const auto value = FieldReal(field)) {
                                Settings().*setting = static_cast<int>(std::nearbyint(
                                    std::clamp(*value, double(INT_MIN), double(INT_MAX))));
                            }
                        }});
    return field;
}

QLineEdit* TF_Setup::RealField(QGridLayout* into, int row, int caption, double TSettings::*setting,
                               double minimum, double maximum) {
    auto* label = new QLabel;
    Captions.emplace_back(label, caption);
    QLineEdit* field = DecimalEdit(this);
    field->setObjectName(FieldName(caption));
    into->addWidget(label, row, 0);
    into->addWidget(field, row, 1);
    Bindings.push_back({[field, setting] { field->setText(RealText(Settings().*setting)); },
                        [field, setting, minimum, maximum] {
                            if (const auto value = FieldReal(field)) {
                                Settings().*setting = std::clamp(*value, minimum, maximum);
                            }
                        }});
    return field;
}

QLineEdit* TF_Setup::TextField(QGridLayout* into, int row, int caption,
                               QString TSettings::*setting) {
    auto* label = new QLabel;
    Captions.emplace_back(label, caption);
    auto* field = new QLineEdit;
    field->setObjectName(FieldName(caption));
    into->addWidget(label, row, 0);
    into->addWidget(field, row, 1);
    Bindings.push_back({[field, setting] { field->setText(Settings().*setting); },
                        [field, setting] { Settings().*setting = field->text(); }});
    return field;
}

QSpinBox* TF_Setup::SpinField(QGridLayout* into, int row, int caption, int TSettings::*setting,
                              int minimum, int maximum, int step) {
    auto* label = new QLabel;
    Captions.emplace_back(label, caption);
    auto* box = new QSpinBox;
    box->setObjectName(FieldName(caption));
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    into->addWidget(label, row, 0);
    into->addWidget(box, row, 1);
    Bindings.push_back({[box, setting] { box->setValue(Settings().*setting); },
                        [box, setting] { Settings().*setting = box->value(); }});
    return box;
}

QPushButton* TF_Setup::FontButton(QLayout* into, size_t font) {
    auto* button = new QPushButton;
    Captions.emplace_back(button, TextFont);
    into->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, font] { ChooseFont(font); });
    return button;
}

// ---------------------------------------------------------------------------------------------
// The pages

void TF_Setup::BuildCommonPage() {
    auto* page = static_cast<QVBoxLayout*>(AddPage(5037, "TS_Common")->layout());
    auto* row = new QHBoxLayout;
    page->addLayout(row);
    auto* languageGroup = new QGroupBox;
    Captions.emplace_back(languageGroup, 5019);
    row->addWidget(languageGroup);
    auto* languages = new QVBoxLayout(languageGroup);
    for (size_t i = 0; i < RB_Language.size(); ++i) {
        RB_Language[i] = new QRadioButton;
        Captions.emplace_back(RB_Language[i], TextFirstLanguage + static_cast<int>(i));
        languages->addWidget(RB_Language[i]);
        connect(RB_Language[i], &QRadioButton::clicked, this,
                [] { ShowMessage(LoadText(TextRestartNeeded)); });
    }
    // Spanish and Italian libraries do not exist: a stored 4 or 5 stays while none of the
    // three is chosen.
    for (size_t i = 3; i < RB_Language.size(); ++i) {
        RB_Language[i]->setVisible(false);
        RB_Language[i]->setEnabled(false);
    }
    Bindings.push_back({[this] {
                            const int language = std::clamp(Settings().Language, 1, 5);
                            RB_Language[static_cast<size_t>(language - 1)]->setChecked(true);
                        },
                        [this] {
                            for (size_t i = 0; i < 3; ++i) {
                                if (RB_Language[i]->isChecked()) {
                                    Settings().Language = static_cast<int>(i) + 1;
                                }
                            }
                        }});
    auto* right = new QVBoxLayout;
    row->addLayout(right);
    auto* recordWindow = new QVBoxLayout(AddGroup(right, 5060));
    Check(recordWindow, 5054, &TSettings::RecListDisplayGroupHint);
    Check(recordWindow, 5055, &TSettings::RecListDisplayRecordHint);
    auto* backupGroup = AddGroup(right, 5061);
    auto* backup = new QGridLayout(backupGroup);
    // The backup time is written back in its own step (the tick count restarts).
    auto* backupLabel = new QLabel;
    Captions.emplace_back(backupLabel, 5058);
    SE_BackupTime = new QSpinBox;
    SE_BackupTime->setObjectName(QStringLiteral("SE_BackupTime"));
    SE_BackupTime->setRange(0, 3600);
    SE_BackupTime->setSingleStep(10);
    backup->addWidget(backupLabel, 0, 0);
    backup->addWidget(SE_BackupTime, 0, 1);
    auto* copyRow = new QHBoxLayout;
    backup->addLayout(copyRow, 1, 0, 1, 2);
    Check(copyRow, 5062, &TSettings::BackupTMPCopy);
    auto* lower = new QHBoxLayout;
    page->addLayout(lower);
    auto* measuringColumn = new QVBoxLayout;
    lower->addLayout(measuringColumn);
    auto* measuring = new QVBoxLayout(AddGroup(measuringColumn, 5059));
    Check(measuring, 5056, &TSettings::ContinuousMeasuring);
    Check(measuring, 5057, &TSettings::SaveAfterMeasuring);
    auto* lmx = new QVBoxLayout(AddGroup(measuringColumn, 5082));
    Check(lmx, 5081, &TSettings::RoundLMXDistances);
    auto* datingColumn = new QVBoxLayout;
    lower->addLayout(datingColumn);
    auto* dating = new QVBoxLayout(AddGroup(datingColumn, 5097));
    CB_UseYearZero = new QCheckBox;
    CB_UseYearZero->setObjectName(QStringLiteral("CB_UseYearZero"));
    Captions.emplace_back(CB_UseYearZero, 5098);
    dating->addWidget(CB_UseYearZero);
    // The display limits have no visible field; their values pass through unchanged.
    QGroupBox* limitsGroup = AddGroup(datingColumn, TextDisplayLimits);
    auto* limits = new QGridLayout(limitsGroup);
    IntField(limits, 0, TextLeftLimit, &TSettings::DisplayLeftLimit);
    IntField(limits, 1, TextRightLimit, &TSettings::DisplayRightLimit);
    limitsGroup->setVisible(false);
    datingColumn->addStretch();
    page->addStretch();
}

void TF_Setup::BuildSyncPage() {
    auto* page = static_cast<QVBoxLayout*>(AddPage(5007, "TS_Sync")->layout());
    auto* top = new QHBoxLayout;
    page->addLayout(top);
    auto* left = new QVBoxLayout;
    top->addLayout(left);
    auto* thresholdsGroup = new QGroupBox;
    Captions.emplace_back(thresholdsGroup, 5018);
    left->addWidget(thresholdsGroup);
    auto* thresholds = new QGridLayout(thresholdsGroup);
    const auto thresholdRow = [this, thresholds](int row, int caption, bool TSettings::*use) {
        auto* box = new QCheckBox;
        if (caption != 0) {
            Captions.emplace_back(box, caption);
        }
        thresholds->addWidget(box, row, 0);
        Bindings.push_back({[box, use] { box->setChecked(Settings().*use); },
                            [box, use] { Settings().*use = box->isChecked(); }});
        return box;
    };
    const auto realField = [this, thresholds](int row, double TSettings::*setting) {
        QLineEdit* field = DecimalEdit(this);
        thresholds->addWidget(field, row, 1);
        Bindings.push_back({[field, setting] { field->setText(RealText(Settings().*setting)); },
                            [field, setting] {
                                if (const auto value = FieldReal(field)) {
                                    Settings().*setting = *value;
                                }
                            }});
        return field;
    };
    thresholdRow(0, 5008, &TSettings::StatisticsThresholdUseBP);
    realField(0, &TSettings::StatisticsThresholdBP);
    thresholdRow(1, 5009, &TSettings::StatisticsThresholdUseHO);
    realField(1, &TSettings::StatisticsThresholdHO);
    thresholdRow(2, 5010, &TSettings::StatisticsThresholdUseGL);
    realField(2, &TSettings::StatisticsThresholdGL);
    // The slot threshold's check box carries the long name of the chosen slot test.
    CB_UseSlot = thresholdRow(3, 0, &TSettings::StatisticsThresholdUseDI);
    E_SlotThreshold = DecimalEdit(this);
    E_SlotThreshold->setObjectName(QStringLiteral("E_SlotThreshold"));
    thresholds->addWidget(E_SlotThreshold, 3, 1);
    connect(E_SlotThreshold, &QLineEdit::returnPressed, this, &TF_Setup::StoreSlotThreshold);
    thresholdRow(4, 5012, &TSettings::StatisticsThresholdUseOL);
    {
        QLineEdit* olap = DecimalEdit(this);
        thresholds->addWidget(olap, 4, 1);
        Bindings.push_back(
            {[olap] { olap->setText(QString::number(Settings().StatisticsThresholdOlap)); },
             [olap] {
                 if (const auto value = FieldReal(olap)) {
                     Settings().StatisticsThresholdOlap = static_cast<int>(std::nearbyint(*value));
                 }
             }});
    }
    auto* useRow = new QHBoxLayout;
    thresholds->addLayout(useRow, 5, 0, 1, 3);
    Check(useRow, 5013, &TSettings::StatisticsUseThresholds);
    auto* slotGroup = AddGroup(left, 5028);
    auto* slot = new QVBoxLayout(slotGroup);
    CB_SlotTest = new QComboBox;
    CB_SlotTest->setObjectName(QStringLiteral("CB_SlotTest"));
    for (int test = 0; test < SlotTestCount; ++test) {
        CB_SlotTest->addItem(SlotTestSettingsText(SlotTestOf(test)));
    }
    slot->addWidget(CB_SlotTest);
    connect(CB_SlotTest, &QComboBox::currentIndexChanged, this, &TF_Setup::SlotChanged);
    auto* right = new QVBoxLayout;
    top->addLayout(right);
    auto* pointer = new QGridLayout(AddGroup(right, 5025));
    QLineEdit* minPercent = IntField(pointer, 0, 5026, &TSettings::StatisticsWeiserMinPercent);
    QLineEdit* minDensity = IntField(pointer, 1, 5027, &TSettings::StatisticsWeiserMinBel);
    for (QLineEdit* field : {minPercent, minDensity}) {
        field->installEventFilter(this);
        PointerYearFields.push_back(field);
    }
    auto* limits = new QGridLayout(AddGroup(right, 5093));
    IntField(limits, 0, 5094, &TSettings::SyncStartYear);
    IntField(limits, 1, 5095, &TSettings::SyncEndYear);
    auto* algorithm = new QVBoxLayout(AddGroup(right, 5015));
    RB_Exact = new QRadioButton;
    RB_Normal = new QRadioButton;
    Captions.emplace_back(RB_Exact, 5016);
    Captions.emplace_back(RB_Normal, 5017);
    algorithm->addWidget(RB_Exact);
    algorithm->addWidget(RB_Normal);
    Bindings.push_back({[this] {
                            RB_Exact->setChecked(Settings().ExactTTest);
                            RB_Normal->setChecked(!Settings().ExactTTest);
                        },
                        [this] { Settings().ExactTTest = RB_Exact->isChecked(); }});
    auto* bottom = new QHBoxLayout;
    page->addLayout(bottom);
    auto* meanColumn = new QVBoxLayout;
    bottom->addLayout(meanColumn);
    auto* meanGroup = AddGroup(meanColumn, 5041);
    auto* mean = new QGridLayout(meanGroup);
    TextField(mean, 0, 5039, &TSettings::MeanValuePrefix);
    TextField(mean, 1, 5040, &TSettings::MeanValueSuffix);
    auto* ringInfoRow = new QHBoxLayout;
    mean->addLayout(ringInfoRow, 2, 0, 1, 2);
    Check(ringInfoRow, 5724, &TSettings::IncludeRingInfoToMean);
    auto* missingColumn = new QVBoxLayout;
    bottom->addLayout(missingColumn);
    auto* missing = new QGridLayout(AddGroup(missingColumn, 5710));
    // A missing ring is a ring value: it stays inside the range the ring lists accept.
    RealField(missing, 0, 5711, &TSettings::MissingRingValue, 0, 100000);
    missingColumn->addStretch();
    page->addStretch();
}

void TF_Setup::BuildColorsPage() {
    auto* page = static_cast<QVBoxLayout*>(AddPage(5038, "TS_Colors")->layout());
    SG_Colors = new QTableWidget(ColorCount, 2);
    SG_Colors->verticalHeader()->hide();
    SG_Colors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SG_Colors->setSelectionBehavior(QAbstractItemView::SelectRows);
    SG_Colors->setSelectionMode(QAbstractItemView::SingleSelection);
    SG_Colors->horizontalHeader()->setStretchLastSection(true);
    SG_Colors->setColumnWidth(0, 260);
    page->addWidget(SG_Colors);
    auto* change = new QPushButton;
    Captions.emplace_back(change, TextChange);
    auto* row = new QHBoxLayout;
    row->addWidget(change);
    row->addStretch();
    page->addLayout(row);
    connect(change, &QPushButton::clicked, this, &TF_Setup::ChangeColor);
    connect(SG_Colors, &QTableWidget::cellDoubleClicked, this, &TF_Setup::ChangeColor);
    Bindings.push_back({[this] {
                            for (size_t i = 0; i < StagedColors.size(); ++i) {
                                StagedColors[i] = Settings().Colors[i];
                                auto* swatch = new QTableWidgetItem;
                                swatch->setBackground(ToQColor(StagedColors[i]));
                                SG_Colors->setItem(static_cast<int>(i), 1, swatch);
                            }
                        },
                        [this] {
                            std::copy(StagedColors.begin(), StagedColors.end(),
                                      Settings().Colors.begin());
                        }});
}

void TF_Setup::BuildYTGraphPage() {
    auto* page = static_cast<QVBoxLayout*>(AddPage(5036, "TS_YTGraph")->layout());
    auto* group = AddGroup(page, TextGraphDisplay);
    auto* grid = new QGridLayout(group);
    SpinField(grid, 0, 5070, &TSettings::YTGraphMouseWheelDelta, 1, 1000);
    auto* years = new QLabel;
    Captions.emplace_back(years, 5071);
    grid->addWidget(years, 0, 2);
    IntField(grid, 1, 5042, &TSettings::YTGraphMaxOrdinate);
    SpinField(grid, 2, 5725, &TSettings::YTGraphRingInfoAngle, 0, 90);
    auto* boxes = new QVBoxLayout;
    grid->addLayout(boxes, 3, 0, 1, 3);
    Check(boxes, 5023, &TSettings::YTGraphDrawWeiser);
    Check(boxes, TextDoubleLog, &TSettings::YTGraphDoubleLogarithmic);
    auto* fontRow = new QHBoxLayout;
    FontButton(fontRow, 0);
    fontRow->addStretch();
    boxes->addLayout(fontRow);
    page->addStretch();
}

void TF_Setup::BuildBarGraphPage() {
    auto* page = static_cast<QVBoxLayout*>(AddPage(5035, "TS_BarGraph")->layout());
    auto* outer = AddGroup(page, TextGraphDisplay);
    auto* columns = new QHBoxLayout(outer);
    auto* normalColumn = new QVBoxLayout;
    columns->addLayout(normalColumn);
    auto* normal = new QVBoxLayout(AddGroup(normalColumn, 5087));
    Check(normal, 5003, &TSettings::BarGraphBarsFilled);
    Check(normal, 5004, &TSettings::BarGraphAdaptFontSize);
    Check(normal, 5006, &TSettings::BarGraphUseFontColor);
    FixedCheck(normal, 5723, [this]() -> bool& { return *BarGraphPointerYears; });
    auto* groupColumn = new QVBoxLayout;
    columns->addLayout(groupColumn);
    auto* groups = new QVBoxLayout(AddGroup(groupColumn, 5088));
    Check(groups, 5089, &TSettings::BarGraphGRDrawBars);
    Check(groups, 5090, &TSettings::BarGraphGRDrawGroupNames);
    // The legend switch has no visible box; its value passes through unchanged.
    Check(groups, 0, &TSettings::BarGraphGRDrawLegende)->setVisible(false);
    auto* fontRow = new QHBoxLayout;
    FontButton(fontRow, 1);
    fontRow->addStretch();
    groupColumn->addLayout(fontRow);
    groupColumn->addStretch();
    page->addStretch();
}

void TF_Setup::BuildGraphsPage() {
    auto* page = static_cast<QVBoxLayout*>(AddPage(5001, "TS_Graphs")->layout());
    auto* group = AddGroup(page, TextGraphDisplay);
    auto* grid = new QGridLayout(group);
    auto* boxes = new QVBoxLayout;
    grid->addLayout(boxes, 0, 0, 1, 2);
    Check(boxes, 5024, &TSettings::ExtGraphDrawWeiser);
    Check(boxes, 5072, &TSettings::ExtGraphAdaptFontSize);
    SpinField(grid, 1, 5725, &TSettings::ExtGraphRingInfoAngle, 0, 90);
    auto* fontRow = new QHBoxLayout;
    FontButton(fontRow, 2);
    fontRow->addStretch();
    grid->addLayout(fontRow, 2, 0, 1, 2);
    page->addStretch();
}

void TF_Setup::BuildSkeletonPage() {
    auto* page = static_cast<QVBoxLayout*>(AddPage(5050, "TS_Skel")->layout());
    auto* columns = new QHBoxLayout;
    page->addLayout(columns);
    auto* skeletonGroup = AddGroup(columns, 5043);
    auto* skeleton = new QGridLayout(skeletonGroup);
    RB_Algorithm1 = new QRadioButton;
    auto* algorithm2 = new QRadioButton;
    Captions.emplace_back(RB_Algorithm1, 5044);
    Captions.emplace_back(algorithm2, 5045);
    skeleton->addWidget(RB_Algorithm1, 0, 0, 1, 2);
    E_Sensitivity1 = RealField(skeleton, 1, 5046, &TSettings::SkeletonThreshold1, 0, 1e9);
    skeleton->addWidget(algorithm2, 2, 0, 1, 2);
    E_Sensitivity2 = RealField(skeleton, 3, 5047, &TSettings::SkeletonThreshold2, 0, 1e9);
    SpinField(skeleton, 4, 5048, &TSettings::SkeletonMaxWidth, 1, 10000);
    auto* colors = new QHBoxLayout;
    skeleton->addLayout(colors, 5, 0, 1, 2);
    Check(colors, 5049, &TSettings::SkeletonUseColors);
    auto* fontRow = new QHBoxLayout;
    FontButton(fontRow, 2);
    fontRow->addStretch();
    skeleton->addLayout(fontRow, 6, 0, 1, 2);
    const auto enableSensitivity = [this](bool first) {
        E_Sensitivity1->setEnabled(first);
        E_Sensitivity2->setEnabled(!first);
    };
    connect(RB_Algorithm1, &QRadioButton::toggled, this, enableSensitivity);
    Bindings.push_back({[this, algorithm2, enableSensitivity] {
                            RB_Algorithm1->setChecked(Settings().SkeletonOld);
                            algorithm2->setChecked(!Settings().SkeletonOld);
                            enableSensitivity(Settings().SkeletonOld);
                        },
                        [this] { Settings().SkeletonOld = RB_Algorithm1->isChecked(); }});
    auto* densityColumn = new QVBoxLayout;
    columns->addLayout(densityColumn);
    auto* density = new QVBoxLayout(AddGroup(densityColumn, 5053));
    Check(density, 5051, &TSettings::DesityGraphDrawText);
    Check(density, 5052, &TSettings::DesityUseColors);
    FontButton(density, 2);
    densityColumn->addStretch();
    page->addStretch();
}

void TF_Setup::BuildPathsPage() {
    auto* page = static_cast<QVBoxLayout*>(AddPage(5064, "TS_Settings")->layout());
    auto* lists = new QGridLayout(AddGroup(page, 5063));
    for (size_t i = 0; i < ListFields.size(); ++i) {
        const TListKind kind = ListFields[i];
        const int row = static_cast<int>(i);
        auto* label = new QLabel;
        Captions.emplace_back(label, 5065 + row);
        auto* field = new QLineEdit;
        field->setObjectName(FieldName(5065 + row));
        auto* browse = new QPushButton(QStringLiteral("..."));
        browse->setFixedWidth(32);
        lists->addWidget(label, row, 0);
        lists->addWidget(field, row, 1);
        lists->addWidget(browse, row, 2);
        E_ListFiles[i] = field;
        connect(field, &QLineEdit::editingFinished, this, [this, kind] { ListFileEdited(kind); });
        connect(browse, &QPushButton::clicked, this, [this, kind] { ListFileBrowse(kind); });
        Bindings.push_back({[field, kind] { field->setText(ListFileSetting(kind)); }, {}});
    }
    auto* url = new QGridLayout;
    page->addLayout(url);
    TextField(url, 0, 5099, &TSettings::ITRDBURL);
    auto* video = new QGridLayout(AddGroup(page, 5720));
    QLineEdit* digitalVideo = TextField(video, 0, 5721, &TSettings::VZMDV);
    QLineEdit* motorControl = TextField(video, 1, 5722, &TSettings::VZMMC);
    for (QLineEdit* field : {digitalVideo, motorControl}) {
        auto* browse = new QPushButton(QStringLiteral("..."));
        browse->setFixedWidth(32);
        video->addWidget(browse, field == digitalVideo ? 0 : 1, 2);
        connect(browse, &QPushButton::clicked, this, [this, field] { ProgramBrowse(field); });
    }
    page->addStretch();
}

void TF_Setup::BuildRecordListPage() {
    auto* page = static_cast<QVBoxLayout*>(AddPage(5073, "TS_RecordList")->layout());
    auto* columns = new QHBoxLayout;
    page->addLayout(columns);
    auto* showColumn = new QVBoxLayout;
    columns->addLayout(showColumn);
    auto* show = new QVBoxLayout(AddGroup(showColumn, 5075));
    CL_Show = new QListWidget;
    show->addWidget(CL_Show);
    static constexpr std::array<bool TSettings::*, ShowEntryCount - 1> shown = {
        &TSettings::RecListDisplayKeycode,  &TSettings::RecListDisplayLength,
        &TSettings::RecListDisplayLocation, &TSettings::RecListDisplaySpecies,
        &TSettings::RecListDisplaySapwood,  &TSettings::RecListDisplayEndYear,
        &TSettings::RecListDisplayColors};
    for (int i = 0; i < ShowEntryCount; ++i) {
        auto* item = new QListWidgetItem(CL_Show);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The eighth entry ("Group members") is shown but not tied to a setting.
    Bindings.push_back({[this] {
                            for (size_t i = 0; i < shown.size(); ++i) {
                                CL_Show->item(static_cast<int>(i))
                                    ->setCheckState(Settings().*shown[i] ? Qt::Checked
                                                                         : Qt::Unchecked);
                            }
                        },
                        [this] {
                            for (size_t i = 0; i < shown.size(); ++i) {
                                Settings().*shown[i] =
                                    CL_Show->item(static_cast<int>(i))->checkState() == Qt::Checked;
                            }
                        }});
    auto* rightColumn = new QVBoxLayout;
    columns->addLayout(rightColumn);
    auto* clipboard = new QVBoxLayout(AddGroup(rightColumn, 5083));
    const std::array<int, 3> formats = {5085, 5084, 5086};
    for (size_t i = 0; i < RB_Clipboard.size(); ++i) {
        RB_Clipboard[i] = new QRadioButton;
        Captions.emplace_back(RB_Clipboard[i], formats[i]);
        clipboard->addWidget(RB_Clipboard[i]);
    }
    RB_Clipboard[2]->setEnabled(false);
    Bindings.push_back(
        {[this] {
             RB_Clipboard[static_cast<size_t>(std::clamp(Settings().ClipboardFormat, 1, 3) - 1)]
                 ->setChecked(true);
         },
         [this] {
             for (size_t i = 0; i < RB_Clipboard.size(); ++i) {
                 if (RB_Clipboard[i]->isChecked()) {
                     Settings().ClipboardFormat = static_cast<int>(i) + 1;
                 }
             }
         }});
    auto* warnings = new QVBoxLayout(AddGroup(rightColumn, 5700));
    CL_Warnings = new QListWidget;
    warnings->addWidget(CL_Warnings);
    static constexpr std::array<bool TSettings::*, 5> warned = {
        &TSettings::Warning_Pith, &TSettings::Warning_Location, &TSettings::Warning_Species,
        &TSettings::Warning_WKY, &TSettings::Warning_WKT};
    for (size_t i = 0; i < warned.size(); ++i) {
        auto* item = new QListWidgetItem(CL_Warnings);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    Bindings.push_back(
        {[this] {
             for (size_t i = 0; i < warned.size(); ++i) {
                 CL_Warnings->item(static_cast<int>(i))
                     ->setCheckState(Settings().*warned[i] ? Qt::Checked : Qt::Unchecked);
             }
         },
         [this] {
             for (size_t i = 0; i < warned.size(); ++i) {
                 Settings().*warned[i] =
                     CL_Warnings->item(static_cast<int>(i))->checkState() == Qt::Checked;
             }
         }});
}

void TF_Setup::BuildFilesPage() {
    auto* page = static_cast<QVBoxLayout*>(AddPage(5077, "TS_XMLFile")->layout());
    auto* project = new QVBoxLayout(AddGroup(page, 5079));
    Check(project, 5076, &TSettings::SaveProjectSettingsToXML);
    Check(project, 5080, &TSettings::LoadProjectSettingsFromXML);
    auto* tucson = new QGridLayout(AddGroup(page, 5091));
    IntField(tucson, 0, 5092, &TSettings::TucsonMeanValue);
    page->addStretch();
}

void TF_Setup::ApplyTexts() {
    for (const auto& [widget, text] : Captions) {
        const QString caption = LoadText(text);
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            group->setTitle(caption);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            label->setText(caption);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->setText(caption);
        } else {
            PC_Main->setTabText(PC_Main->indexOf(widget), caption);
        }
    }
    SG_Colors->setHorizontalHeaderLabels({LoadText(TextObject), LoadText(TextColor)});
    for (int i = 0; i < ColorCount; ++i) {
        SG_Colors->setItem(i, 0, new QTableWidgetItem(LoadText(TextFirstColorName + i)));
    }
    for (int i = 0; i < ShowEntryCount; ++i) {
        CL_Show->item(i)->setText(LoadText(TextFirstShowEntry + i));
    }
    for (int i = 0; i < CL_Warnings->count(); ++i) {
        CL_Warnings->item(i)->setText(LoadText(TextFirstWarning + i));
    }
    B_Ok->setText(LoadText(TextOk));
    B_Cancel->setText(LoadText(TextCancel));
    B_Apply->setText(LoadText(TextApply));
    B_Help->setText(LoadText(TextHelp));
    setWindowTitle(LoadText(13).remove(QLatin1Char('&')));
}

// ---------------------------------------------------------------------------------------------
// Showing and writing back

void TF_Setup::Execute(TPage page) {
    ApplyTexts();
    FillControls();
    B_Cancel->setEnabled(true);
    PC_Main->setCurrentIndex(page);
    exec();
}

void TF_Setup::FillControls() {
    Filling = true;
    for (const TBinding& binding : Bindings) {
        binding.Load();
    }
    SE_BackupTime->setValue(Settings().BackupTime);
    CB_UseYearZero->setChecked(Settings().UseYearZero);
    CB_SlotTest->setCurrentIndex(std::clamp(Settings().SlotTest, 0, SlotTestCount - 1));
    SlotChanged(CB_SlotTest->currentIndex());
    for (TStagedFont& font : Fonts) {
        font.StagedName = *font.Name;
        font.StagedSize = *font.Size;
        font.StagedBold = *font.Bold;
        font.StagedItalic = *font.Italic;
    }
    Filling = false;
}

void TF_Setup::B_OkClick() {
    WriteBack();
    accept();
}

void TF_Setup::B_ApplyClick() {
    WriteBack();
    // What was applied cannot be cancelled.
    B_Cancel->setEnabled(false);
}

void TF_Setup::reject() {
    if (B_Cancel->isEnabled()) {
        QDialog::reject();
    }
}

void TF_Setup::WriteBack() {
    // 1. The plain controls, the slot threshold and the fonts.
    for (const TBinding& binding : Bindings) {
        if (binding.Store) {
            binding.Store();
        }
    }
    StoreSlotThreshold();
    for (const TStagedFont& font : Fonts) {
        *font.Name = font.StagedName;
        *font.Size = font.StagedSize;
        *font.Bold = font.StagedBold;
        *font.Italic = font.StagedItalic;
    }
    // 2. Every record in the unselected colour, its pointer years by the new values.
    TProject* project = CurrentProject();
    if (project) {
        for (const auto& record : project->Records) {
            record->Color = Settings().Colors[ColorUnselectedRecord];
            record->Chrono = UpdateSignatures(*record);
        }
    }
    // 3. The backup time; the count of seconds starts again.
    Settings().BackupTime = SE_BackupTime->value();
    ProgramBackupTicker().Restart();
    Settings().BackupEnabled = Settings().BackupTime > 0;
    // 4. Year 0 changes only while no open project holds records.
    if (CB_UseYearZero->isChecked() != Settings().UseYearZero) {
        if (UseYearZeroAccepted()) {
            Settings().UseYearZero = CB_UseYearZero->isChecked();
        } else {
            ShowMessage(YearZeroRefused);
            CB_UseYearZero->setChecked(Settings().UseYearZero);
        }
    }
    // 5. The slot test, then every mean value with the new values.
    Settings().SlotTest = CB_SlotTest->currentIndex();
    if (project) {
        RebuildAllMeans(*project, true, MeanOptionsFromSettings());
        // 6.
        project->Modified = true;
    }
    emit SettingsApplied();
}

bool TF_Setup::UseYearZeroAccepted() const {
    const auto& projects = OpenProjects();
    return std::none_of(projects.begin(), projects.end(),
                        [](const auto& open) { return !open->Records.empty(); });
}

// ---------------------------------------------------------------------------------------------
// Controls

void TF_Setup::SlotChanged(int slot) {
    CB_UseSlot->setText(SlotTestLongName(SlotTestOf(slot)));
    E_SlotThreshold->setText(
        RealText(Settings().StatisticsThresholdSlot[static_cast<size_t>(slot)]));
}

void TF_Setup::StoreSlotThreshold() {
    if (const auto value = FieldReal(E_SlotThreshold)) {
        Settings().StatisticsThresholdSlot[static_cast<size_t>(CB_SlotTest->currentIndex())] =
            *value;
    }
}

void TF_Setup::ChangeColor() {
    const int row = SG_Colors->currentRow();
    if (row < 0) {
        return;
    }
    const QColor chosen =
        QColorDialog::getColor(ToQColor(StagedColors[static_cast<size_t>(row)]), this);
    if (!chosen.isValid()) {
        return;
    }
    StagedColors[static_cast<size_t>(row)] = FromQColor(chosen);
    SG_Colors->item(row, 1)->setBackground(chosen);
}

void TF_Setup::ChooseFont(size_t index) {
    TStagedFont& font = Fonts[index];
    QFont current(font.StagedName, font.StagedSize);
    current.setBold(font.StagedBold);
    current.setItalic(font.StagedItalic);
    bool chosen = false;
    const QFont picked = QFontDialog::getFont(&chosen, current, this);
    if (!chosen) {
        return;
    }
    font.StagedName = picked.family();
    font.StagedSize = picked.pointSize();
    font.StagedBold = picked.bold();
    font.StagedItalic = picked.italic();
}

void TF_Setup::ListFileEdited(TListKind kind) {
    QLineEdit* field = E_ListFiles[static_cast<size_t>(kind)];
    const QString fileName = field->text().trimmed();
    if (Filling || fileName == ListFileSetting(kind)) {
        return;
    }
    if (fileName.isEmpty()) {
        ListFileSetting(kind).clear();
        ClearList(kind);
        ClearListUnreadable(kind);
        return;
    }
    // A file that does not load leaves the list and its file as they were, so that the list
    // is never written back over a file it could not read.
    if (ReplaceListFromFile(kind, fileName) != ListLoaded) {
        ShowMessage(LoadText(TextNotA) + LoadText(ListKindText(kind)) + LoadText(TextList) +
                    LoadText(TextOrEmpty));
        field->setText(ListFileSetting(kind));
        return;
    }
    ListFileSetting(kind) = fileName;
    ClearListUnreadable(kind);
}

void TF_Setup::ListFileBrowse(TListKind kind) {
    QLineEdit* field = E_ListFiles[static_cast<size_t>(kind)];
    if (TF_ListEditor* editor = ListEditors[static_cast<size_t>(kind)]) {
        editor->LoadListCommand();
        field->setText(ListFileSetting(kind));
        return;
    }
    // The header definitions have no editor window of their own: the file is chosen here.
    const QString fileName = ChooseFile(field->text(), DialogFilter(TextDefinitionFilter));
    if (!fileName.isEmpty()) {
        field->setText(fileName);
        ListFileEdited(kind);
    }
}

void TF_Setup::ProgramBrowse(QLineEdit* field) {
    const QString fileName = ChooseFile(field->text(), DialogFilter(TextApplications));
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile()) {
        field->setText(fileName);
    }
}

bool TF_Setup::eventFilter(QObject* watched, QEvent* event) {
    // Entering a pointer-year field by the user warns first; focus coming back from the
    // message box itself does not.
    if (event->type() == QEvent::FocusIn &&
        std::find(PointerYearFields.begin(), PointerYearFields.end(), watched) !=
            PointerYearFields.end()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (!Filling && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::OtherFocusReason) {
            ShowMessage(LoadText(TextPointerYearsRecalculated));
        }
    }
    return QDialog::eventFilter(watched, event);
}
