/*
 * The measuring dialog runs a TXUSBKorbyx link over either the real adapters or the simulated
 * counter box, feeds each counter reading into Measuring, and stores a ring on a trigger from the
 * box, the Control key or a press on the mouse pad. Measure sets the target record and runs the
 * dialog modally, and a program-made show calls FormShow. FormShow loads the options, creates the
 * link, resets the measurement and starts the single-shot timer that requests detection every
 * refresh cycle. The list model reads Measuring.Entries directly, so every change to them is
 * followed by RedrawList. Ok writes the entries to the record and Cancel or closing asks first;
 * both end in Finish, which stores the options and destroys the link.
 */
#include "acquisition/TF_Zelomat.h"

#include "acquisition/R4_AdapterBus.h"
#include "acquisition/R4_KorbyxSimulator.h"
#include "acquisition/TF_ZelomatSetup.h"
#include "acquisition/XUSBKorbyx.h"
#include "graphs/R4_GraphMath.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "model/TF_EditRecord.h"
#include "platform/R4_Dialogs.h"
#include "platform/R4_Registry.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

namespace {

// Text numbers handed to LoadText for captions, menu items, questions and column headings;
// ApplyTexts and the question builders are their only users here.
constexpr int TextCaption = 3300;
constexpr int TextRing = 3301;
constexpr int TextValue = 3302;
constexpr int TextResetValue = 3303;
constexpr int TextDeleteRing = 3304;
constexpr int TextDataList = 3305;
constexpr int TextRingInfo = 3306;
constexpr int TextDeleteAll = 3307;
constexpr int TextHeader = 3309;
constexpr int TextAskReset = 3310;
constexpr int TextAskDeleteLast = 3311;
constexpr int TextAskCancel = 3312;
constexpr int TextAttention = 3313;
constexpr int TextDataLost = 3314;
constexpr int TextValueReset = 3315;
constexpr int TextContinueAnyway = 3316;
constexpr int TextConnectionBroken = 3317;
constexpr int TextMeasurements = 3319;
constexpr int TextDirectionReset = 3323;
constexpr int TextAskClearList = 3324;
constexpr int TextContinue = 6153;
constexpr int TextSetup = 13;
constexpr int TextEdit = 14;
constexpr int TextOk = 2011;
constexpr int TextCancel = 2001;
constexpr int TextColumnRing = 32000;
constexpr int TextColumnWidth = 32001;
constexpr int TextColumnEarlywood = 32002;
constexpr int TextColumnLatewood = 32003;
constexpr int TextColumnInfo = 32004;
constexpr int TextEarlywood = 32005;
constexpr int TextLatewood = 32006;
constexpr int TextMouseTrigger = 32007;
constexpr int TextClear = 32008;
constexpr int TextSimulated = 32023;
constexpr int TextForward = 32024;
constexpr int TextBack = 32025;
constexpr int TextTrigger = 32026;
constexpr int TextPlugged = 32027;
constexpr int TextPowered = 32028;

// Tints for the early-/latewood marker and for every DecadeLength-th list row; TColor values go
// through ToQColor before Qt sees them.
constexpr TColor EarlywoodColor = 5887743;
constexpr TColor LatewoodColor = 28637;
constexpr TColor DecadeFirstColumn = 15793629;
constexpr TColor DecadeOtherColumns = 15925215;
constexpr int DecadeLength = 10;
// The pause USBKorbyxInData makes after a triggered reading.
constexpr auto TriggerDebounce = std::chrono::milliseconds(50);
/// Encoder lines the simulator's buttons move the table by.
constexpr int SimulatorStep = 100;

// Separates the lines of a question and the stored info history entries; FormShow splits on it and
// StoreSettings joins with it, so both must use the same separator.
const QString LineEnd = QStringLiteral("\r\n");

// The list's column order; ListColumnCount must stay last because it is the column count, and
// headerData's texts array is indexed by these values in this order.
enum TListColumn { ColumnRing, ColumnWidth, ColumnLatewood, ColumnInfo, ListColumnCount };

/// A small round lamp: green when connected, red when not.
QPixmap StatePicture(bool connected) {
    // A 14 by 14 transparent pixmap with a 12 by 12 circle drawn from (1, 1), leaving a one-pixel
    // margin on every side.
    QPixmap picture(14, 14);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(connected ? QColor(0, 160, 0) : QColor(200, 0, 0));
    painter.setPen(Qt::darkGray);
    painter.drawEllipse(1, 1, 12, 12);
    return picture;
}

// Zero gives an empty cell, so a latewood half not yet measured stays blank; other values use
// QString::number's default format of up to six significant digits.
QString RingValueText(double value) {
    return value == 0 ? QString() : QString::number(value);
}

} // namespace

