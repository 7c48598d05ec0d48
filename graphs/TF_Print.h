#pragma once

#include "graphs/R4_PageGeometry.h"
#include "graphs/R4_Print.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class TPrintCanvas;

/// The print window: composes one printed page from graph snapshots, text fields and pictures,
/// shows it as a scaled preview where elements are selected, moved and enlarged, prints it,
/// copies or saves it as a vector picture, and saves and loads its arrangement as a page layout
/// file. Made once; the main window's Print command shows and hides it.
class TF_Print : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_Print(QWidget* parent = nullptr);
    ~TF_Print() override;

    /// The page's elements in drawing order; the window owns them.
    TPrintPage Page;
    /// The selected element of the page, or null.
    TVectorGraph* Selected = nullptr;
    /// The copy buffer: none or one element.
    std::unique_ptr<TVectorGraph> CopyBuffer;
    bool Saved = true;
    /// Where the page is printed: the system's printer unless a test puts another in place.
    std::unique_ptr<TPagePrinter> Printer;

    /// Re-renders every graph element from the current project and settings and repaints.
    void BB_UpdateClick();
    /// Adds a YT element with these values and the YT graph's font, selected, page unsaved.
    void AddYTGraphElement(int x, int y, const QString& name, int startYear, int years, int ppy,
                           int ordMax, bool logarithmic, bool grid, bool points, bool glAreas,
                           bool keycodes, bool dates, bool infos);
    /// The Add menu: a new element of the kind with its editor (a bitmap with its file dialog).
    void AddElement(TElementKind kind);
    /// Appends a finished element: rendered, selected, the object list rebuilt.
    void AppendElement(std::unique_ptr<TVectorGraph> element);
    /// Opens the element's editor; afterwards it is rendered again. Returns whether it was
    /// confirmed.
    bool EditElement(TVectorGraph& element);

    bool SaveLayoutFile(const QString& fileName);
    /// Loads a layout file, showing its messages; false (page kept) when it is no layout.
    bool LoadLayoutFile(const QString& fileName);

    void CopySelected();
    void PasteBuffer();
    void DeleteSelected();
    void MoveSelected(TOrderMove move);
    void Select(TVectorGraph* element);
    /// The preview's scale s (page units per preview pixel) at its current size.
    double PreviewScale() const;
    /// The page as it would print (no grid, no selection) into a PDF, SVG or PNG file.
    bool SaveVectorGraph(const QString& fileName);
    void CopyVectorGraph();
    void PrintPage();
    TPageView View() const;

    bool BlackWhite = false;
    bool Grid = false;

    TPrintCanvas* Canvas;
    QListWidget* TV_Objects;
    QLineEdit* E_X;
    QLineEdit* E_Y;
    QLabel* L_Size;
    QLabel* L_Layout;
    QLabel* L_Saved;
    QAction* M_PrintPage;
    QAction* M_SaveLayout;
    QAction* M_DeletePage;
    QAction* M_Copy;
    QAction* M_Paste;
    QAction* M_Delete;
    QAction* M_Grid;
    QAction* M_BlackWhite;
    QMenu* PM_Objects;
    QMenu* PM_Element;
    QMenu* PM_Page;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class TPrintCanvas;
    void CreateMenus();
    void ShowTitle();
    void RenderGraph(TVectorGraph& element);
    void RebuildObjectList();
    void UpdateCommands();
    void ShowPosition();
    void TakePosition();
    void SetSaved(bool saved);
    void AskDeletePage();
    void AskLoadLayout();
    void AskSaveLayout();
    void AskSaveVectorGraph();
    void PageSetup();
    QStringList CurrentStatisticLines() const;
    std::unique_ptr<TVectorGraph> NewGraphElement(TElementKind kind) const;
};

/// The program's print window (made at its first use).
TF_Print& PrintWindow();
/// Renders the page's graphs again when the print window is open (the graphs were redrawn).
void RefreshVisiblePrintWindow();
/// The main window's Print command: without a printer the no-printer message, else shows or
/// hides the print window.
void TogglePrintWindow();
