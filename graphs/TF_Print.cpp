#include "graphs/TF_Print.h"

#include "analysis/R4_Statx.h"
#include "graphs/R4_PageLayout.h"
#include "graphs/R4_Printer.h"
#include "graphs/TF_PrintEditors.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_Settings.h"
#include "platform/R4_Dialogs.h"
#include "shell/R4_CompanionLink.h"
#include "shell/R4_ToolIcons.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

enum : int {
    TextPrintOn = 31530,
    TextSaved = 31531,
    TextUnsaved = 31532,
    TextDeletePage = 31533,
    TextEraseLayout = 31534,
    TextContinue = 6153,
    TextNotLayout = 31536,
    TextErrorLoading = 31537,
    TextNotSavedYet = 31538,
    TextCloseAnyway = 31539,
    TextLayoutFilter = 31540,
    TextBitmapFilter = 31541,
    TextJpegFilter = 31542,
    TextSvgFilter = 31543,
    TextPdfFilter = 31544,
    TextMenuPage = 31550,
    TextDelete = 31551,
    TextCmGrid = 31552,
    TextBlackWhite = 31553,
    TextCopyVector = 31554,
    TextSaveVector = 31555,
    TextMenuPrinter = 31556,
    TextPrint = 31557,
    TextSetup = 31558,
    TextMenuLayout = 31559,
    TextSave = 31560,
    TextLoad = 31561,
    TextMenuAdd = 31562,
    TextAddYT = 31563,
    TextAddBar = 31564,
    TextAddExt = 31565,
    TextAddSkel = 31566,
    TextAddBel = 31567,
    TextAddText = 31568,
    TextAddBitmap = 31569,
    TextMenuEdit = 31570,
    TextCopy = 31571,
    TextPaste = 31572,
    TextDeleteSelected = 31573,
    TextProperties = 31574,
    TextDeleteObject = 31575,
    TextToTop = 31576,
    TextOneUp = 31577,
    TextOneDown = 31578,
    TextToBottom = 31579,
    TextRefresh = 31580,
    TextHelp = 31581,
    TextNameYT = 31585,
    TextNameBar = 31586,
    TextNameExt = 31587,
    TextNameSkel = 31588,
    TextNameBel = 31589,
    TextNameText = 31590,
    TextNameBitmap = 31591,
    TextNameTest = 31592,
    TextX = 31593,
    TextY = 31594,
    TextSize = 31595,
};

constexpr int HelpContext = 7;