/// The measured rings as the data list shows them, every tenth row tinted.
class TMeasurementListModel : public QAbstractTableModel {
public:
    // Keeps a reference to the dialog's measurement, not a copy: the measurement must outlive the
    // model, and changes to Entries appear only after Reset.
    TMeasurementListModel(const TZelomatMeasurement& measuring, QObject* parent)
        : QAbstractTableModel(parent), Measuring(measuring) {}

    // An empty begin/end pair makes views drop everything and ask rowCount and data again; the
    // model emits no finer signals, so this is its only refresh.
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    // A flat table: only the invisible root has rows.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(Measuring.Entries.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : ListColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Rows are zero-based and rings one-based; for example row 9 is ring 10, so rows 9, 19, 29
        // and so on are tinted, the ring cell in DecadeFirstColumn and the rest in
        // DecadeOtherColumns.
        const TMyMeasurement& entry = Measuring.Entries[static_cast<size_t>(index.row())];
        const int ring = index.row() + 1;
        if (role == Qt::BackgroundRole && ring % DecadeLength == 0) {
            return ToQColor(index.column() == ColumnRing ? DecadeFirstColumn : DecadeOtherColumns);
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        switch (index.column()) {
        case ColumnRing:
            return QString::number(ring);
        case ColumnWidth:
            // In early-/latewood mode this column shows the earlywood half, matching the heading
            // headerData gives it.
            return RingValueText(Measuring.EarlyLatewood ? entry.Earlywood : entry.Width);
        case ColumnLatewood:
            return RingValueText(entry.Latewood);
        default:
            return entry.Info;
        }
    }
    // Only horizontal display headings are given; the vertical header is hidden by the dialog.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        constexpr int texts[] = {TextColumnRing, TextColumnWidth, TextColumnLatewood,
                                 TextColumnInfo};
        if (section == ColumnWidth && Measuring.EarlyLatewood) {
            return LoadText(TextColumnEarlywood);
        }
        return LoadText(texts[section]);
    }

private:
    const TZelomatMeasurement& Measuring;
};

// Both arguments are ignored: every signal, whatever its kind, becomes one system beep.
void InstallSignalPlayer() {
    // Signals may come from the measuring link's worker: the beep sounds in the GUI thread.
    SetSignalPlayer([](int, bool) {
        QMetaObject::invokeMethod(
            qApp, [] { QApplication::beep(); }, Qt::QueuedConnection);
    });
}

