// The print window: adding, selecting and moving elements with the mouse, printing, and the
// page layout kept from one showing to the next.
#include "graphs/TF_Print.h"
#include "graphs/GraphFixtures.h"
#include "graphs/R4_PageLayout.h"
#include "graphs/TF_PrintEditors.h"
#include "platform/R4_Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <functional>

namespace {

TPrinterGeometry A4Landscape() {
    TPrinterGeometry printer;
    printer.PhysicalWidth = 297;
    printer.PhysicalHeight = 210;
    printer.OffsetX = 5;
    printer.OffsetY = 5;
    printer.HorzSize = 287;
    printer.VertSize = 200;
    printer.Resolution = 600;
    printer.Name = QStringLiteral("Test printer");
    return printer;
}

void Mouse(QWidget* canvas, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, modifiers);
    QCoreApplication::sendEvent(canvas, &event);
}

class PrintWindowTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        project->Name = QStringLiteral("Kirche");
        std::vector<double> values;
        for (int i = 0; i < 80; ++i) {
            values.push_back(90 + (i * 41) % 70);
        }
        AddRecord(*project, project->Groups.front().get(), QStringLiteral("K1"), 1500, values);
        SetDialogService(&dialogs);
        Settings().PrintLayout.clear();
        window.Printer = std::make_unique<TFixedPagePrinter>(
            A4Landscape(), folder.filePath(QStringLiteral("printed.pdf")));
        window.resize(900, 600);
    }
    void TearDown() override {
        window.Saved = true;
        window.close();
        SetDialogService(nullptr);
        GraphTest::TearDown();
    }

    void AddTestElement() {
        window.AddYTGraphElement(100, -100, QStringLiteral("Test"), 1500, 200, 5, 400, true, true,
                                 true, false, true, true, true);
    }
    QWidget* Canvas() { return window.findChild<QWidget*>(QStringLiteral("PB_Preview")); }
    /// The preview point of a page point.
    QPoint PreviewPoint(QPoint page) {
        const TPreviewGeometry geometry = PreviewGeometry(Canvas()->size(), A4Landscape());
        return geometry.Printable.topLeft() + QPoint(static_cast<int>(page.x() / geometry.Scale),
                                                     static_cast<int>(page.y() / geometry.Scale));
    }

    QTemporaryDir folder;
    TScriptedDialogs dialogs;
    TF_Print window;
};

} // namespace