/// A filter of the language table ("description|pattern") as the file dialog takes it.
QString FileFilter(int text) {
    const QStringList parts = LoadText(text).split(QLatin1Char('|'));
    QString patterns = parts.value(1);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return parts.value(0) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

QString Millimetres(int pageUnits) {
    return QLocale().toString(pageUnits / 10.0, 'f', 1);
}

int RoundToInt(double value) {
    return static_cast<int>(std::nearbyint(value));
}

/// The object list's picture of an element's kind.
QIcon KindIcon(TElementKind kind) {
    static const std::pair<const char*, ToolIconKind> icons[] = {
        {"YT", ToolIconKind::Graph},     {"Bar", ToolIconKind::Graph}, {"Stk", ToolIconKind::Graph},
        {"Skl", ToolIconKind::Graph},    {"Den", ToolIconKind::Graph}, {"T", ToolIconKind::Tools},
        {"Pic", ToolIconKind::Clipboard}};
    const auto& [label, iconKind] = icons[static_cast<std::size_t>(kind)];
    return ToolIcon(QString::fromLatin1(label), iconKind);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The preview

class TPrintCanvas : public QWidget {
public:
    explicit TPrintCanvas(TF_Print& window) : Window(window) {
        setObjectName(QStringLiteral("PB_Preview"));
        setMinimumSize(200, 150);
    }

    TPreviewGeometry Geometry() const {
        return PreviewGeometry(size(), Window.Printer->Geometry());
    }
    /// The page point under a preview point: (p.x * s, p.y * s) from the printable corner.
    QPoint PagePoint(QPoint point) const {
        const TPreviewGeometry geometry = Geometry();
        const QPoint p = point - geometry.Printable.topLeft();
        return QPoint(RoundToInt(p.x() * geometry.Scale), RoundToInt(p.y() * geometry.Scale));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Mid));
        const TPreviewGeometry geometry = Geometry();
        const QRect& area = geometry.Printable;
        painter.fillRect(area.translated(3, 3).adjusted(0, 0, 3, 3), Qt::black);
        painter.fillRect(area, Qt::white);
        painter.setClipRect(area);
        painter.translate(area.topLeft());
        painter.scale(1 / geometry.Scale, 1 / geometry.Scale);
        painter.setRenderHint(QPainter::Antialiasing);
        if (Window.Grid) {
            const TPrinterGeometry printer = Window.Printer->Geometry();
            DrawCentimetreGrid(painter, QSize(printer.HorzSize, printer.VertSize));
        }
        DrawPage(painter, Window.Page, Window.View());
    }

    void mousePressEvent(QMouseEvent* event) override {
        Window.SetSaved(false);
        LastMouse = event->position().toPoint();
        Window.Select(ElementAt(Window.Page, PagePoint(LastMouse), Geometry().Scale));
        if (event->button() == Qt::RightButton) {
            (Window.Selected ? Window.PM_Element : Window.PM_Page)
                ->popup(event->globalPosition().toPoint());
            return;
        }
        if (event->button() == Qt::LeftButton && Window.Selected) {
            setCursor(event->modifiers() & Qt::AltModifier ? Qt::SizeFDiagCursor
                                                           : Qt::SizeAllCursor);
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) || !Window.Selected) {
            return;
        }
        const QPoint at = event->position().toPoint();
        const QPoint delta = at - LastMouse;
        LastMouse = at;
        const bool fine = event->modifiers() & Qt::ShiftModifier;
        if (event->modifiers() & Qt::AltModifier) {
            EnlargeElement(*Window.Selected, delta.x(), fine);
        } else {
            MoveElement(*Window.Selected, delta, Geometry().Scale, fine);
        }
        Window.ShowPosition();
        update();
    }

    void mouseReleaseEvent(QMouseEvent*) override { unsetCursor(); }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (TVectorGraph* element =
                ElementAt(Window.Page, PagePoint(event->position().toPoint()), Geometry().Scale)) {
            Window.EditElement(*element);
        }
    }

private:
    TF_Print& Window;
    QPoint LastMouse;
};

// ---------------------------------------------------------------------------------------------

TF_Print::TF_Print(QWidget* parent)
    : QMainWindow(parent), Printer(std::make_unique<TSystemPagePrinter>()),
      Canvas(new TPrintCanvas(*this)), TV_Objects(new QListWidget), E_X(new QLineEdit),
      E_Y(new QLineEdit), L_Size(new QLabel), L_Layout(new QLabel), L_Saved(new QLabel) {
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    BlackWhite = Settings().PrintMonoChrome;
    Grid = Settings().PrintGrid;
    auto* side = new QWidget;
    auto* positions = new QFormLayout;
    positions->addRow(LoadText(TextX), E_X);
    positions->addRow(LoadText(TextY), E_Y);
    positions->addRow(LoadText(TextSize), L_Size);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->addWidget(TV_Objects, 1);
    sideLayout->addLayout(positions);
    auto* splitter = new QSplitter;
    splitter->addWidget(side);
    splitter->addWidget(Canvas);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);
    statusBar()->addWidget(L_Layout, 1);
    statusBar()->addWidget(L_Saved);
    CreateMenus();
    const TSettings& s = Settings();
    setGeometry(s.PrintWindowX1, s.PrintWindowY1, std::max(s.PrintWindowX2 - s.PrintWindowX1, 200),
                std::max(s.PrintWindowY2 - s.PrintWindowY1, 200));

    connect(TV_Objects, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < static_cast<int>(Page.size()) && Page[row].get() != Selected) {
            Select(Page[row].get());
        }
    });
    connect(TV_Objects, &QListWidget::itemDoubleClicked, this, [this] {
        if (Selected) {
            EditElement(*Selected);
        }
    });
    for (QLineEdit* field : {E_X, E_Y}) {
        connect(field, &QLineEdit::editingFinished, this, &TF_Print::TakePosition);
    }
    ShowPosition();
}

TF_Print::~TF_Print() = default;

