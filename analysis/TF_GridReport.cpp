/*
 * Shows a modal grid comparing every pair of records, one statistics cell per pair, and colours
 * the cells that pass the chosen thresholds. TGridModel holds references to the window's
 * ReportData and CurrentThresholds and reads both on each paint, so the window only has to reset
 * the model after a new computation or signal a colour change after a threshold change. Rebuild
 * runs ComputeGridReport with progress and cancel hooks that process events, so closing during a
 * computation sets flags that stop it and close the window afterwards. Clicking a cell opens a
 * floating panel that computes that pair's statistics anew and can pass the pair on through
 * SetPair.
 */
#include "analysis/TF_GridReport.h"

#include "formats/R4_Sheet.h"
#include "formats/TF_SheetGrid.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_RecordListModel.h"
#include "model/R4_SettingsStore.h"
#include "shell/R4_CompanionLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleValidator>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

enum : int {
    TextSetup = 13,
    TextHelp = 27,
    TextReference = 5207,
    TextSample = 5208,
    TextCaption = 9100,
    TextSelectRecordsGroup = 9101,
    TextActiveGroup = 9102,
    TextSelectedRecords = 9103,
    TextSelectRecords = 9104,
    TextThresholds = 9105,
    TextFont = 9108,
    TextSave = 9109,
    TextClose = 9110,
    TextOverlap = 34040,
    TextZoom = 35540,
    TextUseOnly = 36000,
    TextSet = 36001,
    TextCopyPicture = 36002,
    TextExportSpreadsheet = 36003,
    TextComparing = 36004,
};

constexpr int HelpContext = 49;
/// The grid's font after every rebuild, as the report has always shown its cells.
const QString GridFontFamily = QStringLiteral("Arial");
constexpr int GridFontSize = 8;
/// The pair panel's top-left corner lies this far above and left of the click.
constexpr int PanelOffset = 20;

// Builds a threshold edit field that accepts values from -1e6 to 1e6 with one decimal, written in
// plain notation.
QLineEdit* ThresholdField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    auto* validator = new QDoubleValidator(-1e6, 1e6, 1, field);
    validator->setNotation(QDoubleValidator::StandardNotation);
    field->setValidator(validator);
    field->setMaximumWidth(70);
    return field;
}

// Reads the text with the current locale, as the validator and SetFieldValue also use it; text
// that does not parse gives 0.
double FieldValue(const QLineEdit* field) {
    return QLocale().toDouble(field->text());
}

// Writes one decimal, matching the validator, so a stored value always reads back as valid text.
void SetFieldValue(QLineEdit* field, double value) {
    field->setText(QLocale().toString(value, 'f', 1));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The table's model

TGridModel::TGridModel(const TGridReport& report, const TGridThresholds& thresholds,
                       QObject* parent)
    : QAbstractTableModel(parent), Report(report), Thresholds(thresholds) {}

// An empty begin/end pair is enough: the model holds no copy of the data, so a reset makes the
// view ask everything again from the rewritten report.
void TGridModel::Reset() {
    beginResetModel();
    endResetModel();
}

// Signals only BackgroundRole over the whole table, so the view repaints colours without
// re-reading the cell texts.
void TGridModel::Recolour() {
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole});
    }
}

// Row r stands for record r+1 and column c for record c, so the lower triangle (column ≤ row)
// holds each pair once. With 4 records, row 0 has a cell only in column 0 (records 1 and 0), and
// row 2 fills columns 0 to 2. An invalid index is never a pair.
bool TGridModel::IsPair(const QModelIndex& index) const {
    return index.isValid() && index.column() <= index.row();
}

// One record or none gives an empty table; otherwise there is one row fewer than there are
// records, as record 0 has no earlier record to compare with.
int TGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || Report.Count() < 2 ? 0 : Report.Count() - 1;
}

int TGridModel::columnCount(const QModelIndex& parent) const {
    // The last record has a heading and no cells, as the rows end one record earlier.
    return parent.isValid() || Report.Count() < 2 ? 0 : Report.Count();
}

