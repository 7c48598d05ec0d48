#pragma once

#include <QDateTime>
#include <QDialog>
#include <QFont>
#include <QStringList>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class QTimer;

/// The text print preview: a list of text lines in a fixed-pitch font, page after page with a
/// footer on every page, shown before printing. Created once; a caller sets the lines and
/// shows it modally (ShowTextPrintPreview).
class TF_TextPrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit TF_TextPrintPreview(QWidget* parent = nullptr);
    ~TF_TextPrintPreview() override;

    /// The text to print; callers replace it before showing the window.
    QStringList Lines;
    /// The font of the text (the footer keeps its own).
    QFont ReportFont;

    /// Lays the pages out again after a change of the lines, the font or the printer.
    void Prepare();
    /// The number of pages of the last preparation.
    int PageCount() const;
    int CurrentPage() const;
    QPrinter& Printer() { return *ReportPrinter; }
    /// What "Printer setup" does after its dialog's OK: the report takes the printer's
    /// orientation.
    void TakeOrientation(const QPrinter& printer);

    QPushButton* B_Setup;
    QPushButton* B_Font;
    QPushButton* B_ZoomToFit;
    QPushButton* B_Print;
    QPushButton* B_PrinterSetup;
    QPushButton* B_Previous;
    QPushButton* B_Next;
    QPrintPreviewWidget* Preview;
    QPushButton* B_Help;
    QPushButton* B_Close;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ApplyTexts();
    void ShowPrinterCaption();
    void PaintPages(QPrinter* printer);
    void B_SetupClick();
    void B_FontClick();
    void B_PrintClick();
    void B_PrinterSetupClick();

    std::unique_ptr<QPrinter> ReportPrinter;
    QTimer* FitTimer;
    QDateTime PrintedAt;
};

/// The program's one text print preview (made at its first use).
TF_TextPrintPreview& TextPrintPreview();
/// Hands the lines to the text print preview and shows it modally. Without a printer it shows
/// the program's no-printer message instead.
void ShowTextPrintPreview(const QStringList& lines);