void TF_Print::CreateMenus() {
    const auto add = [this](QMenu* menu, int text, auto handler) {
        QAction* action = menu->addAction(LoadText(text));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu* page = menuBar()->addMenu(LoadText(TextMenuPage));
    M_DeletePage = add(page, TextDelete, [this] { AskDeletePage(); });
    M_Grid = add(page, TextCmGrid, [this] {
        Grid = M_Grid->isChecked();
        Canvas->update();
    });
    M_Grid->setCheckable(true);
    M_Grid->setChecked(Grid);
    M_BlackWhite = add(page, TextBlackWhite, [this] {
        BlackWhite = M_BlackWhite->isChecked();
        BB_UpdateClick();
    });
    M_BlackWhite->setCheckable(true);
    M_BlackWhite->setChecked(BlackWhite);
    add(page, TextCopyVector, [this] { CopyVectorGraph(); });
    add(page, TextSaveVector, [this] { AskSaveVectorGraph(); });
    add(page, TextRefresh, [this] { BB_UpdateClick(); });

    QMenu* printer = menuBar()->addMenu(LoadText(TextMenuPrinter));
    M_PrintPage = add(printer, TextPrint, [this] { PrintPage(); });
    add(printer, TextSetup, [this] { PageSetup(); });

    QMenu* layout = menuBar()->addMenu(LoadText(TextMenuLayout));
    M_SaveLayout = add(layout, TextSave, [this] { AskSaveLayout(); });
    add(layout, TextLoad, [this] { AskLoadLayout(); });

    QMenu* addMenu = menuBar()->addMenu(LoadText(TextMenuAdd));
    const std::pair<int, TElementKind> kinds[] = {
        {TextAddYT, TElementKind::YT},        {TextAddBar, TElementKind::Bar},
        {TextAddExt, TElementKind::Ext},      {TextAddSkel, TElementKind::Skel},
        {TextAddBel, TElementKind::Bel},      {TextAddText, TElementKind::Text},
        {TextAddBitmap, TElementKind::Bitmap}};
    for (const auto& [text, kind] : kinds) {
        add(addMenu, text, [this, kind = kind] { AddElement(kind); });
    }

    QMenu* edit = menuBar()->addMenu(LoadText(TextMenuEdit));
    M_Copy = add(edit, TextCopy, [this] { CopySelected(); });
    M_Copy->setShortcut(QKeySequence::Copy);
    M_Paste = add(edit, TextPaste, [this] { PasteBuffer(); });
    M_Paste->setShortcut(QKeySequence::Paste);
    M_Delete = add(edit, TextDeleteSelected, [this] { DeleteSelected(); });
    M_Delete->setShortcut(QKeySequence::Delete);

    QMenu* help = menuBar()->addMenu(LoadText(TextHelp));
    QAction* helpAction = add(help, TextHelp, [] { ShowHelp(HelpContext); });
    helpAction->setShortcut(QKeySequence::HelpContents);

    PM_Element = new QMenu(this);
    add(PM_Element, TextProperties, [this] {
        if (Selected) {
            EditElement(*Selected);
        }
    });
    add(PM_Element, TextDeleteObject, [this] { DeleteSelected(); });
    PM_Page = new QMenu(this);
    add(PM_Page, TextSetup, [this] { PageSetup(); });
    add(PM_Page, TextDelete, [this] { AskDeletePage(); });
    PM_Objects = new QMenu(this);
    const std::pair<int, TOrderMove> moves[] = {{TextToTop, TOrderMove::ToTop},
                                                {TextOneUp, TOrderMove::OneUp},
                                                {TextOneDown, TOrderMove::OneDown},
                                                {TextToBottom, TOrderMove::ToBottom}};
    for (const auto& [text, move] : moves) {
        add(PM_Objects, text, [this, move = move] { MoveSelected(move); });
    }
    TV_Objects->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TV_Objects, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        if (Selected) {
            PM_Objects->popup(TV_Objects->viewport()->mapToGlobal(at));
        }
    });
}

TPageView TF_Print::View() const {
    TPageView view;
    view.Scale = PreviewScale();
    view.BlackWhite = BlackWhite;
    view.Selected = Selected;
    return view;
}

double TF_Print::PreviewScale() const {
    return Canvas->Geometry().Scale;
}

void TF_Print::ShowTitle() {
    setWindowTitle(LoadText(TextPrintOn) + Printer->Geometry().Name);
}