// Builds widgets and layouts only; the stored options, the link and the measuring state come in
// FormShow each time the window is shown.
TF_Zelomat::TF_Zelomat(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Zelomat"));
    setMinimumSize(ZelomatMinimumSize);
    // Kept as a member so FormShow and M_SetupClick can make a new link for whichever mode the
    // options choose.
    CreateLink = [](bool simulator) {
        return std::make_unique<TXUSBKorbyx>(MakeAdapterBus(simulator));
    };

    LCD_Ring = new QLCDNumber(4, this);
    LCD_Value = new QLCDNumber(6, this);
    for (QLCDNumber* display : {LCD_Ring, LCD_Value}) {
        display->setSegmentStyle(QLCDNumber::Flat);
        display->setMinimumHeight(60);
    }
    // Four digits as tall as the value's: a narrow box would shrink a ring number to a sliver.
    LCD_Ring->setMinimumWidth(120);
    SB_Left = new QToolButton(this);
    SB_Left->setObjectName(QStringLiteral("SB_Left"));
    SB_Left->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    SB_Right = new QToolButton(this);
    SB_Right->setObjectName(QStringLiteral("SB_Right"));
    SB_Right->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    for (QToolButton* button : {SB_Left, SB_Right}) {
        button->setCheckable(true);
        button->setIconSize(QSize(32, 32));
        connect(button, &QToolButton::clicked, this, &TF_Zelomat::SB_DirectionClick);
    }
    // The label is hidden until UpdateMarker shows it in early-/latewood mode; autoFillBackground
    // is needed for the palette's Window colour to be painted behind the text.
    P_EarlyLate = new QLabel(this);
    P_EarlyLate->setAlignment(Qt::AlignCenter);
    P_EarlyLate->setAutoFillBackground(true);
    P_EarlyLate->hide();

    // The model must exist before the view gets it; it refers to Measuring, which lives as long as
    // the dialog.
    ListModel = new TMeasurementListModel(Measuring, this);
    VSTM = new QTableView(this);
    VSTM->setModel(ListModel);
    VSTM->setSelectionBehavior(QAbstractItemView::SelectRows);
    VSTM->setSelectionMode(QAbstractItemView::SingleSelection);
    VSTM->verticalHeader()->hide();
    VSTM->horizontalHeader()->setStretchLastSection(true);
    VSTM->setFocusPolicy(Qt::NoFocus);
    // E_Info is created further down, but the lambda only runs on later selection changes;
    // selecting a row puts its info into the edit so Enter (see eventFilter) can write it back,
    // and clearing the selection empties the edit.
    connect(VSTM->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = VSTM->selectionModel()->selectedRows();
        E_Info->setEditText(rows.isEmpty()
                                ? QString()
                                : Measuring.Entries[static_cast<size_t>(rows[0].row())].Info);
    });

    // NoInsert because TakeRing adds items itself, and only texts not yet in InfoHistory, which
    // keeps InfoHistory and the combo's items in step; completion is case-sensitive and inline.
    E_Info = new QComboBox(this);
    E_Info->setObjectName(QStringLiteral("E_Info"));
    E_Info->setEditable(true);
    E_Info->setInsertPolicy(QComboBox::NoInsert);
    E_Info->completer()->setCaseSensitivity(Qt::CaseSensitive);
    E_Info->completer()->setCompletionMode(QCompleter::InlineCompletion);
    // The filter catches Enter in the edit for writing info to the selected row.
    E_Info->lineEdit()->installEventFilter(this);
    SB_ClearList = new QPushButton(this);
    connect(SB_ClearList, &QPushButton::clicked, this, &TF_Zelomat::SB_ClearListClick);

    CB_MouseTrigger = new QCheckBox(this);
    connect(CB_MouseTrigger, &QCheckBox::clicked, this, &TF_Zelomat::CB_MouseTriggerClick);
    // The pad for mouse-trigger mode: CaptureMouse grabs the mouse onto it and eventFilter turns
    // its presses into triggers; without focus it never takes keys from the dialog.
    BB_Mouse = new QPushButton(this);
    BB_Mouse->setObjectName(QStringLiteral("BB_Mouse"));
    BB_Mouse->setMinimumSize(120, 80);
    BB_Mouse->setFocusPolicy(Qt::NoFocus);
    BB_Mouse->installEventFilter(this);

    P_State = new QLabel(this);
    L_State = new QLabel(this);
    L_State->setObjectName(QStringLiteral("L_State"));
    B_Ok = new QPushButton(this);
    B_Ok->setObjectName(QStringLiteral("B_Ok"));
    // Neither button may become the default, so Enter, which keyPressEvent swallows, can never
    // close the window through them.
    B_Ok->setAutoDefault(false);
    B_Cancel = new QPushButton(this);
    B_Cancel->setObjectName(QStringLiteral("B_Cancel"));
    B_Cancel->setAutoDefault(false);
    connect(B_Ok, &QPushButton::clicked, this, &TF_Zelomat::B_OkClick);
    connect(B_Cancel, &QPushButton::clicked, this, &TF_Zelomat::B_CancelClick);

    // Single-shot: Timer1Timer starts it again, so a refresh cycle changed in setup takes effect
    // on the next tick.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TF_Zelomat::Timer1Timer);

    // Both dialogs are made once and reused for every show.
    F_Setup = new TF_ZelomatSetup(this);
    HeaderEditor = new TF_EditRecord(this);
    // Must run before the layout is built: the layout looks up the menu bar with findChild and
    // adds P_Simulator to the pad column.
    CreateMenu();
    CreateSimulatorControls();

    // ApplyTexts finds these labels by object name, so the names here and there must match.
    const auto caption = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    };
    auto* displays = new QGridLayout;
    displays->addWidget(caption("L_Ring"), 0, 0);
    displays->addWidget(caption("L_Value"), 0, 1);
    displays->addWidget(LCD_Ring, 1, 0);
    displays->addWidget(LCD_Value, 1, 1);
    auto* direction = new QVBoxLayout;
    direction->addWidget(SB_Left);
    direction->addWidget(SB_Right);
    displays->addLayout(direction, 1, 2);
    displays->addWidget(P_EarlyLate, 2, 0, 1, 2);
    displays->setColumnStretch(1, 1);

    auto* info = new QHBoxLayout;
    info->addWidget(E_Info, 1);
    info->addWidget(SB_ClearList);
    auto* pad = new QVBoxLayout;
    pad->addWidget(CB_MouseTrigger);
    pad->addWidget(BB_Mouse, 1);
    pad->addWidget(P_Simulator);
    pad->addStretch();
    auto* list = new QVBoxLayout;
    list->addWidget(caption("L_DataList"));
    list->addWidget(VSTM, 1);
    list->addWidget(caption("L_RingInfo"));
    list->addLayout(info);
    auto* middle = new QHBoxLayout;
    middle->addLayout(list, 1);
    middle->addLayout(pad);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(P_State);
    bottom->addWidget(L_State, 1);
    bottom->addWidget(B_Ok);
    bottom->addWidget(B_Cancel);

    auto* layout = new QVBoxLayout(this);
    // The menu bar made in CreateMenu is the dialog's only QMenuBar child, so findChild returns
    // it.
    layout->setMenuBar(findChild<QMenuBar*>());
    layout->addLayout(displays);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    // Defaults only size the window before the first show; FormShow replaces them with the stored
    // options.
    Options = TZelomatSettings();
    resize(Options.Width, Options.Height);
}

