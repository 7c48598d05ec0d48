#include "graphs/TF_TextPrintPreview.h"

#include "graphs/R4_Printer.h"
#include "graphs/R4_TextPages.h"
#include "language/R4_Text.h"
#include "shell/R4_CompanionLink.h"

#include <QFontDialog>
#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int HelpContext = 40;
constexpr int TextCaption = 8400;
constexpr int TextSetup = 8401;
constexpr int TextFont = 8402;
constexpr int TextPrint = 8403;
constexpr int TextClose = 2002;
constexpr int TextHelp = 27;
constexpr int TextZoomToFit = 31502;
constexpr int TextPrinterSetup = 31503;
constexpr int TextPrevious = 31504;
constexpr int TextNext = 31505;
constexpr int TextPreviousHint = 31506;
constexpr int TextNextHint = 31507;

/// The print job's title: the program's name and version, not a text of the language.
const char* const JobTitle = "ROVA v4.2";

} // namespace

TF_TextPrintPreview::TF_TextPrintPreview(QWidget* parent)
    : QDialog(parent), ReportFont(DefaultReportFont()), B_Setup(new QPushButton),
      B_Font(new QPushButton), B_ZoomToFit(new QPushButton), B_Print(new QPushButton),
      B_PrinterSetup(new QPushButton), B_Previous(new QPushButton), B_Next(new QPushButton),
      B_Help(new QPushButton), B_Close(new QPushButton),
      ReportPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      FitTimer(new QTimer(this)) {
    setWindowFlag(Qt::Tool);
    setSizeGripEnabled(true);
    setMinimumSize(350, 430);
    resize(600, 700);
    Preview = new QPrintPreviewWidget(ReportPrinter.get(), this);
    auto* top = new QHBoxLayout;
    for (QPushButton* button :
         {B_Setup, B_Font, B_ZoomToFit, B_Print, B_PrinterSetup, B_Previous, B_Next}) {
        top->addWidget(button);
    }
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(B_Help);
    bottom->addWidget(B_Close);
    bottom->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Preview, 1);
    layout->addLayout(bottom);

    connect(Preview, &QPrintPreviewWidget::paintRequested, this, &TF_TextPrintPreview::PaintPages);
    connect(B_Setup, &QPushButton::clicked, this, &TF_TextPrintPreview::B_SetupClick);
    connect(B_Font, &QPushButton::clicked, this, &TF_TextPrintPreview::B_FontClick);
    connect(B_ZoomToFit, &QPushButton::clicked, Preview, &QPrintPreviewWidget::fitInView);
    connect(B_Print, &QPushButton::clicked, this, &TF_TextPrintPreview::B_PrintClick);
    connect(B_PrinterSetup, &QPushButton::clicked, this, &TF_TextPrintPreview::B_PrinterSetupClick);
    connect(B_Previous, &QPushButton::clicked, this,
            [this] { Preview->setCurrentPage(CurrentPage() - 1); });
    connect(B_Next, &QPushButton::clicked, this,
            [this] { Preview->setCurrentPage(CurrentPage() + 1); });
    connect(B_Help, &QPushButton::clicked, this, [] { ShowHelp(HelpContext); });
    connect(B_Close, &QPushButton::clicked, this, &QDialog::accept);
    // The page follows the window's size while it is open.
    FitTimer->setInterval(200);
    connect(FitTimer, &QTimer::timeout, Preview, &QPrintPreviewWidget::fitInView);
}

TF_TextPrintPreview::~TF_TextPrintPreview() = default;

void TF_TextPrintPreview::ApplyTexts() {
    B_Setup->setText(LoadText(TextSetup));
    B_Setup->setToolTip(LoadText(TextSetup));
    B_Font->setText(LoadText(TextFont));
    B_Font->setToolTip(LoadText(TextFont));
    B_ZoomToFit->setText(LoadText(TextZoomToFit));
    B_Print->setText(LoadText(TextPrint));
    B_Print->setToolTip(LoadText(TextPrint));
    B_PrinterSetup->setText(LoadText(TextPrinterSetup));
    B_Previous->setText(LoadText(TextPrevious));
    B_Previous->setToolTip(LoadText(TextPreviousHint));
    B_Next->setText(LoadText(TextNext));
    B_Next->setToolTip(LoadText(TextNextHint));
    B_Help->setText(LoadText(TextHelp));
    B_Close->setText(LoadText(TextClose));
    ShowPrinterCaption();
}

void TF_TextPrintPreview::ShowPrinterCaption() {
    const QString printer = NoPrinter() ? QString() : ReportPrinter->printerName();
    setWindowTitle(printer.isEmpty() ? LoadText(TextCaption) : printer);
}

void TF_TextPrintPreview::Prepare() {
    PrintedAt = QDateTime::currentDateTime();
    Preview->updatePreview();
}

int TF_TextPrintPreview::PageCount() const {
    return Preview->pageCount();
}

int TF_TextPrintPreview::CurrentPage() const {
    return Preview->currentPage();
}

void TF_TextPrintPreview::TakeOrientation(const QPrinter& printer) {
    ReportPrinter->setPageOrientation(printer.pageLayout().orientation());
    Prepare();
}

void TF_TextPrintPreview::PaintPages(QPrinter* printer) {
    QPainter painter(printer);
    PaintTextPages(painter, *printer, Lines, ReportFont, PrintedAt);
}

void TF_TextPrintPreview::showEvent(QShowEvent* event) {
    ApplyTexts();
    Prepare();
    Preview->fitInView();
    FitTimer->start();
    QDialog::showEvent(event);
}

void TF_TextPrintPreview::hideEvent(QHideEvent* event) {
    FitTimer->stop();
    QDialog::hideEvent(event);
}

void TF_TextPrintPreview::B_SetupClick() {
    QPageSetupDialog dialog(ReportPrinter.get(), this);
    dialog.exec();
    Prepare();
    ShowPrinterCaption();
}

void TF_TextPrintPreview::B_FontClick() {
    bool chosen = false;
    const QFont font = QFontDialog::getFont(&chosen, ReportFont, this);
    if (chosen) {
        ReportFont = font;
        Prepare();
    }
}

void TF_TextPrintPreview::B_PrintClick() {
    if (NoPrinter()) {
        return;
    }
    QPrintDialog dialog(ReportPrinter.get(), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    ReportPrinter->setDocName(QString::fromLatin1(JobTitle));
    Preview->print();
}

void TF_TextPrintPreview::B_PrinterSetupClick() {
    QPrinter systemPrinter;
    systemPrinter.setPageOrientation(ReportPrinter->pageLayout().orientation());
    QPageSetupDialog dialog(&systemPrinter, this);
    if (dialog.exec() == QDialog::Accepted) {
        TakeOrientation(systemPrinter);
    }
}

TF_TextPrintPreview& TextPrintPreview() {
    // Lives until the process ends, as the other windows made once.
    static TF_TextPrintPreview* window = new TF_TextPrintPreview();
    return *window;
}

void ShowTextPrintPreview(const QStringList& lines) {
    if (RefuseWithoutPrinter()) {
        return;
    }
    TF_TextPrintPreview& preview = TextPrintPreview();
    preview.Lines = lines;
    preview.exec();
}
