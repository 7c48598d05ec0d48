#pragma once
// Measurement files of the image measuring program: points clicked along paths across the
// rings of a scanned sample, in image pixels. Three kinds: the binary "lmx" file (one series),
// and the XML "lmxx" and "lmx4" files (one series per path). Widths are the distances between
// consecutive points, converted by the image resolution.

#include "formats/R4_Files.h"

#include <QByteArray>
#include <QString>
#include <vector>

class TRecord;

/// Codes of the LMX readers beyond 0 (read).
enum TLMXCode {
    LMXFileMissing = 1,  ///< the file does not exist, is not a regular file or cannot be read
    LMXTruncated = 2,    ///< a binary file that ends inside a point
    LMXNoResolution = 3, ///< no positive resolution to convert pixels with
    LMXBadXml = 4,       ///< an XML file that is not well-formed (or declares a DTD)
    LMXBadWidth = 5,     ///< a width outside the range a record can hold
    LMXNoSuchPath = 6,   ///< a path number outside the file's paths
};

/// The three kinds, by extension.
enum class TLMXKind { None, Binary, Extended, Project };

/// The kind of a file by its extension (letter case not counted).
TLMXKind LMXKindOf(const QString& fileName);

/// The point kinds of all three files.
enum TLMXPointKind : quint8 { LMXIndexPoint = 0, LMXMeasurementPoint = 1 };

/// One point of a binary file, in file order.
struct TMeasurementData {
    qint32 X = 0; ///< pixels
    qint32 Y = 0;
    qint32 Path = 0; ///< from 1
    double XMm = 0;  ///< 1/100 mm as stored in the file (not used for widths)
    double YMm = 0;
    QString Text;
    quint8 Kind = LMXMeasurementPoint;
};

/// A path of an XML file.
struct TLMXXPath {
    QString Name;
    QString GUID;
};

/// A point of an XML file.
struct TLMXXYear {
    qint32 X = 0; ///< pixels
    qint32 Y = 0;
    int Path = 0; ///< index into the file's paths
    QString Info;
    quint8 Kind = LMXMeasurementPoint;
};

/// What a file holds, as read.
struct TLMXFile {
    TLMXKind Kind = TLMXKind::None;
    QString ImageFileName;
    /// The resolution the file states in dots per inch; 0 when it states none (XML files
    /// without the attribute state 1200).
    int Dpi = 0;
    std::vector<TMeasurementData> Points; ///< binary files
    std::vector<TLMXXPath> Paths;         ///< XML files
    std::vector<TLMXXYear> Years;         ///< XML files, in file order

    int CountPoints(quint8 kind) const;
};

/// The largest binary file read (a quarter of a million points).
inline constexpr qint64 MaxLMXFileSize = 64LL * 1024 * 1024;

/// Reads a binary file: records of 296 bytes; the image file name from the record at
/// (-9, -9), the resolution from the one at (-10, -10), (-11, -11) ignored, every other
/// record a point. A file whose size is not a whole number of records ends inside a point:
/// the result is LMXTruncated and file holds no points.
TReadResult ReadLMX3File(const QString& fileName, TLMXFile& file);
TReadResult ReadLMX3Bytes(const QByteArray& bytes, const QString& fileName, TLMXFile& file);

/// Reads an "lmxx" file (element names exact) or an "lmx4" file (element names in any case).
/// An empty-element tag counts as its long form. Points before the first path belong to no
/// path. On LMXBadXml, file holds what was read before the fault.
TReadResult ReadLMXXFile(const QString& fileName, TLMXFile& file);
TReadResult ReadLMX4File(const QString& fileName, TLMXFile& file);
TReadResult ReadLMXXBytes(const QByteArray& bytes, const QString& fileName, TLMXFile& file);
TReadResult ReadLMX4Bytes(const QByteArray& bytes, const QString& fileName, TLMXFile& file);

/// Reads a file of any of the three kinds, by its extension.
TReadResult ReadLMXFile(const QString& fileName, TLMXFile& file);

/// 1/100 mm per pixel at a resolution in dots per inch.
double PixelSize(double dpi);

/// The widths of a binary file into the record (its rings cleared first): paths 1 to the
/// number of index points + 3 in turn, within a path the points in file order; a measurement
/// point that is not the first of the file gives the width from the point before it in the
/// file. The pixel size and the widths are single-precision numbers; roundWidths rounds them
/// to whole 1/100 mm (halves to even). Points on other paths are left out and named in the
/// result's warnings. LMXNoResolution when dpi is not positive, LMXBadWidth when a width
/// cannot be held (the record then has no rings).
TReadResult LMX3ToRecord(const TLMXFile& file, double dpi, bool roundWidths, TRecord& record);

/// The widths of one path of an XML file into the record (rings cleared first): each
/// measurement point after the first point of the path gives the width from the point before
/// it. Codes as LMX3ToRecord, and LMXNoSuchPath.
TReadResult PathToRecord(const TLMXFile& file, int path, double dpi, bool roundWidths,
                         TRecord& record);

/// The resolution an import uses: the one given when override is set or the file states
/// none, else the file's.
int LMXResolution(const TLMXFile& file, bool override, int given);

/// The file's name without folder and extension: the keycode of its record or the start of
/// its paths' keycodes.
QString LMXBaseName(const QString& fileName);

/// The records an import makes of a file, as read: one for a binary file (keycode the file's
/// base name, header lines "DAQ=LMX3", "ImageFile=" + file name, "LMXX_Path=0"), one per path
/// of an XML file (keycode base name + "_" + path name; "DAQ=LMX4", "ImageFile=", "GUID=" and
/// "LMX4_Path=" for lmx4; "DAQ=LMX3" and "ImageFile=" for lmxx). A path whose widths cannot be
/// made is left out and named in the result.
TReadResult LMXRecords(const QString& fileName, const TLMXFile& file, double dpi, bool roundWidths,
                       TRecordList& records);

/// The value of the record's "ImageFile" header line as written (its letter case kept: the
/// file system tells names apart by it); empty without the line.
QString LMXImageFile(const TRecord& record);

/// Reads the file named by the record's "ImageFile" header line again and replaces the
/// record's rings with its widths: the whole file for a binary file, the path of the record's
/// GUID (else of its "LMX4_Path" name, else the one its keycode ends with) for an XML file.
/// The file's resolution is used, fallbackDpi where it states none. The record is unchanged
/// when the line is missing, the file is not a regular file or cannot be read.
TReadResult ReloadLMXRecord(TRecord& record, int fallbackDpi, bool roundWidths);