TF_Zelomat::~TF_Zelomat() = default;

void TF_Zelomat::CreateMenu() {
    // Window shortcuts work while any child widget, E_Info included, has the focus.
    const auto command = [this](const char* name, QKeySequence shortcut, auto handler) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    M_ResetValue = command("M_ResetValue", Qt::Key_F1, [this] { M_ResetValueClick(); });
    M_DeleteLast = command("M_DeleteLast", Qt::Key_F2, [this] { M_DeleteLastClick(); });
    // Delete all and setup have no shortcut; setup sits directly on the menu bar rather than in a
    // menu.
    M_DeleteAll = command("M_DeleteAll", QKeySequence(), [this] { M_DeleteAllClick(); });
    M_EditHeader = command("M_EditHeader", Qt::Key_F9, [this] { M_EditHeaderClick(); });
    M_Setup = command("M_Setup", QKeySequence(), [this] { M_SetupClick(); });
    auto* bar = new QMenuBar(this);
    QMenu* measurements = bar->addMenu(QString());
    measurements->setObjectName(QStringLiteral("M_Measurements"));
    measurements->addActions({M_ResetValue, M_DeleteLast, M_DeleteAll});
    QMenu* edit = bar->addMenu(QString());
    edit->setObjectName(QStringLiteral("M_Edit"));
    edit->addAction(M_EditHeader);
    bar->addAction(M_Setup);
}

// Every control acts through Simulator(); ConnectLink shows the group only when that returns a
// simulator.
void TF_Zelomat::CreateSimulatorControls() {
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("P_Simulator"));
    auto* grid = new QGridLayout(group);
    const auto button = [this, group](const char* name, auto handler) {
        auto* control = new QPushButton(group);
        control->setObjectName(QString::fromLatin1(name));
        control->setFocusPolicy(Qt::NoFocus);
        connect(control, &QPushButton::clicked, this, handler);
        return control;
    };
    // Each press moves the simulated table by SimulatorStep encoder lines backward or forward.
    grid->addWidget(button("B_SimBack", [this] { Simulator()->Move(-SimulatorStep); }), 0, 0);
    grid->addWidget(button("B_SimForward", [this] { Simulator()->Move(SimulatorStep); }), 0, 1);
    grid->addWidget(button("B_SimTrigger", [this] { Simulator()->PressTrigger(); }), 1, 0, 1, 2);
    auto* plugged = new QCheckBox(group);
    plugged->setObjectName(QStringLiteral("CB_SimPlugged"));
    connect(plugged, &QCheckBox::toggled, this, [this](bool on) { Simulator()->SetPlugged(on); });
    auto* powered = new QCheckBox(group);
    powered->setObjectName(QStringLiteral("CB_SimPowered"));
    connect(powered, &QCheckBox::toggled, this, [this](bool on) { Simulator()->SetPowered(on); });
    grid->addWidget(plugged, 2, 0, 1, 2);
    grid->addWidget(powered, 3, 0, 1, 2);
    P_Simulator = group;
    P_Simulator->hide();
}

// Null when there is no link or when the link's bus is not a TKorbyxSimulator.
TKorbyxSimulator* TF_Zelomat::Simulator() const {
    return Link ? dynamic_cast<TKorbyxSimulator*>(&Link->Bus()) : nullptr;
}

