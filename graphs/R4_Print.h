#pragma once
// The print page: snapshots of the graphs, text fields and pictures placed freely on one
// printed page. Positions and sizes are in page units of 0.1 mm from the top-left corner of the
// printer's printable area, x to the right and y upwards (so a position on the page has y <= 0).
// Painters given to the drawing functions map one page unit to one unit with y downwards: an
// element is drawn at (X, -Y).

#include "model/R4_ProgramSetting.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPainter;
class QSvgRenderer;
class TProject;
class TVectorGraph;
struct TSettings;

/// The kinds of element; the number is the kind's image in the object list.
enum class TElementKind { YT = 0, Bar = 1, Ext = 2, Skel = 3, Bel = 4, Text = 5, Bitmap = 6 };

/// How a page is drawn: the preview scale s (page units per preview pixel, which converts an
/// element's enlargement into page units), black-and-white, and the element marked as selected.
struct TPageView {
    double Scale = 1.0;
    bool BlackWhite = false;
    const TVectorGraph* Selected = nullptr;
};

/// One element of a page. Fields as the layout file stores them.
class TVectorGraph {
public:
    virtual ~TVectorGraph();
    virtual TElementKind Kind() const = 0;
    /// A new element of the same kind with every field and the picture copied.
    virtual std::unique_ptr<TVectorGraph> Clone() const = 0;
    /// Draws the element on a page painter. A text element measures itself here (Width, Height).
    virtual void Draw(QPainter& painter, const TPageView& view) = 0;
    bool IsGraph() const { return Kind() < TElementKind::Text; }

    /// The rectangle the element covers, in page units with y downwards: left X, top -Y, and the
    /// natural width enlarged by ZoomWidth preview pixels, the height keeping the aspect.
    QRect PageRect(double scale) const;

    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    int ZoomWidth = 0;
    QString Name;
    QString FontName;
    int FontSize = 0;
    bool Italic = false;
    bool Bold = false;
    TColor FontColor = 0;
    int StartYear = 0;
    int Years = 0;
    int PPY = 0;
    int OrdMax = 0;
    bool Logarithmic = false;
    bool Keycodes = false;
    bool GlAreas = false;
    bool Points = false;
    bool Grid = false;
    bool Infos = false;
    bool Dates = false;
    int Spacing = 0;
    int BarWidth = 0;
};

/// The five graph kinds: a vector picture drawn by a graph renderer and stretched into the
/// element's rectangle.
class TPictureGraph : public TVectorGraph {
public:
    void Draw(QPainter& painter, const TPageView& view) override;
    /// The picture as SVG (also what a copy of a single graph would hold); empty before the
    /// first rendering.
    QByteArray Picture;
    std::shared_ptr<QSvgRenderer> PictureRenderer;
};

template <TElementKind K> class TPictureGraphOf : public TPictureGraph {
public:
    TElementKind Kind() const override { return K; }
    std::unique_ptr<TVectorGraph> Clone() const override {
        return std::make_unique<TPictureGraphOf>(*this);
    }
};
using TYTVectorGraph = TPictureGraphOf<TElementKind::YT>;
using TBarVectorGraph = TPictureGraphOf<TElementKind::Bar>;
using TExtYTVectorGraph = TPictureGraphOf<TElementKind::Ext>;
using TSkelVectorGraph = TPictureGraphOf<TElementKind::Skel>;
using TBelVectorGraph = TPictureGraphOf<TElementKind::Bel>;

/// Lines of text in the element's font; FontSize is the font's height in page units (positive:
/// the cell height, negative: the character height).
class TTextGraph : public TVectorGraph {
public:
    TTextGraph();
    TElementKind Kind() const override { return TElementKind::Text; }
    std::unique_ptr<TVectorGraph> Clone() const override {
        return std::make_unique<TTextGraph>(*this);
    }
    void Draw(QPainter& painter, const TPageView& view) override;
    QStringList Lines;
    bool Statistic = false;
};

/// A picture from a Windows bitmap or JPEG file.
class TBMPVectorGraph : public TVectorGraph {
public:
    TElementKind Kind() const override { return TElementKind::Bitmap; }
    std::unique_ptr<TVectorGraph> Clone() const override {
        return std::make_unique<TBMPVectorGraph>(*this);
    }
    void Draw(QPainter& painter, const TPageView& view) override;
    QImage Bitmap;
    QString Filename;
    int FileType = 0; ///< 1 Windows bitmap, 2 (or anything else) JPEG
};

/// A new element of a kind with every field 0 / false / empty (a text element with its font).
std::unique_ptr<TVectorGraph> NewElement(TElementKind kind);

/// The page: its elements in drawing order (later ones lie on top).
using TPrintPage = std::vector<std::unique_ptr<TVectorGraph>>;

/// Draws every element in page order (no grid).
void DrawPage(QPainter& painter, TPrintPage& page, const TPageView& view);
/// The silver centimetre grid of the preview over a printable area of the size in mm.
void DrawCentimetreGrid(QPainter& painter, QSize printableMm);

/// The font of a text element at its height in page units.
QFont TextElementFont(const TVectorGraph& element);

/// Renders a graph element from the project as its source graph window would draw it, with the
/// element's years, resolution, options and font; sets Width and Height from the picture.
/// Colours follow the settings' colour flag unless blackWhite. Other kinds are left alone.
void RenderElement(TVectorGraph& element, const TProject& project, const TSettings& settings,
                   bool blackWhite);

/// The size in page units of a picture of these pixels: a tenth of them; while wider than 2000
/// a tenth again; then doubled while narrower than 500 (a picture of fewer than ten pixels
/// counts as one unit, so the doubling ends).
QSize BitmapElementSize(QSize pixels);

/// Why a picture element's file could not be loaded.
enum class TBitmapLoad { Loaded, NotFound, Unreadable };
/// Loads the picture of Filename (FileType 1 a Windows bitmap, else JPEG) and sizes the element.
/// A path that is not a regular file is not opened (NotFound).
TBitmapLoad LoadElementBitmap(TBMPVectorGraph& element);

/// The element whose rectangle holds the page point, the last one in page order winning
/// (text elements by their last measured size); null when none does.
TVectorGraph* ElementAt(const TPrintPage& page, QPoint pagePoint, double scale);

/// Moving with the mouse: the preview pixels dx, dy move X by round(dx * s / f) and Y by
/// round(-dy * s / f) with f = 5 while fine (Shift) is held, else 1.
void MoveElement(TVectorGraph& element, QPoint delta, double scale, bool fine);
/// Enlarging with the mouse (Alt): ZoomWidth grows by round(dx / f).
void EnlargeElement(TVectorGraph& element, int dx, bool fine);

/// The object list's order commands; each exchanges the element at index with another one.
enum class TOrderMove { ToTop, OneUp, OneDown, ToBottom };
/// Returns the selected element's new index (unchanged when the move is not possible).
std::size_t MoveInOrder(TPrintPage& page, std::size_t index, TOrderMove move);

/// Copy: a new element of a graph's kind 1 cm right of and below it, named "Copy of " + name;
/// null for text and picture elements.
std::unique_ptr<TVectorGraph> CopyElement(const TVectorGraph& element);
/// Paste: another element from the copy buffer, again 1 cm further, continuing the time axis
/// after the buffer's years.
std::unique_ptr<TVectorGraph> PasteElement(const TVectorGraph& buffer);

/// The two lines of a text element's statistics from the values as the main window shows them.
QStringList StatisticLines(const QString& tbp, const QString& tho, const QString& gl,
                           const QString& overlap, const QString& glsig, const QString& di);