// Cells outside the triangle return an empty variant for every role and keep the view's default
// look.
QVariant TGridModel::data(const QModelIndex& index, int role) const {
    if (!IsPair(index)) {
        return QVariant();
    }
    const TGridCell& cell = Report.Cell(index.row() + 1, index.column());
    switch (role) {
    case Qt::DisplayRole:
        return GridCellText(cell, Report.SlotTest());
    case Qt::BackgroundRole:
        // A cell gets the mark colour only when PassesGridThresholds accepts it for the thresholds
        // last read by ReadThresholds; otherwise it stays white.
        return PassesGridThresholds(Thresholds, cell) ? QColor::fromRgba(GridMarkColor)
                                                      : QColor(Qt::white);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    // Applies the same offset as data(): a vertical section s names record s+1, a horizontal
    // section names record s directly.
    const int record = orientation == Qt::Horizontal ? section : section + 1;
    return record < Report.Count() ? Report.RecordKeycodes()[record] : QVariant();
}

// ---------------------------------------------------------------------------------------------
// Building the window

TF_GridReport::TF_GridReport(QWidget* parent)
    : QDialog(parent), GridFont(GridFontFamily, GridFontSize) {
    setObjectName(QStringLiteral("TF_GridReport"));
    // Modal from its first show on, also while it computes its first table.
    setModal(true);
    // The constructor only builds the window; texts, thresholds and records are filled in by
    // Execute on each opening.
    SetHelpContext(*this, HelpContext);
    F1Book = new QTableView(this);
    F1Book->setObjectName(QStringLiteral("F1Book"));
    // The model keeps references to ReportData and CurrentThresholds, so these members must
    // outlive it, which they do as members of this window.
    Model = new TGridModel(ReportData, CurrentThresholds, this);
    F1Book->setModel(Model);
    F1Book->setWordWrap(true);
    F1Book->setSelectionMode(QAbstractItemView::NoSelection);
    F1Book->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The cells are read, not edited or walked: no cell carries a focus frame.
    F1Book->setFocusPolicy(Qt::NoFocus);
    F1Book->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    F1Book->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    F1Book->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse tracking makes the viewport send moves with no button held, so the caption follows the
    // pointer.
    F1Book->viewport()->setMouseTracking(true);
    // The viewport's mouse and wheel events go through eventFilter first, which can take them
    // before the view sees them.
    F1Book->viewport()->installEventFilter(this);
    connect(F1Book, &QWidget::customContextMenuRequested, this, &TF_GridReport::ShowGridMenu);

    auto* top = new QHBoxLayout;
    top->addWidget(BuildSource());
    top->addWidget(BuildThresholds(), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(F1Book, 1);
    layout->addWidget(BuildBottom());
    BuildPairPanel();
    // Covers the buttons of the pair panel too, as BuildPairPanel has already run.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // Enter in a threshold field recolours the grid; it presses no button.
        button->setAutoDefault(false);
    }
    ApplyGridFont(GridFont);
    resize(900, 640);
}

QWidget* TF_GridReport::BuildSource() {
    GB_Source = new QGroupBox(this);
    RB_ActiveGroup = new QRadioButton(GB_Source);
    RB_Selected = new QRadioButton(GB_Source);
    CB_UseOnly = new QCheckBox(GB_Source);
    L_CheckMark = new QLabel(QStringLiteral("\u2714"), GB_Source);
    B_SelectRecords = new QPushButton(GB_Source);
    RB_ActiveGroup->setObjectName(QStringLiteral("RB_ActiveGroup"));
    RB_Selected->setObjectName(QStringLiteral("RB_Selected"));
    CB_UseOnly->setObjectName(QStringLiteral("CB_UseOnly"));
    B_SelectRecords->setObjectName(QStringLiteral("B_SelectRecords"));
    RB_ActiveGroup->setChecked(true);
    connect(RB_ActiveGroup, &QRadioButton::clicked, this, [this] { SourceChanged(true); });
    connect(RB_Selected, &QRadioButton::clicked, this, [this] { SourceChanged(false); });
    connect(CB_UseOnly, &QCheckBox::clicked, this, [this] { SourceChanged(true); });
    connect(B_SelectRecords, &QPushButton::clicked, this, &TF_GridReport::B_SelectRecordsClick);
    auto* useOnly = new QHBoxLayout;
    useOnly->addSpacing(20);
    useOnly->addWidget(CB_UseOnly);
    useOnly->addWidget(L_CheckMark);
    useOnly->addStretch(1);
    auto* layout = new QVBoxLayout(GB_Source);
    layout->addWidget(RB_ActiveGroup);
    layout->addLayout(useOnly);
    layout->addWidget(RB_Selected);
    layout->addWidget(B_SelectRecords);
    return GB_Source;
}

QWidget* TF_GridReport::BuildThresholds() {
    GB_Thresholds = new QGroupBox(this);
    auto* layout = new QGridLayout(GB_Thresholds);
    // Each pair of pointers is filled through indirection, so one loop creates the check box and
    // field of all five tests.
    const std::pair<QCheckBox**, QLineEdit**> tests[] = {
        {&CB_BP, &E_BP}, {&CB_HO, &E_HO}, {&CB_GL, &E_GL}, {&CB_DI, &E_DI}, {&CB_OL, &E_OL}};
    const char* names[] = {"BP", "HO", "GL", "DI", "OL"};
    for (int i = 0; i < 5; ++i) {
        auto& [box, field] = tests[i];
        *box = new QCheckBox(GB_Thresholds);
        *field = ThresholdField(GB_Thresholds);
        (*box)->setObjectName(QStringLiteral("CB_") + QLatin1String(names[i]));
        (*field)->setObjectName(QStringLiteral("E_") + QLatin1String(names[i]));
        connect(*box, &QCheckBox::clicked, this, &TF_GridReport::Recolour);
        // The lambda keeps the field pointer itself; binding the loop's reference would leave it
        // pointing into the local array after the function returns.
        connect(*field, &QLineEdit::returnPressed, this, [this, field = *field] {
            field->selectAll();
            Recolour();
        });
        // Places the tests in columns of three: tests 0 to 2 fill rows 0 to 2 of columns 0 and 1,
        // tests 3 and 4 rows 0 and 1 of columns 2 and 3.
        layout->addWidget(*box, i % 3, (i / 3) * 2);
        layout->addWidget(*field, i % 3, (i / 3) * 2 + 1);
    }
    // Only the overlap field gets a start value here; ShowStoredThresholds fills the other four
    // each time the window opens.
    SetFieldValue(E_OL, 0);
    layout->setColumnStretch(4, 1);
    return GB_Thresholds;
}

QWidget* TF_GridReport::BuildBottom() {
    auto* panel = new QWidget(this);
    L_Zoom = new QLabel(panel);
    TB_Zoom = new QSlider(Qt::Horizontal, panel);
    TB_Zoom->setObjectName(QStringLiteral("TB_Zoom"));
    // The slider is a zoom in percent, 10 to 300, starting at 100 (the font's own size).
    TB_Zoom->setRange(10, 300);
    TB_Zoom->setValue(100);
    TB_Zoom->setMaximumWidth(160);
    connect(TB_Zoom, &QSlider::valueChanged, this, &TF_GridReport::ApplyZoom);
    L_Progress = new QLabel(panel);
    B_Font = new QPushButton(panel);
    B_Save = new QPushButton(panel);
    B_Close = new QPushButton(panel);
    B_Setup = new QPushButton(panel);
    B_Help = new QPushButton(panel);
    B_Save->setObjectName(QStringLiteral("B_Save"));
    B_Close->setObjectName(QStringLiteral("B_Close"));
    connect(B_Font, &QPushButton::clicked, this, &TF_GridReport::B_FontClick);
    connect(B_Save, &QPushButton::clicked, this, &TF_GridReport::B_SaveClick);
    connect(B_Close, &QPushButton::clicked, this, &TF_GridReport::reject);
    connect(B_Setup, &QPushButton::clicked, this, &TF_GridReport::B_SetupClick);
    connect(B_Help, &QPushButton::clicked, this, [] { ShowHelp(HelpContext); });
    // "Save" and "Close" stay in the middle, the others at the sides.
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(L_Zoom);
    layout->addWidget(TB_Zoom);
    layout->addWidget(B_Font);
    layout->addWidget(L_Progress);
    layout->addStretch(1);
    layout->addWidget(B_Save);
    layout->addSpacing(60);
    layout->addWidget(B_Close);
    layout->addStretch(1);
    layout->addWidget(B_Setup);
    layout->addWidget(B_Help);
    return panel;
}

void TF_GridReport::BuildPairPanel() {
    // The panel is a child of the dialog but in no layout, so ShowPairPanel sizes and moves it
    // itself and it floats over the grid.
    P_Pair = new QFrame(this);
    P_Pair->setObjectName(QStringLiteral("P_Pair"));
    P_Pair->setFrameShape(QFrame::Panel);
    P_Pair->setFrameShadow(QFrame::Raised);
    P_Pair->setAutoFillBackground(true);
    L_PairHeading = new QLabel(P_Pair);
    L_PairHeading->setAutoFillBackground(true);
    L_PairHeading->setStyleSheet(QStringLiteral("background: navy; color: white; padding: 2px;"));
    // Returns a row with the role mark and a new label, and stores that label through the
    // reference so the member can be set later.
    auto role = [this](QLabel*& label, bool reference) {
        auto* row = new QHBoxLayout;
        auto* mark = new QLabel(P_Pair);
        mark->setPixmap(TRecordListModel::RoleMark(reference));
        label = new QLabel(P_Pair);
        row->addWidget(mark);
        row->addWidget(label, 1);
        return row;
    };
    L_PairValues = new QLabel(P_Pair);
    L_PairValues->setObjectName(QStringLiteral("L_PairValues"));
    L_PairValues->setTextFormat(Qt::RichText);
    B_Set = new QPushButton(P_Pair);
    B_Set->setObjectName(QStringLiteral("B_Set"));
    connect(B_Set, &QPushButton::clicked, this, &TF_GridReport::B_SetClick);
    auto* layout = new QVBoxLayout(P_Pair);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(L_PairHeading);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 0, 6, 0);
    body->addLayout(role(L_PairReference, true));
    body->addLayout(role(L_PairSample, false));
    body->addWidget(L_PairValues);
    body->addWidget(B_Set, 0, Qt::AlignHCenter);
    layout->addLayout(body);
    P_Pair->hide();
}

