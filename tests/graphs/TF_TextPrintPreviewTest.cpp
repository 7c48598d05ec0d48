// The text print preview and the windows that print through it.
#include "graphs/TF_TextPrintPreview.h"
#include "analysis/TF_FHSync.h"
#include "formats/TF_ExportFH.h"
#include "formats/TF_Info.h"
#include "graphs/GraphFixtures.h"
#include "graphs/R4_Printer.h"
#include "platform/R4_Dialogs.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

namespace {

QStringList NumberedLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) {
        lines.append(QStringLiteral("Line %1").arg(i));
    }
    return lines;
}

class TextPrintPreviewTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        AddRecord(*project, project->Groups.front().get(), QStringLiteral("K1"), 1500,
                  {120, 95, 130, 88});
        SetDialogService(&dialogs);
        NoPrinter() = false;
    }
    void TearDown() override {
        NoPrinter() = false;
        SetDialogService(nullptr);
        GraphTest::TearDown();
    }
    /// Clicks the button; while the preview is open, notes its lines and pages and closes it.
    void ClickAndCatchPreview(QPushButton* button) {
        QTimer::singleShot(0, [this] {
            TF_TextPrintPreview& preview = TextPrintPreview();
            if (preview.isVisible()) {
                shownLines = preview.Lines;
                shownPages = preview.PageCount();
                preview.B_Close->click();
            }
        });
        button->click();
        // Without a preview shown the catcher is still queued: let it run now.
        QCoreApplication::processEvents();
    }

    TScriptedDialogs dialogs;
    QStringList shownLines;
    int shownPages = 0;
};

} // namespace

TEST_F(TextPrintPreviewTest, PreviewPaginatesAndFollowsFontAndOrientation) {
    TF_TextPrintPreview preview;
    preview.Lines = NumberedLines(200);
    preview.show();
    const int portrait = preview.PageCount();
    EXPECT_GT(portrait, 1);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Print preview")); // no named printer here

    preview.B_Next->click();
    EXPECT_EQ(preview.CurrentPage(), 2);
    preview.B_Previous->click();
    EXPECT_EQ(preview.CurrentPage(), 1);

    QPrinter landscapePrinter;
    landscapePrinter.setPageOrientation(QPageLayout::Landscape);
    preview.TakeOrientation(landscapePrinter);
    EXPECT_EQ(preview.Preview->orientation(), QPageLayout::Landscape);
    const int landscape = preview.PageCount();
    EXPECT_GT(landscape, portrait);

    preview.ReportFont.setPointSizeF(preview.ReportFont.pointSizeF() / 2);
    preview.Prepare();
    EXPECT_LT(preview.PageCount(), landscape);
}

TEST_F(TextPrintPreviewTest, RecordInformationPrintsItsPane) {
    TF_Info info;
    TRecord* record = project->Records.front().get();
    info.FillRecord(record);
    ClickAndCatchPreview(info.B_Print);
    EXPECT_EQ(shownLines, info.M_Text->toPlainText().split(QLatin1Char('\n')));
    EXPECT_GE(shownPages, 1);

    NoPrinter() = true;
    shownLines.clear();
    ClickAndCatchPreview(info.B_Print);
    EXPECT_TRUE(shownLines.isEmpty());
    ASSERT_EQ(dialogs.Log.size(), 1);
    EXPECT_EQ(dialogs.Log.front(),
              QStringLiteral("There is no printer installed on this system.\r\nTherefore the "
                             "printing subsystem is not accessible!"));
}

TEST_F(TextPrintPreviewTest, ExportPreviewPrintsItsLinesAndIsOffWithoutPrinter) {
    TF_ExportFH exportDialog;
    exportDialog.show();
    ASSERT_FALSE(exportDialog.M_Preview->toPlainText().isEmpty());
    ASSERT_TRUE(exportDialog.B_Print->isEnabled());
    ClickAndCatchPreview(exportDialog.B_Print);
    EXPECT_EQ(shownLines, exportDialog.M_Preview->toPlainText().split(QLatin1Char('\n')));
    exportDialog.hide();

    NoPrinter() = true;
    exportDialog.show();
    EXPECT_FALSE(exportDialog.B_Print->isEnabled());
}