void TF_Print::showEvent(QShowEvent* event) {
    Printer->SetLandscape();
    ShowTitle();
    Page.clear();
    Selected = nullptr;
    QString& layout = Settings().PrintLayout;
    if (!layout.isEmpty() && QFileInfo(layout).isFile()) {
        LoadLayoutFile(layout);
    } else {
        layout.clear();
    }
    Selected = nullptr;
    RebuildObjectList();
    SetSaved(true);
    QMainWindow::showEvent(event);
}

void TF_Print::closeEvent(QCloseEvent* event) {
    if (!Saved && AskYesNo(LoadText(TextNotSavedYet) + QStringLiteral("\r\n") +
                           LoadText(TextCloseAnyway)) != TAnswer::Yes) {
        event->ignore();
        return;
    }
    CopyBuffer.reset();
    TSettings& s = Settings();
    s.PrintWindowX1 = x();
    s.PrintWindowY1 = y();
    s.PrintWindowX2 = x() + width();
    s.PrintWindowY2 = y() + height();
    s.PrintMonoChrome = BlackWhite;
    s.PrintGrid = Grid;
    event->accept();
}

void TF_Print::SetSaved(bool saved) {
    Saved = saved;
    L_Layout->setText(Settings().PrintLayout);
    L_Saved->setText(LoadText(saved ? TextSaved : TextUnsaved));
}

void TF_Print::RenderGraph(TVectorGraph& element) {
    if (const TProject* project = CurrentProject()) {
        RenderElement(element, *project, Settings(), BlackWhite);
    }
}

void TF_Print::BB_UpdateClick() {
    for (const auto& element : Page) {
        RenderGraph(*element);
    }
    ShowPosition();
    Canvas->update();
}

std::unique_ptr<TVectorGraph> TF_Print::NewGraphElement(TElementKind kind) const {
    std::unique_ptr<TVectorGraph> e = NewElement(kind);
    const TSettings& s = Settings();
    e->X = 100;
    e->Y = -100;
    e->Years = 400;
    e->PPY = 5;
    e->OrdMax = kind == TElementKind::YT || kind == TElementKind::Ext ? 500 : 20;
    const bool fromYT =
        kind == TElementKind::YT || kind == TElementKind::Skel || kind == TElementKind::Bel;
    if (fromYT) {
        e->Name = LoadText(kind == TElementKind::YT     ? TextNameYT
                           : kind == TElementKind::Skel ? TextNameSkel
                                                        : TextNameBel);
        e->FontName = s.YTGraphFontName;
        e->FontSize = s.YTGraphFontSize;
        e->FontColor = static_cast<TColor>(s.YTGraphFontColor);
        e->Bold = s.YTGraphFontBold;
        e->Italic = s.YTGraphFontItalic;
        e->Logarithmic = s.YTGraphLogarithmic;
        e->Grid = s.YTGraphShowGrid;
        e->Points = s.YTGraphShowPoints;
        e->GlAreas = s.YTGraphShowGleichlauf;
        e->Keycodes = s.YTGraphShowKeycodes;
        e->Dates = s.YTGraphShowDates;
        e->Infos = s.YTGraphShowInfos;
    } else if (kind == TElementKind::Bar) {
        e->Name = LoadText(TextNameBar);
        e->StartYear = RoundToInt(s.BarGraphTOffset / 100.0) * 100;
        e->FontName = s.BarGraphFontName;
        e->FontSize = s.BarGraphFontSize;
        e->FontColor = static_cast<TColor>(s.BarGraphFontColor);
        e->Bold = s.BarGraphFontBold;
        e->Italic = s.BarGraphFontItalic;
        e->Keycodes = s.BarGraphShowKeycodes;
        e->Grid = s.BarGraphDrawGrid;
        e->GlAreas = s.BarGraphShowGleichlauf;
        e->Dates = s.BarGraphShowDates;
        e->Spacing = s.BarGraphBarSpace;
        e->BarWidth = s.BarGraphBarHeight;
    } else {
        e->Name = LoadText(TextNameExt);
        e->FontName = s.ExtGraphFontName;
        e->FontSize = s.ExtGraphFontSize;
        e->FontColor = static_cast<TColor>(s.ExtGraphFontColor);
        e->Bold = s.ExtGraphFontBold;
        e->Italic = s.ExtGraphFontItalic;
        e->Logarithmic = s.ExtGraphLogarithmic;
        e->Points = s.ExtGraphShowPoints;
        e->Grid = s.ExtGraphShowGrid;
        e->Keycodes = s.ExtGraphShowKeycode;
        e->Dates = s.ExtGraphShowDates;
        e->Infos = s.ExtGraphShowInfos;
        e->GlAreas = s.ExtGraphShowGleichlauf;
        e->Spacing = s.ExtGraphLogarithmic ? s.ExtGraphLogBarSpace : s.ExtGraphDezBarSpace;
    }
    return e;
}