void TF_GridReport::ApplyTexts() {
    setWindowTitle(LoadText(TextCaption));
    GB_Source->setTitle(LoadText(TextSelectRecordsGroup));
    RB_ActiveGroup->setText(LoadText(TextActiveGroup));
    RB_Selected->setText(LoadText(TextSelectedRecords));
    CB_UseOnly->setText(LoadText(TextUseOnly));
    B_SelectRecords->setText(LoadText(TextSelectRecords));
    GB_Thresholds->setTitle(LoadText(TextThresholds));
    CB_BP->setText(QStringLiteral("TBP"));
    CB_HO->setText(QStringLiteral("THO"));
    CB_GL->setText(QStringLiteral("GL"));
    // The slot test's short name follows the settings, so B_SetupClick sets it again after the
    // settings may have changed.
    CB_DI->setText(SlotTestShortName(SlotTestOf(Settings().SlotTest)));
    CB_OL->setText(LoadText(TextOverlap));
    L_Zoom->setText(QLatin1Char(' ') + LoadText(TextZoom));
    B_Font->setText(LoadText(TextFont));
    B_Save->setText(LoadText(TextSave));
    B_Close->setText(LoadText(TextClose));
    B_Setup->setText(LoadText(TextSetup));
    B_Help->setText(LoadText(TextHelp));
    L_PairHeading->setText(LoadText(TextCaption));
    B_Set->setText(LoadText(TextSet));
}