// Looks widgets up by object name, so every name set in the constructor and
// CreateSimulatorControls must exist; also runs again after the header editor.
void TF_Zelomat::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    B_Ok->setText(LoadText(TextOk));
    B_Cancel->setText(LoadText(TextCancel));
    const std::pair<const char*, int> captions[] = {{"L_Ring", TextRing},
                                                    {"L_Value", TextValue},
                                                    {"L_DataList", TextDataList},
                                                    {"L_RingInfo", TextRingInfo}};
    for (const auto& [name, text] : captions) {
        findChild<QLabel*>(QString::fromLatin1(name))->setText(LoadText(text));
    }
    auto* bar = findChild<QMenuBar*>();
    bar->findChild<QMenu*>(QStringLiteral("M_Measurements"))->setTitle(LoadText(TextMeasurements));
    bar->findChild<QMenu*>(QStringLiteral("M_Edit"))->setTitle(LoadText(TextEdit));
    M_ResetValue->setText(LoadText(TextResetValue));
    M_DeleteLast->setText(LoadText(TextDeleteRing));
    M_DeleteAll->setText(LoadText(TextDeleteAll));
    M_EditHeader->setText(LoadText(TextHeader));
    M_Setup->setText(LoadText(TextSetup));
    SB_ClearList->setText(LoadText(TextClear));
    CB_MouseTrigger->setText(LoadText(TextMouseTrigger));
    auto* simulated = static_cast<QGroupBox*>(P_Simulator);
    simulated->setTitle(LoadText(TextSimulated));
    simulated->findChild<QPushButton*>(QStringLiteral("B_SimBack"))->setText(LoadText(TextBack));
    simulated->findChild<QPushButton*>(QStringLiteral("B_SimForward"))
        ->setText(LoadText(TextForward));
    simulated->findChild<QPushButton*>(QStringLiteral("B_SimTrigger"))
        ->setText(LoadText(TextTrigger));
    simulated->findChild<QCheckBox*>(QStringLiteral("CB_SimPlugged"))
        ->setText(LoadText(TextPlugged));
    simulated->findChild<QCheckBox*>(QStringLiteral("CB_SimPowered"))
        ->setText(LoadText(TextPowered));
    UpdateMarker();
    // Tells the view to fetch the headings again so the new language reaches the list.
    ListModel->headerDataChanged(Qt::Horizontal, 0, ListColumnCount - 1);
}

// Result starts at 1, so the dialog counts as cancelled unless Finish sets it otherwise.
void TF_Zelomat::SetRecord(TRecord* record) {
    Target = record;
    Result = 1;
}

// Blocks until Finish calls done; returns 0 when Ok wrote the record, -1 when Ok wrote it but the
// header editor that followed was cancelled, and 1 on Cancel.
int TF_Zelomat::Measure(TRecord* record) {
    SetRecord(record);
    exec();
    Target = nullptr;
    return Result;
}

// Spontaneous show events come from the window system, such as restoring a minimised window; only
// a show made by the program runs FormShow, so restoring keeps the rings measured so far.
void TF_Zelomat::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

// Options must be loaded before the link is created, since CreateLink takes Options.Simulator;
// Measuring is reset before ConfigureLink, which copies the options into it; FirstTick makes the
// first timer tick set the quad mode and initialise the box.
void TF_Zelomat::FormShow() {
    FirstTick = false;
    ConnectionLost = false;
    try {
        Options = LoadZelomatSettings();
    } catch (const ERegistryError&) {
        Options = TZelomatSettings();
    }
    if (!Link) {
        // FormClose destroys the link, so each show makes a new one.
        Link = CreateLink(Options.Simulator);
        ConnectLink();
    }
    Link->RequestDetection();
    Measuring = TZelomatMeasurement();
    ConfigureLink();
    ApplyTexts();
    setGeometry(Options.X1, Options.Y1, Options.Width, Options.Height);
    // An empty stored history gives no items.
    InfoHistory = Options.InfoHistory.split(LineEnd, Qt::SkipEmptyParts);
    E_Info->clear();
    E_Info->addItems(InfoHistory);
    E_Info->setEditText(QString());
    ShowDirection();
    FirstTick = true;
    UpdateMarker();
    ShowConnected();
    LCD_Ring->display(QStringLiteral("1"));
    ShowValue();
    B_Ok->setEnabled(false);
    RedrawList();
    // Mark and counter both start at KorbyxZero, so the first reading is the distance from where
    // the table stands now.
    Measuring.Mark = KorbyxZero;
    Link->SetValue(KorbyxZero);
    Timer1->start(Options.RefreshCycle);
    // Mouse-trigger mode is always off after a show.
    ReleaseMouse();
}

// Called for each new link; connections to a replaced link end with the destroyed object.
void TF_Zelomat::ConnectLink() {
    connect(Link.get(), &TXUSBKorbyx::OnInData, this, &TF_Zelomat::USBKorbyxInData);
    connect(Link.get(), &TXUSBKorbyx::OnStateChange, this, &TF_Zelomat::USBKorbyxStateChange);
    P_Simulator->setVisible(Simulator() != nullptr);
    if (TKorbyxSimulator* simulator = Simulator()) {
        P_Simulator->findChild<QCheckBox*>(QStringLiteral("CB_SimPlugged"))
            ->setChecked(simulator->Plugged());
        P_Simulator->findChild<QCheckBox*>(QStringLiteral("CB_SimPowered"))
            ->setChecked(simulator->Powered());
    }
}

// Direction goes to the link only; USBKorbyxInData copies it into Measuring before every reading.
void TF_Zelomat::ConfigureLink() {
    Measuring.EncoderResolution = Options.EncoderResolution;
    Measuring.SpindleHub = Options.SpindleHub;
    Measuring.RoundValues = Options.RoundValues;
    Measuring.SoundCard = Options.MMSystem;
    Link->ThreadIdle = Options.ThreadIdle;
    Link->WaitState = Options.WaitState;
    Link->SetPriority(Options.ThreadPriority);
    Link->SoundCard = Options.MMSystem;
    Link->Direction = Options.Direction;
    Link->ClickSounds = Options.ClickSounds;
}