void TF_Print::AddElement(TElementKind kind) {
    SetSaved(false);
    if (kind == TElementKind::Bitmap) {
        QString filter;
        const QString fileName = QFileDialog::getOpenFileName(
            this, QString(), QString(),
            FileFilter(TextBitmapFilter) + QStringLiteral(";;") + FileFilter(TextJpegFilter),
            &filter);
        if (fileName.isEmpty()) {
            return;
        }
        auto bitmap = std::make_unique<TBMPVectorGraph>();
        bitmap->Filename = QFileInfo(fileName).absoluteFilePath();
        bitmap->FileType = filter == FileFilter(TextBitmapFilter) ? 1 : 2;
        bitmap->Name = LoadText(TextNameBitmap);
        bitmap->X = 100;
        bitmap->Y = -100;
        if (LoadElementBitmap(*bitmap) == TBitmapLoad::Loaded) {
            AppendElement(std::move(bitmap));
        }
        return;
    }
    std::unique_ptr<TVectorGraph> element;
    if (kind == TElementKind::Text) {
        element = NewElement(kind);
        element->Name = LoadText(TextNameText);
        element->X = 100;
        element->Y = -100;
    } else {
        element = NewGraphElement(kind);
    }
    RenderGraph(*element);
    if (EditElement(*element)) {
        AppendElement(std::move(element));
    }
    RebuildObjectList();
}

void TF_Print::AddYTGraphElement(int x, int y, const QString& name, int startYear, int years,
                                 int ppy, int ordMax, bool logarithmic, bool grid, bool points,
                                 bool glAreas, bool keycodes, bool dates, bool infos) {
    std::unique_ptr<TVectorGraph> e = NewGraphElement(TElementKind::YT);
    e->X = x;
    e->Y = y;
    e->Name = name;
    e->StartYear = startYear;
    e->Years = years;
    e->PPY = ppy;
    e->OrdMax = ordMax;
    e->Logarithmic = logarithmic;
    e->Grid = grid;
    e->Points = points;
    e->GlAreas = glAreas;
    e->Keycodes = keycodes;
    e->Dates = dates;
    e->Infos = infos;
    SetSaved(false);
    AppendElement(std::move(e));
}

void TF_Print::AppendElement(std::unique_ptr<TVectorGraph> element) {
    RenderGraph(*element);
    Page.push_back(std::move(element));
    Selected = Page.back().get();
    RebuildObjectList();
    Canvas->update();
}

bool TF_Print::EditElement(TVectorGraph& element) {
    bool confirmed = false;
    if (auto* text = dynamic_cast<TTextGraph*>(&element)) {
        TF_TextElementEditor editor(
            *text, [this] { return CurrentStatisticLines(); }, this);
        confirmed = editor.exec() == QDialog::Accepted;
    } else if (element.IsGraph()) {
        TF_GraphElementEditor editor(
            element,
            [this, &element] {
                RenderGraph(element);
                ShowPosition();
                Canvas->update();
            },
            this);
        confirmed = editor.exec() == QDialog::Accepted;
    }
    RenderGraph(element);
    RebuildObjectList();
    Canvas->update();
    return confirmed;
}

QStringList TF_Print::CurrentStatisticLines() const {
    const TProject* project = CurrentProject();
    const TStatisticsPanel panel = project ? StatisticsPanel(project->Sample, project->Reference)
                                           : StatisticsPanel(nullptr, nullptr);
    return StatisticLines(panel.TBP, panel.THO, panel.Gleichlauf, panel.Overlap, panel.PointerText,
                          panel.Slot);
}

void TF_Print::Select(TVectorGraph* element) {
    Selected = element;
    for (std::size_t i = 0; i < Page.size(); ++i) {
        if (Page[i].get() == element) {
            QSignalBlocker blocker(TV_Objects);
            TV_Objects->setCurrentRow(static_cast<int>(i));
        }
    }
    if (!element) {
        TV_Objects->clearSelection();
    }
    ShowPosition();
    UpdateCommands();
    Canvas->update();
}