// ---------------------------------------------------------------------------------------------
// Thresholds

void TF_GridReport::ShowStoredThresholds() {
    // The overlap test is not stored: it keeps its state while the program runs.
    const TGridThresholds stored = GridThresholdsOf(LoadGridReportThresholds(Settings()));
    // The overlap check box and field are left as they are, so they keep the user's last values
    // between openings.
    CB_BP->setChecked(stored.UseBP);
    CB_HO->setChecked(stored.UseHO);
    CB_GL->setChecked(stored.UseGL);
    CB_DI->setChecked(stored.UseSlot);
    SetFieldValue(E_BP, stored.BP);
    SetFieldValue(E_HO, stored.HO);
    SetFieldValue(E_GL, stored.GL);
    SetFieldValue(E_DI, stored.Slot);
}

// Copies every control into CurrentThresholds, the object the model reads, so the model shows the
// new values only after this runs.
void TF_GridReport::ReadThresholds() {
    CurrentThresholds.UseBP = CB_BP->isChecked();
    CurrentThresholds.UseHO = CB_HO->isChecked();
    CurrentThresholds.UseGL = CB_GL->isChecked();
    CurrentThresholds.UseSlot = CB_DI->isChecked();
    CurrentThresholds.UseOverlap = CB_OL->isChecked();
    CurrentThresholds.BP = FieldValue(E_BP);
    CurrentThresholds.HO = FieldValue(E_HO);
    CurrentThresholds.GL = FieldValue(E_GL);
    CurrentThresholds.Slot = FieldValue(E_DI);
    CurrentThresholds.Overlap = FieldValue(E_OL);
}