void TF_Zelomat::ShowState(bool connected, const QString& text) {
    P_State->setPixmap(StatePicture(connected));
    L_State->setText(text);
}

// Shows the device's name with its quadrature mode, e.g. "x2" for mode 2, or "n/c" without an
// active link.
void TF_Zelomat::ShowConnected() {
    if (Link && Link->Active()) {
        ShowState(true, Link->FriendlyName() + QLatin1Char(' ') + QuadModeName(Link->Quadmode()));
    } else {
        ShowState(false, QStringLiteral("n/c"));
    }
}

void TF_Zelomat::ShowValue() {
    LCD_Value->display(Measuring.ValueText());
}

// The two checkable buttons act as one choice; clicking one toggles its own check state whatever
// the answer, so SB_DirectionClick calls this afterwards to set them back from the link.
void TF_Zelomat::ShowDirection() {
    SB_Left->setChecked(!Link->Direction);
    SB_Right->setChecked(Link->Direction);
}

// The marker is kept up to date in normal mode too, only hidden; the earlywood tint means the next
// trigger stores an earlywood half.
void TF_Zelomat::UpdateMarker() {
    P_EarlyLate->setVisible(Measuring.EarlyLatewood);
    const bool earlywood = Measuring.EarlywoodNext;
    P_EarlyLate->setText(LoadText(earlywood ? TextEarlywood : TextLatewood));
    QPalette palette = P_EarlyLate->palette();
    palette.setColor(QPalette::Window, ToQColor(earlywood ? EarlywoodColor : LatewoodColor));
    P_EarlyLate->setPalette(palette);
}

// The latewood column is shown only in early-/latewood mode; the view scrolls to the newest ring.
void TF_Zelomat::RedrawList() {
    ListModel->Reset();
    VSTM->setColumnHidden(ColumnLatewood, !Measuring.EarlyLatewood);
    VSTM->scrollToBottom();
}

// Readings are ignored while the window is hidden; an invalid reading shows the broken-connection
// text only after USBKorbyxStateChange reported a loss, and "n/c" otherwise.
void TF_Zelomat::USBKorbyxInData(int value, bool triggered, bool valid) {
    if (!isVisible()) {
        return;
    }
    if (!valid) {
        ShowState(false, ConnectionLost ? LoadText(TextConnectionBroken) : QStringLiteral("n/c"));
        return;
    }
    ConnectionLost = false;
    ShowConnected();
    Measuring.Direction = Link->Direction;
    // The reading is applied before a trigger is handled, so the ring stored is the value at the
    // moment of the trigger.
    Measuring.Read(value);
    ShowValue();
    if (triggered) {
        TakeRing();
        // The worker waits for this handler: the pause keeps one press of the trigger from
        // showing in the next readings as well.
        std::this_thread::sleep_for(TriggerDebounce);
    }
}

// A loss sets ConnectionLost so later invalid readings keep the broken-connection text until a
// valid reading clears it.
void TF_Zelomat::USBKorbyxStateChange(bool state) {
    if (!state) {
        ConnectionLost = true;
        ShowState(false, LoadText(TextConnectionBroken));
        return;
    }
    // The link initialises the box as it comes back; the rings so far continue from the mark.
    Link->SetValue(Measuring.Mark);
}

void TF_Zelomat::TakeRing() {
    const QString info = E_Info->currentText();
    // Taken before Measuring.TakeRing, which moves EarlywoodNext on to the other half.
    const bool latewoodHalf = Measuring.EarlyLatewood && !Measuring.EarlywoodNext;
    if (!Measuring.TakeRing(info)) {
        return;
    }
    // The history grows only in normal mode and never with empty or duplicate texts.
    if (!Measuring.EarlyLatewood && !info.isEmpty() && !InfoHistory.contains(info)) {
        InfoHistory.append(info);
        E_Info->addItem(info);
    }
    // The edit empties after a whole ring: every trigger in normal mode, only the latewood half in
    // early-/latewood mode, so the info typed for the earlywood half stays for its latewood half.
    if (!Measuring.EarlyLatewood || latewoodHalf) {
        E_Info->setEditText(QString());
        E_Info->setFocus();
    }
    LCD_Ring->display(QString::number(Measuring.RingNumber));
    UpdateMarker();
    // Ok is off halfway through a ring; for example after the earlywood half of ring 3 it stays
    // off until the latewood half is taken.
    B_Ok->setEnabled(Measuring.RingComplete());
    RedrawList();
}