TEST_F(PrintWindowTest, AddedElementIsSelectedAndMovedWithTheMouse) {
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Print on Test printer"));
    EXPECT_EQ(window.L_Saved->text(), QStringLiteral("Saved"));
    EXPECT_FALSE(window.M_PrintPage->isEnabled());
    AddTestElement();
    ASSERT_EQ(window.Page.size(), 1u);
    EXPECT_EQ(window.Selected, window.Page.front().get());
    EXPECT_EQ(window.L_Saved->text(), QStringLiteral("Unsaved"));
    ASSERT_EQ(window.TV_Objects->count(), 1);
    EXPECT_EQ(window.TV_Objects->item(0)->text(), QStringLiteral("Test"));
    EXPECT_FALSE(window.TV_Objects->item(0)->icon().isNull()); // the kind's picture
    EXPECT_EQ(window.E_X->text(), QLocale().toString(10.0, 'f', 1));
    EXPECT_EQ(window.E_Y->text(), QLocale().toString(10.0, 'f', 1));
    EXPECT_TRUE(window.M_PrintPage->isEnabled());

    // Press on the element, drag 50 pixels right with Shift: a fifth of the way.
    const double s = window.PreviewScale();
    const QPoint start = PreviewPoint({300, 200});
    Mouse(Canvas(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(window.Selected, window.Page.front().get());
    Mouse(Canvas(), QEvent::MouseMove, start + QPoint(50, 0), Qt::NoButton, Qt::LeftButton,
          Qt::ShiftModifier);
    EXPECT_EQ(window.Page.front()->X, 100 + static_cast<int>(std::nearbyint(50 * s / 5)));
    Mouse(Canvas(), QEvent::MouseMove, start + QPoint(50, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(window.Page.front()->Y, -100 - static_cast<int>(std::nearbyint(20 * s)));
    Mouse(Canvas(), QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);

    // The position fields set whole millimetres.
    window.E_X->setText(QStringLiteral("25"));
    window.E_Y->setText(QStringLiteral("30"));
    emit window.E_X->editingFinished();
    EXPECT_EQ(window.Page.front()->X, 250);
    EXPECT_EQ(window.Page.front()->Y, -300);

    // A press beside every element clears the selection.
    Mouse(Canvas(), QEvent::MouseButtonPress, PreviewPoint({2800, 1900}), Qt::LeftButton,
          Qt::LeftButton);
    EXPECT_EQ(window.Selected, nullptr);
    EXPECT_FALSE(window.E_X->isEnabled());
}

TEST_F(PrintWindowTest, PrintsCopiesAndPastes) {
    window.show();
    AddTestElement();
    window.CopySelected();
    ASSERT_TRUE(window.M_Paste->isEnabled());
    window.PasteBuffer();
    ASSERT_EQ(window.Page.size(), 2u);
    EXPECT_EQ(window.Page[1]->StartYear, 1700);
    EXPECT_EQ(window.Page[1]->Name, QStringLiteral("Copy of Test"));
    EXPECT_FALSE(window.M_Paste->isEnabled());

    window.PrintPage();
    auto& printer = static_cast<TFixedPagePrinter&>(*window.Printer);
    EXPECT_EQ(printer.LastTitle, QStringLiteral("ROVA 4 [Kirche]"));
    EXPECT_GT(QFile(printer.PdfFile).size(), 1000);

    window.DeleteSelected();
    ASSERT_EQ(window.Page.size(), 1u);
    EXPECT_EQ(window.Selected, window.Page.front().get());
}

TEST_F(PrintWindowTest, EveryShowingStartsFromTheLastSavedLayout) {
    window.show();
    AddTestElement();
    const QString file = folder.filePath(QStringLiteral("report.r4d"));
    ASSERT_TRUE(window.SaveLayoutFile(file));
    EXPECT_EQ(window.L_Saved->text(), QStringLiteral("Saved"));
    EXPECT_EQ(Settings().PrintLayout, file);
    AddTestElement();
    // Closing an unsaved page asks; No keeps the window open.
    dialogs.Answers = {TAnswer::No};
    window.close();
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(dialogs.Log.size(), 1);
    EXPECT_TRUE(dialogs.Log.front().startsWith(
        QStringLiteral("The current page layout was not saved yet.\r\nClose window anyway?")));
    dialogs.Answers = {TAnswer::Yes};
    window.close();
    EXPECT_FALSE(window.isVisible());

    window.show();
    ASSERT_EQ(window.Page.size(), 1u);
    EXPECT_EQ(window.Page.front()->Name, QStringLiteral("Test"));
    EXPECT_GT(window.Page.front()->Width, 1000); // rendered again after loading
    EXPECT_EQ(window.Selected, nullptr);

    // A file that is no layout leaves the page as it was.
    const QString other = folder.filePath(QStringLiteral("other.r4d"));
    QFile notLayout(other);
    ASSERT_TRUE(notLayout.open(QIODevice::WriteOnly));
    notLayout.write("<?xml version=\"1.0\"?><PROJECT/>");
    notLayout.close();
    dialogs.Log.clear();
    EXPECT_FALSE(window.LoadLayoutFile(other));
    EXPECT_EQ(window.Page.size(), 1u);
    EXPECT_EQ(dialogs.Log, QStringList({QStringLiteral("Not a ROVA4 Page layout file!"),
                                        QStringLiteral("Error loading layout file!")}));
}

namespace {

/// Runs action on the modal editor the window opens next, once it is shown.
template <typename Editor> void OnNextEditor(std::function<void(Editor&)> action) {
    QTimer::singleShot(0, [action] {
        if (auto* editor = qobject_cast<Editor*>(QApplication::activeModalWidget())) {
            action(*editor);
        }
    });
}

QSpinBox* NumberBox(TF_GraphElementEditor& editor, int TVectorGraph::*field) {
    for (const auto& number : editor.Numbers) {
        if (number.Field == field) {
            return number.Box;
        }
    }
    return nullptr;
}

} // namespace

TEST_F(PrintWindowTest, GraphEditorAppliesEachChangeAndOkKeepsTheNewElement) {
    window.show();
    std::size_t pageSizeWhileOpen = 0;
    OnNextEditor<TF_GraphElementEditor>([&](TF_GraphElementEditor& editor) {
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Stacked Graph"));
        NumberBox(editor, &TVectorGraph::Years)->setValue(100);
        NumberBox(editor, &TVectorGraph::OrdMax)->setValue(30); // millimetres, stored x 10
        pageSizeWhileOpen = window.Page.size();
        editor.B_Ok->click();
    });
    window.AddElement(TElementKind::Ext);
    EXPECT_EQ(pageSizeWhileOpen, 0u); // appended only after "&Ok"
    ASSERT_EQ(window.Page.size(), 1u);
    const TVectorGraph& element = *window.Page.front();
    EXPECT_EQ(element.Name, QStringLiteral("Stacked Graph"));
    EXPECT_EQ(element.Years, 100);
    EXPECT_EQ(element.OrdMax, 300);
    EXPECT_EQ(element.Height, 300);
    EXPECT_EQ(window.Selected, window.Page.front().get());
    EXPECT_EQ(window.L_Saved->text(), QStringLiteral("Unsaved"));

    // The close box discards a new element; the page is still marked unsaved.
    window.SaveLayoutFile(folder.filePath(QStringLiteral("one.r4d")));
    OnNextEditor<TF_GraphElementEditor>([](TF_GraphElementEditor& editor) { editor.reject(); });
    window.AddElement(TElementKind::Skel);
    EXPECT_EQ(window.Page.size(), 1u);
    EXPECT_EQ(window.L_Saved->text(), QStringLiteral("Unsaved"));
}

TEST_F(PrintWindowTest, TextEditorTakesTheStatisticsOnDemand) {
    window.show();
    OnNextEditor<TF_TextElementEditor>([](TF_TextElementEditor& editor) {
        EXPECT_FALSE(editor.B_Ok->isEnabled()); // no text yet
        editor.SB_Statistic->click();
        EXPECT_TRUE(editor.M_Text->isReadOnly());
        const QStringList lines = editor.M_Text->toPlainText().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("TBP ")));
        EXPECT_TRUE(lines[0].contains(QStringLiteral("  THO ")));
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Overlap ")));
        EXPECT_TRUE(lines[1].contains(QStringLiteral("  DI ")));
        editor.B_Ok->click();
    });
    window.AddElement(TElementKind::Text);
    ASSERT_EQ(window.Page.size(), 1u);
    const auto& text = dynamic_cast<const TTextGraph&>(*window.Page.front());
    EXPECT_TRUE(text.Statistic);
    EXPECT_EQ(text.Lines.size(), 2);
    EXPECT_EQ(text.FontName, QStringLiteral("Arial"));
}

TEST_F(PrintWindowTest, CopiedPageIsSvgAndPngOnTheClipboard) {
    window.show();
    AddTestElement();
    window.CopyVectorGraph();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->data(QStringLiteral("image/svg+xml")).startsWith("<?xml"));
    const QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(image.size(), QSize(2870, 2000));
}