void TF_GridReport::Recolour() {
    // The statistics are kept; only the colours follow the thresholds.
    ReadThresholds();
    Model->Recolour();
}

// ---------------------------------------------------------------------------------------------
// The records and the table

void TF_GridReport::RebuildList() {
    // Empty without a current project, which gives an empty grid after the next Rebuild.
    RecordList.clear();
    if (const TProject* project = CurrentProject()) {
        RecordList = RB_Selected->isChecked()
                         ? GridRecordsOfSelection(*project)
                         : GridRecordsOfActiveGroup(*project, CB_UseOnly->isChecked());
    }
}

void TF_GridReport::Rebuild() {
    // Guards against a second computation starting while events are processed during the first
    // one.
    if (IsBuilding) {
        return;
    }
    ReadThresholds();
    P_Pair->hide();
    // The panel's records may not exist in the new list, so both pointers are cleared with the
    // panel.
    PairReference = PairSample = nullptr;
    IsBuilding = true;
    AbortRequested = false;
    // Disabling these controls during the computation keeps events processed by the progress hook
    // from changing the source, thresholds or settings, or from saving a half-built report.
    for (QWidget* controls :
         {static_cast<QWidget*>(GB_Source), static_cast<QWidget*>(GB_Thresholds),
          static_cast<QWidget*>(B_Setup), static_cast<QWidget*>(B_Save)}) {
        controls->setEnabled(false);
    }
    // The grid stays hidden while ReportData is being rewritten; the model is reset only after the
    // computation ends.
    F1Book->hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TGridHooks hooks;
    // Shows progress, for example "… 120/4950", and runs pending events, which is what lets Close
    // or the window frame stop the computation.
    hooks.Progress = [this](size_t done, size_t total) {
        L_Progress->setText(LoadText(TextComparing) + QString::number(done) + QLatin1Char('/') +
                            QString::number(total));
        QApplication::processEvents();
    };
    // Read between comparisons; reject sets AbortRequested during a computation.
    hooks.Cancelled = [this] { return AbortRequested; };
    const std::vector<const TRecord*> records(RecordList.begin(), RecordList.end());
    // A computation that stops or fails leaves an empty report rather than a partial one, so the
    // grid then has no rows.
    if (!ComputeGridReport(records, ReportData, hooks)) {
        ReportData = TGridReport();
    }
    QApplication::restoreOverrideCursor();
    L_Progress->clear();
    IsBuilding = false;
    for (QWidget* controls :
         {static_cast<QWidget*>(GB_Source), static_cast<QWidget*>(GB_Thresholds),
          static_cast<QWidget*>(B_Setup), static_cast<QWidget*>(B_Save)}) {
        controls->setEnabled(true);
    }
    // The font chosen with "Font" lasts until the next rebuild.
    GridFont = QFont(GridFontFamily, GridFontSize);
    Model->Reset();
    ApplyZoom();
    F1Book->show();
    // reject during the computation only marked the request; the dialog closes here, once the
    // computation has ended and the controls are restored.
    if (CloseAfterBuild) {
        CloseAfterBuild = false;
        QDialog::reject();
    }
}