void TF_Print::RebuildObjectList() {
    QSignalBlocker blocker(TV_Objects);
    TV_Objects->clear();
    for (const auto& element : Page) {
        QString name = element->Name;
        if (const auto* bitmap = dynamic_cast<const TBMPVectorGraph*>(element.get())) {
            name = QFileInfo(bitmap->Filename).fileName();
        }
        auto* item = new QListWidgetItem(KindIcon(element->Kind()), name, TV_Objects);
        if (element.get() == Selected) {
            TV_Objects->setCurrentItem(item);
        }
    }
    ShowPosition();
    UpdateCommands();
}

void TF_Print::UpdateCommands() {
    const bool hasElements = !Page.empty();
    M_PrintPage->setEnabled(hasElements);
    M_SaveLayout->setEnabled(hasElements);
    M_DeletePage->setEnabled(hasElements);
    M_Copy->setEnabled(Selected != nullptr);
    M_Delete->setEnabled(Selected != nullptr);
    M_Paste->setEnabled(CopyBuffer != nullptr);
}

void TF_Print::ShowPosition() {
    const bool selected = Selected != nullptr;
    E_X->setEnabled(selected);
    E_Y->setEnabled(selected);
    if (!selected) {
        E_X->setText(QStringLiteral("0"));
        E_Y->setText(QStringLiteral("0"));
        L_Size->setText(QStringLiteral("0 x 0"));
        return;
    }
    const QRect rect = Selected->PageRect(PreviewScale());
    E_X->setText(Millimetres(Selected->X));
    E_Y->setText(Millimetres(-Selected->Y));
    L_Size->setText(Millimetres(rect.width()) + QStringLiteral(" x ") + Millimetres(rect.height()));
}

void TF_Print::TakePosition() {
    if (!Selected) {
        return;
    }
    bool xRead = false;
    bool yRead = false;
    const double x = QLocale().toDouble(E_X->text(), &xRead);
    const double y = QLocale().toDouble(E_Y->text(), &yRead);
    if (xRead) {
        Selected->X = RoundToInt(x) * 10;
    }
    if (yRead) {
        Selected->Y = -RoundToInt(y) * 10;
    }
    ShowPosition();
    Canvas->update();
}

void TF_Print::CopySelected() {
    CopyBuffer = Selected ? CopyElement(*Selected) : nullptr;
    UpdateCommands();
}

void TF_Print::PasteBuffer() {
    if (!CopyBuffer) {
        return;
    }
    std::unique_ptr<TVectorGraph> pasted = PasteElement(*CopyBuffer);
    CopyBuffer.reset();
    SetSaved(false);
    AppendElement(std::move(pasted));
}

void TF_Print::DeleteSelected() {
    const auto found = std::find_if(Page.begin(), Page.end(), [this](const auto& element) {
        return element.get() == Selected;
    });
    if (found == Page.end()) {
        return;
    }
    Page.erase(found);
    Selected = Page.empty() ? nullptr : Page.front().get();
    SetSaved(false);
    RebuildObjectList();
    Canvas->update();
}

void TF_Print::MoveSelected(TOrderMove move) {
    for (std::size_t i = 0; i < Page.size(); ++i) {
        if (Page[i].get() == Selected) {
            MoveInOrder(Page, i, move);
            RebuildObjectList();
            Canvas->update();
            return;
        }
    }
}

void TF_Print::AskDeletePage() {
    if (!Page.empty() && AskYesNo(LoadText(TextDeletePage)) == TAnswer::Yes) {
        Page.clear();
        Selected = nullptr;
        SetSaved(false);
        RebuildObjectList();
        Canvas->update();
    }
}

bool TF_Print::SaveLayoutFile(const QString& fileName) {
    QString error;
    if (!SavePageLayout(fileName, Page, error)) {
        ShowMessage(fileName + QStringLiteral("\r\n") + error);
        return false;
    }
    Settings().PrintLayout = fileName;
    Settings().LayoutDir = QFileInfo(fileName).absolutePath();
    SetSaved(true);
    return true;
}