// Only an active link is preset; the counter goes back to Measuring.Mark, so the value restarts
// from the mark with the next reading.
void TF_Zelomat::PresetToMark() {
    if (Link->Active()) {
        Link->SetValue(Measuring.Mark);
    }
}

void TF_Zelomat::M_ResetValueClick() {
    if (AskYesNo(LoadText(TextAskReset)) == TAnswer::Yes) {
        PresetToMark();
    }
}

void TF_Zelomat::M_DeleteLastClick() {
    if (AskYesNo(LoadText(TextAskDeleteLast)) != TAnswer::Yes) {
        return;
    }
    // Ok follows whether any entries remain, and the counter is preset to Measuring.Mark so
    // readings continue from it.
    Measuring.DeleteLast();
    UpdateMarker();
    LCD_Ring->display(QString::number(Measuring.RingNumber));
    B_Ok->setEnabled(!Measuring.Entries.empty());
    PresetToMark();
    RedrawList();
}

void TF_Zelomat::M_DeleteAllClick() {
    if (AskYesNo(LoadText(TextDeleteAll) + QLatin1Char('?')) != TAnswer::Yes) {
        return;
    }
    // The counter and link are left alone; only the entries, the ring display and the current
    // value are reset.
    Measuring.DeleteAll();
    UpdateMarker();
    LCD_Ring->display(QStringLiteral("1"));
    Measuring.CurrentValue = 0;
    ShowValue();
    B_Ok->setEnabled(false);
    RedrawList();
}

// The header editor works on the scratch copy, which goes back to Target whatever the editor
// returns; B_OkClick uses the result, -1 for a cancelled editor and 0 otherwise.
int TF_Zelomat::M_EditHeaderClick() {
    TRecord& scratch = ScratchRecord();
    CopyRecord(Target, &scratch);
    const int mode = HeaderEditor->Execute(&scratch, Target, ModeEditHeader);
    CopyRecord(&scratch, Target);
    ApplyTexts();
    return mode == ModeCancelled ? -1 : 0;
}

void TF_Zelomat::M_SetupClick() {
    // With a value on the display the user is asked first; No zeroes the value and leaves setup
    // unopened.
    if (Measuring.CurrentValue != 0) {
        const QString question = LoadText(TextValueReset) + LineEnd + LoadText(TextContinueAnyway);
        if (AskYesNo(question) != TAnswer::Yes) {
            Measuring.CurrentValue = 0;
            ShowValue();
            return;
        }
    }
    // The timer stops so no detection request or initialisation runs while the setup dialog is
    // open.
    Timer1->stop();
    Measuring.CurrentValue = 0;
    ShowValue();
    // The setup dialog shows the link's current quad mode and direction, which may differ from the
    // stored options.
    Options.QuadMode = Link->Quadmode();
    Options.Direction = Link->Direction;
    F_Setup->Fill({Options, Measuring.EarlyLatewood});
    F_Setup->exec();
    const bool simulatorBefore = Options.Simulator;
    // The choices are read whatever the setup dialog returned; a new mode always restarts at an
    // earlywood half.
    const TF_ZelomatSetup::TChoices choices = F_Setup->Read();
    Options = choices.Settings;
    Measuring.EarlyLatewood = choices.EarlyLatewood;
    Measuring.EarlywoodNext = true;
    UpdateMarker();
    // Switching between simulator and adapters needs a new link; otherwise the same link's worker
    // restarts with the new options.
    if (Options.Simulator != simulatorBefore) {
        Link = CreateLink(Options.Simulator);
        ConnectLink();
    } else {
        Link->RestartWorker();
    }
    ConfigureLink();
    Link->SetQuadModeAndInit(Options.QuadMode);
    // The box is initialised anew: the counter goes back to the mark, so the rings measured
    // so far continue from where the table stands.
    Link->SetValue(Measuring.Mark);
    ShowConnected();
    Measuring.CurrentValue = 0;
    ShowValue();
    RedrawList();
    Timer1->start(Options.RefreshCycle);
}

// Either button flips the direction; on Yes the counter is preset to the mark, and ShowDirection
// always runs to undo the check state the click itself changed.
void TF_Zelomat::SB_DirectionClick() {
    const QString question = LoadText(TextDirectionReset) + LineEnd + LoadText(TextContinue);
    if (AskYesNo(question) == TAnswer::Yes) {
        Link->Direction = !Link->Direction;
        PresetToMark();
    }
    ShowDirection();
}

// Forgets the history and the combo's items but keeps the text being typed; StoreSettings then
// stores an empty history.
void TF_Zelomat::SB_ClearListClick() {
    if (AskYesNo(LoadText(TextAskClearList)) == TAnswer::Yes) {
        InfoHistory.clear();
        const QString text = E_Info->currentText();
        E_Info->clear();
        E_Info->setEditText(text);
    }
}