void TF_GridReport::SourceChanged(bool activeGroup) {
    (activeGroup ? RB_ActiveGroup : RB_Selected)->setChecked(true);
    RebuildList();
    Rebuild();
}

void TF_GridReport::FillSheet(TSheet& sheet) const {
    FillGridSheet(ReportData, CurrentThresholds, sheet);
}

// ---------------------------------------------------------------------------------------------
// Font and zoom

void TF_GridReport::ApplyGridFont(const QFont& font) {
    GridFont = font;
    ApplyZoom();
}

void TF_GridReport::ApplyZoom() {
    QFont font = GridFont;
    // Scales the base font by the slider's percent: 8 points at 150 gives 12 points.
    font.setPointSizeF(GridFont.pointSizeF() * TB_Zoom->value() / 100.0);
    F1Book->setFont(font);
    const QFontMetrics metrics(font);
    // A cell holds its four lines; the widest line is a t-value of three integer digits.
    const int width = metrics.horizontalAdvance(QStringLiteral("TBP: -100.00")) + 8;
    const int height = 4 * metrics.lineSpacing() + 6;
    F1Book->horizontalHeader()->setDefaultSectionSize(width);
    F1Book->verticalHeader()->setDefaultSectionSize(height);
    // Keeping the minimum at or below the default stops the header from forcing small zoom levels
    // back to a larger size.
    F1Book->horizontalHeader()->setMinimumSectionSize(std::min(width, 10));
    F1Book->verticalHeader()->setMinimumSectionSize(std::min(height, 10));
}

void TF_GridReport::B_FontClick() {
    // getFont reports a cancelled dialog through chosen; the grid font stays unchanged then.
    bool chosen = false;
    const QFont font = QFontDialog::getFont(&chosen, GridFont, this);
    if (!chosen) {
        return;
    }
    // Underline and strike-out are not taken over.
    QFont applied(font.family(), -1, font.weight(), font.italic());
    // Set after construction so a font given in fractional points keeps its size.
    applied.setPointSizeF(font.pointSizeF());
    ApplyGridFont(applied);
}

// ---------------------------------------------------------------------------------------------
// The mouse over the table