bool TF_Print::LoadLayoutFile(const QString& fileName) {
    TPrintPage loaded;
    QStringList messages;
    const TLayoutLoad result = LoadPageLayout(fileName, loaded, messages);
    for (const QString& message : messages) {
        ShowMessage(message);
    }
    if (result != TLayoutLoad::Loaded) {
        if (result == TLayoutLoad::NotLayout) {
            ShowMessage(LoadText(TextNotLayout));
        }
        ShowMessage(LoadText(TextErrorLoading));
        return false;
    }
    Page = std::move(loaded);
    for (const auto& element : Page) {
        RenderGraph(*element);
    }
    Selected = nullptr;
    RebuildObjectList();
    Canvas->update();
    return true;
}

void TF_Print::AskSaveLayout() {
    QString fileName = QFileDialog::getSaveFileName(this, QString(), Settings().LayoutDir,
                                                    FileFilter(TextLayoutFilter));
    if (fileName.isEmpty()) {
        return;
    }
    if (QFileInfo(fileName).suffix().isEmpty()) {
        fileName += QStringLiteral(".r4d");
    }
    SaveLayoutFile(fileName);
}

void TF_Print::AskLoadLayout() {
    if (!Page.empty() && AskYesNo(LoadText(TextEraseLayout) + QStringLiteral("\r\n") +
                                  LoadText(TextContinue)) != TAnswer::Yes) {
        return;
    }
    const QString fileName = QFileDialog::getOpenFileName(this, QString(), Settings().LayoutDir,
                                                          FileFilter(TextLayoutFilter));
    if (!fileName.isEmpty() && LoadLayoutFile(fileName)) {
        Settings().LayoutDir = QFileInfo(fileName).absolutePath();
    }
}

bool TF_Print::SaveVectorGraph(const QString& fileName) {
    QString error;
    if (!WritePageFile(fileName, Page, Printer->Geometry(), View(), error)) {
        ShowMessage(fileName + QStringLiteral("\r\n") + error);
        return false;
    }
    return true;
}

void TF_Print::AskSaveVectorGraph() {
    QString filter;
    QString fileName = QFileDialog::getSaveFileName(
        this, QString(), Settings().LayoutDir,
        FileFilter(TextSvgFilter) + QStringLiteral(";;") + FileFilter(TextPdfFilter), &filter);
    if (fileName.isEmpty()) {
        return;
    }
    if (QFileInfo(fileName).suffix().isEmpty()) {
        fileName +=
            filter == FileFilter(TextPdfFilter) ? QStringLiteral(".pdf") : QStringLiteral(".svg");
    }
    SaveVectorGraph(fileName);
}

void TF_Print::CopyVectorGraph() {
    const TPrinterGeometry geometry = Printer->Geometry();
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/svg+xml"), PageSvg(Page, geometry, View()));
    data->setImageData(PageImage(Page, geometry, View()));
    QApplication::clipboard()->setMimeData(data);
}

void TF_Print::PrintPage() {
    if (Page.empty()) {
        return;
    }
    if (auto* system = dynamic_cast<TSystemPagePrinter*>(Printer.get())) {
        QPrintDialog dialog(&system->Printer, this);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
    }
    const TProject* project = CurrentProject();
    const QString title =
        QStringLiteral("ROVA 4 [") + (project ? project->Name : QString()) + QLatin1Char(']');
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Printer->Print(Page, View(), title);
    QApplication::restoreOverrideCursor();
}

void TF_Print::PageSetup() {
    if (auto* system = dynamic_cast<TSystemPagePrinter*>(Printer.get())) {
        QPageSetupDialog dialog(&system->Printer, this);
        dialog.exec();
    }
    ShowTitle();
    Canvas->update();
}

namespace {

/// Lives until the process ends, as the other windows made once.
TF_Print* TheWindow = nullptr;

} // namespace

TF_Print& PrintWindow() {
    if (!TheWindow) {
        TheWindow = new TF_Print();
    }
    return *TheWindow;
}

void RefreshVisiblePrintWindow() {
    if (TheWindow && TheWindow->isVisible()) {
        TheWindow->BB_UpdateClick();
    }
}

void TogglePrintWindow() {
    if (RefuseWithoutPrinter()) {
        return;
    }
    TF_Print& window = PrintWindow();
    if (window.isVisible()) {
        window.close();
    } else {
        window.show();
    }
}