// Each tick asks the link to detect the box; the first tick after FormShow also sets the quad mode
// and initialises the box, one refresh cycle after the show.
void TF_Zelomat::Timer1Timer() {
    Link->RequestDetection();
    if (FirstTick) {
        FirstTick = false;
        Link->SetQuadModeAndInit(Options.QuadMode);
    }
    Timer1->start(Options.RefreshCycle);
}

void TF_Zelomat::CB_MouseTriggerClick(bool checked) {
    if (checked) {
        CaptureMouse();
    } else {
        ReleaseMouse();
    }
}

// The cursor is put on the pad and hidden while the pad holds the grab, so every press goes to the
// pad's event filter; the check box is set here because the filter calls this too.
void TF_Zelomat::CaptureMouse() {
    CB_MouseTrigger->setChecked(true);
    BB_Mouse->setEnabled(true);
    QCursor::setPos(BB_Mouse->mapToGlobal(QPoint(10, 25)));
    BB_Mouse->grabMouse(Qt::BlankCursor);
}

// Releases only a grab the pad holds, so it may be called at any time.
void TF_Zelomat::ReleaseMouse() {
    if (QWidget::mouseGrabber() == BB_Mouse) {
        BB_Mouse->releaseMouse();
    }
    CB_MouseTrigger->setChecked(false);
    BB_Mouse->setEnabled(false);
}

// Every press on the pad is consumed: Shift with left releases the mouse, left or right without
// Shift take a ring and keep the grab, other presses do nothing.
bool TF_Zelomat::eventFilter(QObject* watched, QEvent* event) {
    if (watched == BB_Mouse && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const bool shift = press->modifiers().testFlag(Qt::ShiftModifier);
        if (shift && press->button() == Qt::LeftButton) {
            ReleaseMouse();
        } else if (!shift &&
                   (press->button() == Qt::LeftButton || press->button() == Qt::RightButton)) {
            CaptureMouse();
            TakeRing();
        }
        return true;
    }
    if (watched == E_Info->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndexList rows = VSTM->selectionModel()->selectedRows();
        // Enter with a selected row writes the edit's text into that entry's info; without a
        // selection the key goes on as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !rows.isEmpty()) {
            Measuring.Entries[static_cast<size_t>(rows[0].row())].Info = E_Info->currentText();
            RedrawList();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Escape leaves mouse-trigger mode instead of reaching QDialog, whose Escape handling would call
// reject and ask about cancelling; the Control key alone takes a ring.
void TF_Zelomat::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        ReleaseMouse();
        return;
    case Qt::Key_Control:
        TakeRing();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return; // Enter belongs to the ring information, never to a button
    default:
        QDialog::keyPressEvent(event);
    }
}

// The record is written first; when its Keycode is empty the header editor opens and its result
// becomes the dialog's result.
void TF_Zelomat::B_OkClick() {
    Measuring.WriteRecord(*Target, Link->Quadmode(), Settings().MissingRingValue,
                          QDateTime::currentDateTime());
    Finish(Target->Keycode.isEmpty() ? M_EditHeaderClick() : 0);
}

void TF_Zelomat::B_CancelClick() {
    const QString question = LoadText(TextAskCancel) + LineEnd + LoadText(TextAttention) + LineEnd +
                             LoadText(TextDataLost);
    // Only No keeps the window open; any other answer cancels.
    if (AskYesNo(question) != TAnswer::No) {
        Finish(1);
    }
}

void TF_Zelomat::reject() {
    // Closing the window is Cancel: the question keeps the measured rings from being lost.
    B_CancelClick();
}

// FormClose runs before done, so the options are saved and the link is gone before exec returns in
// Measure.
void TF_Zelomat::Finish(int result) {
    Result = result;
    FormClose();
    done(result == 0 ? Accepted : Rejected);
}

// The link is destroyed last because StoreSettings reads its quad mode and direction; the entries
// are cleared after B_OkClick has already written them.
void TF_Zelomat::FormClose() {
    Timer1->stop();
    ReleaseMouse();
    StoreSettings();
    Measuring.Entries.clear();
    RedrawList();
    Link.reset();
}

// Position and size come from the window, quad mode and direction from the link, and the history
// is joined with LineEnd.
void TF_Zelomat::StoreSettings() {
    Options.X1 = x();
    Options.Y1 = y();
    Options.Width = width();
    Options.Height = height();
    Options.QuadMode = Link->Quadmode();
    Options.Direction = Link->Direction;
    Options.InfoHistory = InfoHistory.join(LineEnd);
    try {
        SaveZelomatSettings(Options);
    } catch (const ERegistryError&) {
        // The window's place and options are not worth a message at the end of measuring.
    }
}