bool TF_GridReport::eventFilter(QObject* watched, QEvent* event) {
    // Other watched objects get the dialog's default handling.
    if (watched != F1Book->viewport()) {
        return QDialog::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        ShowCaption(mouse->position().toPoint());
        // Moving without the left button hides the panel. The panel opens with the click point
        // inside it, so moves over the panel reach the panel and not the viewport, and only moving
        // back onto the grid closes it.
        if (!(mouse->buttons() & Qt::LeftButton)) {
            P_Pair->hide();
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            GridClicked(mouse->position().toPoint());
            // The press is consumed, so the view never starts a selection or scroll from it.
            return true;
        }
        break;
    }
    case QEvent::Wheel: {
        // The wheel zooms the grid one step at a time.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // The slider clamps to its range and its valueChanged signal calls ApplyZoom; returning
        // true keeps the view from also scrolling.
        TB_Zoom->setValue(TB_Zoom->value() + (wheel->angleDelta().y() > 0 ? 1 : -1));
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TF_GridReport::ShowCaption(const QPoint& point) {
    const QModelIndex index = F1Book->indexAt(point);
    QString rowKeycode;
    QString columnKeycode;
    // Records are looked up with the model's offsets: row+1 for the row's record, the column for
    // the column's record.
    if (index.isValid() && Model->IsPair(index)) {
        rowKeycode = ReportData.RecordKeycodes()[index.row() + 1];
        columnKeycode = ReportData.RecordKeycodes()[index.column()];
    } else if (index.isValid()) {
        // Right of the triangle the row still names its record.
        rowKeycode = ReportData.RecordKeycodes()[index.row() + 1];
    }
    // Outside any cell both keycodes stay empty and the title ends in " [/]".
    setWindowTitle(LoadText(TextCaption) + QStringLiteral(" [") + rowKeycode + QLatin1Char('/') +
                   columnKeycode + QLatin1Char(']'));
}

void TF_GridReport::GridClicked(const QPoint& point) {
    const QModelIndex index = F1Book->indexAt(point);
    // IsPair is also false for an invalid index, so a click beside the cells closes the panel too.
    if (!Model->IsPair(index)) {
        PairReference = PairSample = nullptr;
        P_Pair->hide();
        return;
    }
    // Uses the model's positions for the cell (row+1 and column), taken from RecordList, the list
    // the last Rebuild computed from.
    PairReference = RecordList[static_cast<size_t>(index.row()) + 1];
    PairSample = RecordList[static_cast<size_t>(index.column())];
    // The panel belongs to the dialog, so the viewport point is mapped to dialog coordinates.
    ShowPairPanel(F1Book->viewport()->mapTo(this, point));
}

void TF_GridReport::ShowPairPanel(const QPoint& point) {
    // Computed anew from the records, as the statistics panel of the main window does.
    TTTestResult t;
    TGleichlaufResult g;
    // The sample is passed first and the reference second in all three calculations.
    CalcTTest(*PairSample, *PairReference, t);
    CalcGleichlauf(*PairSample, *PairReference, g);
    const double slot = CalcSlotTest(*PairSample, *PairReference, t, g);
    L_PairReference->setText(PairReference->Keycode);
    L_PairSample->setText(PairSample->Keycode);
    // Escaping and turning spaces into non-breaking ones keep several spaces, such as those before
    // the significance, visible in rich text.
    const auto line = [](const QString& name, const QString& value) {
        return QStringLiteral("<tr><td>") + name + QStringLiteral("</td><td align=right>") +
               value.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;")) +
               QStringLiteral("</td></tr>");
    };
    L_PairValues->setText(
        QStringLiteral("<table cellspacing=2>") + line(QStringLiteral("TBP"), FormatStat(t.TBP)) +
        line(QStringLiteral("THO"), FormatStat(t.THO)) +
        line(QStringLiteral("Gl"),
             FormatStat(g.Gleichlauf) + QStringLiteral("  ") + g.Significance) +
        line(SlotTestShortName(SlotTestOf(Settings().SlotTest)), FormatStat(slot)) +
        line(LoadText(TextOverlap), QString::number(g.Overlap)) +
        line(QStringLiteral("GlSig"), FormatStat(g.PointerGleichlauf)) +
        QStringLiteral("</table>"));
    P_Pair->adjustSize();
    // Placing the corner 20 pixels up and left puts the pointer inside the panel (see
    // eventFilter).
    const QPoint corner = point - QPoint(PanelOffset, PanelOffset);
    // Keeps the panel inside the dialog. With width 900, panel 200 and click x 890, the corner x
    // 870 becomes 700; max(0, …) keeps the upper bound valid when the panel is wider than the
    // dialog.
    P_Pair->move(std::clamp(corner.x(), 0, std::max(0, width() - P_Pair->width())),
                 std::clamp(corner.y(), 0, std::max(0, height() - P_Pair->height())));
    P_Pair->show();
    P_Pair->raise();
}

// ---------------------------------------------------------------------------------------------
// Buttons

void TF_GridReport::B_SetClick() {
    // SetPair is a callback that may be unset; without it, or without a chosen pair, nothing
    // happens.
    if (!PairReference || !PairSample || !SetPair) {
        return;
    }
    SetPair(PairSample, PairReference);
    P_Pair->hide();
}

void TF_GridReport::B_SelectRecordsClick() {
    // Called only when the callback is set; either way the grid is rebuilt from the selection
    // below.
    if (SelectRecords) {
        SelectRecords();
    }
    // Whatever the assistant's result: its steps may have changed the selection.
    SourceChanged(false);
}

void TF_GridReport::B_SetupClick() {
    // Without this callback the button does nothing, not even a rebuild.
    if (!OpenSynchronisationSettings) {
        return;
    }
    OpenSynchronisationSettings();
    CB_DI->setText(SlotTestShortName(SlotTestOf(Settings().SlotTest)));
    // The slot test or the t-test algorithm may have changed.
    Rebuild();
}

void TF_GridReport::B_SaveClick() {
    // Returns during a computation, as ReportData is being rewritten then.
    if (IsBuilding) {
        return;
    }
    TSheet sheet;
    FillSheet(sheet);
    // The zoom percent goes with the sheet into SaveSheetAs.
    SaveSheetAs(this, sheet, TB_Zoom->value());
}

void TF_GridReport::ShowGridMenu(const QPoint& point) {
    QMenu menu(this);
    menu.addAction(LoadText(TextCopyPicture), this, &TF_GridReport::CopyAsPicture);
    QAction* excel =
        menu.addAction(LoadText(TextExportSpreadsheet), this, &TF_GridReport::ExportToSpreadsheet);
    // Export needs a finished report: it is disabled while computing or while the grid is hidden.
    // Copying the picture stays available and grabs the view as it is.
    excel->setEnabled(F1Book->isVisible() && !IsBuilding);
    menu.exec(F1Book->viewport()->mapToGlobal(point));
}

void TF_GridReport::CopyAsPicture() {
    QApplication::clipboard()->setPixmap(F1Book->grab());
}

void TF_GridReport::ExportToSpreadsheet() {
    // Same guard as B_SaveClick, for the menu path.
    if (IsBuilding) {
        return;
    }
    TSheet sheet;
    FillSheet(sheet);
    OpenSheetInSpreadsheet(sheet, TB_Zoom->value());
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void TF_GridReport::Execute() {
    ApplyTexts();
    ShowStoredThresholds();
    RebuildList();
    // Shown before computing so the progress text is visible; setModal in the constructor makes
    // this show modal.
    show();
    Rebuild();
    // A close during the first computation has already closed the window, and exec would open it
    // again.
    if (isVisible()) {
        exec();
    }
}

// Closing while the table is computed stops the comparisons first.
void TF_GridReport::reject() {
    // Only marks the request: Rebuild's cancel hook then stops the comparisons, and Rebuild closes
    // the window once they end.
    if (IsBuilding) {
        AbortRequested = true;
        CloseAfterBuild = true;
        return;
    }
    P_Pair->hide();
    QDialog::reject();
}

void GridReportCommand(TF_GridReport& window) {
    // Without a current project the window does not open.
    if (CurrentProject()) {
        window.Execute();
    }
}

TF_GridReport& GridReportWindow() {
    // Lives until the process ends: the overlap test keeps its state between uses.
    static TF_GridReport* window = new TF_GridReport();
    return *window;
}
