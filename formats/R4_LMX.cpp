// Measurement files of the image measuring program: the binary file of fixed-size records and
// the two XML files with one series per path.
#include "formats/R4_LMX.h"
#include "formats/R4_TextFile.h"
#include "model/R4_Objects.h"
#include "model/R4_Xml.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

// Byte offsets within one record of RecordSize bytes: the length-prefixed text from byte 0, the
// kind byte, two doubles, then three 32-bit integers ending at byte 292.
constexpr int RecordSize = 296;
constexpr int KindAt = 256;
constexpr int XMmAt = 264;
constexpr int YMmAt = 272;
constexpr int XAt = 280;
constexpr int YAt = 284;
constexpr int PathAt = 288;
// A record whose X and Y both equal one of these marks is not a point: it carries the image name,
// the resolution, or nothing used.
constexpr int ImageNameMark = -9;
constexpr int ResolutionMark = -10;
constexpr int IgnoredMark = -11;
/// The resolution of XML files that do not state one.
constexpr int DefaultXmlDpi = 1200;
/// Paths a binary file's loop reaches beyond its number of index points.
constexpr int ExtraPaths = 3;

// Little-endian: byte 0 is the least significant, so bytes 01 00 00 00 give 1, and FF FF FF FF
// give -1 after the cast to signed.
qint32 Int32At(const char* data) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<quint8>(data[i]);
    }
    return static_cast<qint32>(value);
}

// The eight little-endian bytes are assembled into an integer whose bits are then copied into the
// double, so reading does not depend on the order in which the host stores integers.
double DoubleAt(const char* data) {
    quint64 bits = 0;
    for (int i = 7; i >= 0; --i) {
        bits = (bits << 8) | static_cast<quint8>(data[i]);
    }
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/// The length-prefixed text at the start of a record; empty when a character within its
/// length is a control character.
QString RecordText(const char* data) {
    // The length byte is at most 255, so the text lies within bytes 1 to 255, ahead of the kind at
    // byte 256.
    const int length = static_cast<quint8>(data[0]);
    for (int i = 1; i <= length; ++i) {
        if (static_cast<quint8>(data[i]) < 32) {
            return QString();
        }
    }
    return DecodeCodePage1252(data + 1, length);
}

TMeasurementData PointAt(const char* data) {
    TMeasurementData point;
    point.Kind = static_cast<quint8>(data[KindAt]);
    point.XMm = DoubleAt(data + XMmAt);
    point.YMm = DoubleAt(data + YMmAt);
    point.X = Int32At(data + XAt);
    point.Y = Int32At(data + YAt);
    point.Path = Int32At(data + PathAt);
    point.Text = RecordText(data);
    return point;
}

double Distance(qint32 x1, qint32 y1, qint32 x2, qint32 y2) {
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    return std::sqrt(dx * dx + dy * dy);
}

/// Appends one width with its point's text; false when the record cannot hold it.
bool AppendWidth(TRecord& record, double width, bool roundWidths, const QString& info) {
    // std::nearbyint rounds in the current rounding mode, halves to even by default: 10.5 gives 10
    // and 11.5 gives 12. The ring's value and raw value are the same number.
    const double value = roundWidths ? std::nearbyint(width) : width;
    try {
        record.AppendRing(value, value, info);
    } catch (const ERangeError&) {
        return false;
    }
    return true;
}

TReadResult NoResolution() {
    return TReadResult::Failure(LMXNoResolution, QString(), 0,
                                QStringLiteral("no image resolution to convert pixels with"));
}

TReadResult BadWidth(TRecord& record, int point) {
    // The rings are cleared so that a failed conversion leaves no part of a series behind.
    record.ClearRings();
    return TReadResult::Failure(
        LMXBadWidth, QString(), 0,
        QStringLiteral("the width at point %1 is outside the range a record can hold").arg(point));
}

/// The points a binary file's loop does not reach, counted by path number.
QStringList LeftOutPaths(const std::map<qint32, int>& counts) {
    QStringList warnings;
    // The map is ordered, so the warnings come by ascending path number, one per path.
    for (const auto& [path, points] : counts) {
        warnings.append(QStringLiteral("path %1: %2 point(s) left out, the paths read are 1 to "
                                       "the number of index points + 3")
                            .arg(path)
                            .arg(points));
    }
    return warnings;
}

bool ReadFileBytes(const QString& fileName, qint64 limit, QByteArray& bytes) {
    QFile file(fileName);
    // The size is checked before opening, so a file larger than limit is refused rather than cut
    // off; a name that is not a regular file fails too.
    if (!QFileInfo(fileName).isFile() || QFileInfo(fileName).size() > limit ||
        !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    bytes = file.read(limit);
    return true;
}

TReadResult Missing(const QString& fileName) {
    return TReadResult::Failure(LMXFileMissing, fileName, 0,
                                QStringLiteral("the file cannot be read"));
}

/// The scanner of both XML kinds; they differ in their element and attribute names.
class TXmlPathReader {
public:
    TXmlPathReader(bool projectKind, TLMXFile& file) : ProjectKind(projectKind), File(file) {}

    // Only start elements are acted on; end tags and text are passed over, and an empty-element
    // tag also arrives as a start element. Any token R4Xml refuses ends the read at once with
    // LMXBadXml and its line.
    TReadResult Read(const QByteArray& bytes, const QString& fileName) {
        QXmlStreamReader xml(bytes);
        xml.setNamespaceProcessing(false);
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (R4Xml::IsRefusedToken(token)) {
                return TReadResult::Failure(LMXBadXml, fileName, static_cast<int>(xml.lineNumber()),
                                            QStringLiteral("a document type declaration"));
            }
            if (token == QXmlStreamReader::StartElement) {
                StartElement(xml.name(), xml.attributes());
            }
        }
        // A stream error also ends the loop through atEnd; the paths and points added before it
        // stay in File.
        if (xml.hasError()) {
            return TReadResult::Failure(LMXBadXml, fileName, static_cast<int>(xml.lineNumber()),
                                        xml.errorString());
        }
        TReadResult result;
        // Points seen before any path are only counted and reported as a warning; the read still
        // succeeds.
        if (PointsOutsidePaths > 0) {
            result.Warnings.append(QStringLiteral("%1 point(s) before the first path left out")
                                       .arg(PointsOutsidePaths));
        }
        return result;
    }

private:
    bool Is(QStringView name, QLatin1String wanted) const {
        // Project files compare element names without letter case and extended files exactly;
        // attribute names are looked up exactly in both.
        return name.compare(wanted, ProjectKind ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
    }

    void StartElement(QStringView name, const QXmlStreamAttributes& attributes) {
        // PROJECTDATA or SETTINGS sets the resolution, with 1200 as ReadInt's fallback for the DPI
        // attribute. Only the extended kind takes an image file name from it.
        if (Is(name, ProjectKind ? QLatin1String("PROJECTDATA") : QLatin1String("SETTINGS"))) {
            File.Dpi = R4Xml::ReadInt(attributes.value(QLatin1String("DPI")), DefaultXmlDpi);
            if (!ProjectKind) {
                File.ImageFileName = attributes.value(QLatin1String("ImageFilename")).toString();
            }
        } else if (Is(name, QLatin1String("PATH"))) {
            // Each PATH appends a path; the points that follow belong to it until the next PATH,
            // since AddPoint uses the last path's index.
            File.Paths.push_back({attributes.value(QLatin1String("Name")).toString(),
                                  attributes.value(QLatin1String("GUID")).toString()});
        } else if (Is(name, QLatin1String("MEASUREMENT"))) {
            AddPoint(attributes, LMXMeasurementPoint);
        } else if (Is(name, QLatin1String("INDEX"))) {
            AddPoint(attributes, LMXIndexPoint);
        }
    }

    void AddPoint(const QXmlStreamAttributes& attributes, quint8 kind) {
        if (File.Paths.empty()) {
            ++PointsOutsidePaths;
            return;
        }
        const QLatin1String x = ProjectKind ? QLatin1String("XPOS") : QLatin1String("sx");
        const QLatin1String y = ProjectKind ? QLatin1String("YPOS") : QLatin1String("sy");
        TLMXXYear point;
        point.X = R4Xml::ReadInt(attributes.value(x), 0);
        point.Y = R4Xml::ReadInt(attributes.value(y), 0);
        // The point goes to the most recent path: with three paths read so far it gets index 2.
        point.Path = static_cast<int>(File.Paths.size()) - 1;
        point.Info = attributes.value(QLatin1String("Info")).toString();
        point.Kind = kind;
        File.Years.push_back(point);
    }

    bool ProjectKind;
    TLMXFile& File;
    int PointsOutsidePaths = 0;
};

TReadResult ReadXmlBytes(const QByteArray& bytes, const QString& fileName, TLMXFile& file,
                         TLMXKind kind) {
    // file is reset first so nothing of an earlier read survives; Dpi starts at 1200 for files
    // without a settings element.
    file = TLMXFile();
    file.Kind = kind;
    file.Dpi = DefaultXmlDpi;
    return TXmlPathReader(kind == TLMXKind::Project, file).Read(bytes, fileName);
}

TReadResult ReadXmlFile(const QString& fileName, TLMXFile& file, TLMXKind kind) {
    QByteArray bytes;
    if (!ReadFileBytes(fileName, MaxLMXFileSize, bytes)) {
        file = TLMXFile();
        return Missing(fileName);
    }
    return ReadXmlBytes(bytes, fileName, file, kind);
}

/// The path a record read from an XML file stands for: its GUID, else its path name, else the
/// path its keycode ends with; -1 when none matches.
int PathOfRecord(const TRecord& record, const TLMXFile& file, const QString& fileName) {
    // Only the first non-empty key is compared: a record with a GUID is matched by GUID alone,
    // even when a path has its name. Example: for "sample.lmx4" and a record with neither header
    // line, keycode "sample_A" matches the path named A.
    const QString guid = GetHeaderValue(QStringLiteral("GUID"), record.Header);
    const QString name = GetHeaderValue(QStringLiteral("LMX4_Path"), record.Header);
    const QString prefix = LMXBaseName(fileName) + QLatin1Char('_');
    for (size_t i = 0; i < file.Paths.size(); ++i) {
        const TLMXXPath& path = file.Paths[i];
        const bool matches = !guid.isEmpty()   ? path.GUID.compare(guid, Qt::CaseInsensitive) == 0
                             : !name.isEmpty() ? path.Name.compare(name, Qt::CaseInsensitive) == 0
                                               : record.Keycode == prefix + path.Name;
        if (matches) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

/// The widths of one path's points (indices into the file's points, in file order) into the
/// record: each measurement point after the first gives the width from the point before it.
TReadResult PathWidths(const TLMXFile& file, const std::vector<size_t>& points, double dpi,
                       bool roundWidths, TRecord& record) {
    record.ClearRings();
    // !(dpi > 0) also catches NaN, which a test for dpi <= 0 would let through.
    if (!(dpi > 0)) {
        return NoResolution();
    }
    const double pixelSize = PixelSize(dpi);
    // Starts at 1 because the path's first point has no point before it within the path. Index
    // points give no width, yet they serve as the point before the next one.
    for (size_t n = 1; n < points.size(); ++n) {
        const TLMXXYear& point = file.Years[points[n]];
        const TLMXXYear& before = file.Years[points[n - 1]];
        if (point.Kind == LMXMeasurementPoint &&
            !AppendWidth(record, Distance(before.X, before.Y, point.X, point.Y) * pixelSize,
                         roundWidths, point.Info)) {
            // The point number reported is its position among all the file's points, counted from
            // 1.
            return BadWidth(record, static_cast<int>(points[n]) + 1);
        }
    }
    UpdateStatistics(record);
    return TReadResult();
}

/// The points of every path of an XML file, in one pass.
std::vector<std::vector<size_t>> PointsByPath(const TLMXFile& file) {
    // Every point's Path is a valid index here: AddPoint adds points only after a path exists and
    // gives them the last path's index.
    std::vector<std::vector<size_t>> paths(file.Paths.size());
    for (size_t i = 0; i < file.Years.size(); ++i) {
        paths[static_cast<size_t>(file.Years[i].Path)].push_back(i);
    }
    return paths;
}

} // namespace

TLMXKind LMXKindOf(const QString& fileName) {
    // Only the last suffix counts, compared in upper case: "a.B.lmx4" is a project file and
    // "a.lmx.bak" is none.
    const QString suffix = QFileInfo(fileName).suffix().toUpper();
    if (suffix == QLatin1String("LMX")) {
        return TLMXKind::Binary;
    }
    if (suffix == QLatin1String("LMXX")) {
        return TLMXKind::Extended;
    }
    if (suffix == QLatin1String("LMX4")) {
        return TLMXKind::Project;
    }
    return TLMXKind::None;
}

// Both lists are counted; a file read by one reader has only one of them filled.
int TLMXFile::CountPoints(quint8 kind) const {
    int count = 0;
    for (const TMeasurementData& point : Points) {
        count += point.Kind == kind ? 1 : 0;
    }
    for (const TLMXXYear& point : Years) {
        count += point.Kind == kind ? 1 : 0;
    }
    return count;
}

TReadResult ReadLMX3Bytes(const QByteArray& bytes, const QString& fileName, TLMXFile& file) {
    file = TLMXFile();
    file.Kind = TLMXKind::Binary;
    // A size that is not a multiple of 296, such as 600 bytes (two records and 8 bytes), fails
    // before any point is read, leaving file empty but for its kind.
    if (bytes.size() % RecordSize != 0) {
        return TReadResult::Failure(
            LMXTruncated, fileName, 0,
            QStringLiteral("the file ends inside a point (%1 bytes are not whole records of %2)")
                .arg(bytes.size())
                .arg(RecordSize));
    }
    file.Points.reserve(static_cast<size_t>(bytes.size() / RecordSize));
    for (qsizetype at = 0; at < bytes.size(); at += RecordSize) {
        TMeasurementData point = PointAt(bytes.constData() + at);
        if (point.X == ImageNameMark && point.Y == ImageNameMark) {
            file.ImageFileName = point.Text;
        } else if (point.X == ResolutionMark && point.Y == ResolutionMark) {
            // A negative resolution becomes 0, which counts as stating none.
            file.Dpi = std::max(0, point.Path);
        } else if (point.X != IgnoredMark || point.Y != IgnoredMark) {
            file.Points.push_back(std::move(point));
        }
    }
    return TReadResult();
}

TReadResult ReadLMX3File(const QString& fileName, TLMXFile& file) {
    QByteArray bytes;
    if (!ReadFileBytes(fileName, MaxLMXFileSize, bytes)) {
        file = TLMXFile();
        return Missing(fileName);
    }
    return ReadLMX3Bytes(bytes, fileName, file);
}

TReadResult ReadLMXXBytes(const QByteArray& bytes, const QString& fileName, TLMXFile& file) {
    return ReadXmlBytes(bytes, fileName, file, TLMXKind::Extended);
}

TReadResult ReadLMX4Bytes(const QByteArray& bytes, const QString& fileName, TLMXFile& file) {
    return ReadXmlBytes(bytes, fileName, file, TLMXKind::Project);
}

TReadResult ReadLMXXFile(const QString& fileName, TLMXFile& file) {
    return ReadXmlFile(fileName, file, TLMXKind::Extended);
}

TReadResult ReadLMX4File(const QString& fileName, TLMXFile& file) {
    return ReadXmlFile(fileName, file, TLMXKind::Project);
}

TReadResult ReadLMXFile(const QString& fileName, TLMXFile& file) {
    switch (LMXKindOf(fileName)) {
    case TLMXKind::Binary:
        return ReadLMX3File(fileName, file);
    case TLMXKind::Extended:
        return ReadLMXXFile(fileName, file);
    case TLMXKind::Project:
        return ReadLMX4File(fileName, file);
    case TLMXKind::None:
        break;
    }
    file = TLMXFile();
    return TReadResult::Failure(LMXFileMissing, fileName, 0,
                                QStringLiteral("not a measurement file of the image program"));
}

double PixelSize(double dpi) {
    // 25.4 mm per inch divided by the dots per inch gives mm per pixel, and times 100 gives 1/100
    // mm: at 1200 dpi one pixel is about 2.1167.
    return 25.4 / dpi * 100;
}

TReadResult LMX3ToRecord(const TLMXFile& file, double dpi, bool roundWidths, TRecord& record) {
    record.ClearRings();
    if (!(dpi > 0)) {
        return NoResolution();
    }
    // The pixel size and each width are cast to float before rounding, so results follow single
    // precision.
    const float pixelSize = static_cast<float>(PixelSize(dpi));
    // Paths 1 to the number of index points + 3 are read: with 2 index points, paths 1 to 5; a
    // point on path 0 or 6 is counted in leftOut.
    const int lastPath = file.CountPoints(LMXIndexPoint) + ExtraPaths;
    const std::vector<TMeasurementData>& points = file.Points;
    // Path by path, each in file order: the points reached, sorted stably by their path.
    std::vector<size_t> reached;
    std::map<qint32, int> leftOut;
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].Path >= 1 && points[i].Path <= lastPath) {
            reached.push_back(i);
        } else {
            ++leftOut[points[i].Path];
        }
    }
    // stable_sort keeps file order among the points of one path.
    std::stable_sort(reached.begin(), reached.end(),
                     [&points](size_t a, size_t b) { return points[a].Path < points[b].Path; });
    for (const size_t i : reached) {
        // The point before is the one before it in the whole file, not in the sorted order, so it
        // may lie on another path. The file's first point has none and gives no width.
        if (points[i].Kind != LMXMeasurementPoint || i == 0) {
            continue;
        }
        const TMeasurementData& before = points[i - 1];
        const auto width =
            static_cast<float>(Distance(before.X, before.Y, points[i].X, points[i].Y) * pixelSize);
        if (!AppendWidth(record, width, roundWidths, points[i].Text)) {
            return BadWidth(record, static_cast<int>(i) + 1);
        }
    }
    TReadResult result;
    result.Warnings = LeftOutPaths(leftOut);
    UpdateStatistics(record);
    return result;
}

TReadResult PathToRecord(const TLMXFile& file, int path, double dpi, bool roundWidths,
                         TRecord& record) {
    if (path < 0 || path >= static_cast<int>(file.Paths.size())) {
        record.ClearRings();
        return TReadResult::Failure(LMXNoSuchPath, QString(), 0,
                                    QStringLiteral("no path %1").arg(path));
    }
    std::vector<size_t> points;
    for (size_t i = 0; i < file.Years.size(); ++i) {
        if (file.Years[i].Path == path) {
            points.push_back(i);
        }
    }
    return PathWidths(file, points, dpi, roundWidths, record);
}

// Example: a file stating 0 dpi with given 1000 uses 1000; a file stating 2400 uses 2400 unless
// override is set.
int LMXResolution(const TLMXFile& file, bool override, int given) {
    return override || file.Dpi <= 0 ? given : file.Dpi;
}

QString LMXBaseName(const QString& fileName) {
    return QFileInfo(fileName).completeBaseName();
}

TReadResult LMXRecords(const QString& fileName, const TLMXFile& file, double dpi, bool roundWidths,
                       TRecordList& records) {
    const QString imageLine = QStringLiteral("ImageFile=") + fileName;
    if (file.Kind == TLMXKind::Binary) {
        auto record = std::make_unique<TRecord>();
        TReadResult result = LMX3ToRecord(file, dpi, roundWidths, *record);
        result.FileName = fileName;
        if (result.Ok()) {
            record->Keycode = LMXBaseName(fileName);
            record->Header << QStringLiteral("DAQ=LMX3") << imageLine
                           << QStringLiteral("LMXX_Path=0");
            records.push_back(std::move(record));
        }
        return result;
    }
    // first stays a success until a path fails; it then holds that first failure. Every failure's
    // text, the first's included, is appended to its warnings. A failed path adds no record, and
    // the other paths go on.
    TReadResult first;
    const std::vector<std::vector<size_t>> points = PointsByPath(file);
    for (int path = 0; path < static_cast<int>(file.Paths.size()); ++path) {
        auto record = std::make_unique<TRecord>();
        TReadResult result =
            PathWidths(file, points[static_cast<size_t>(path)], dpi, roundWidths, *record);
        const TLMXXPath& info = file.Paths[static_cast<size_t>(path)];
        if (!result.Ok()) {
            result.FileName = fileName;
            result.Message =
                QStringLiteral("path ") + info.Name + QStringLiteral(": ") + result.Message;
            if (first.Ok()) {
                first = result;
            }
            first.Warnings.append(result.Text());
            continue;
        }
        record->Keycode = LMXBaseName(fileName) + QLatin1Char('_') + info.Name;
        if (file.Kind == TLMXKind::Project) {
            record->Header << QStringLiteral("DAQ=LMX4") << imageLine
                           << QStringLiteral("GUID=") + info.GUID
                           << QStringLiteral("LMX4_Path=") + info.Name;
        } else {
            record->Header << QStringLiteral("DAQ=LMX3") << imageLine;
        }
        records.push_back(std::move(record));
    }
    return first;
}

QString LMXImageFile(const TRecord& record) {
    const QString name = QStringLiteral("ImageFile=");
    for (const QString& line : record.Header) {
        // The name is matched without letter case and the value returned as written.
        if (line.startsWith(name, Qt::CaseInsensitive)) {
            return line.mid(name.size());
        }
    }
    return QString();
}

TReadResult ReloadLMXRecord(TRecord& record, int fallbackDpi, bool roundWidths) {
    const QString fileName = LMXImageFile(record);
    TLMXFile file;
    TReadResult result = ReadLMXFile(fileName, file);
    if (!result.Ok()) {
        return result;
    }
    // The file's own resolution is used, and fallbackDpi only where it states none.
    const double dpi = LMXResolution(file, false, fallbackDpi);
    // The widths go into a separate record first, so the record keeps its rings when reading or
    // converting fails.
    TRecord widths;
    if (file.Kind == TLMXKind::Binary) {
        result = LMX3ToRecord(file, dpi, roundWidths, widths);
    } else {
        // PathOfRecord gives -1 when no path matches, which PathToRecord turns into LMXNoSuchPath.
        result = PathToRecord(file, PathOfRecord(record, file, fileName), dpi, roundWidths, widths);
    }
    result.FileName = fileName;
    if (!result.Ok()) {
        return result;
    }
    record.ClearRings();
    // Values, raw values and ring infos are copied index by index, keeping the order of the new
    // widths.
    record.ReserveRings(widths.Length());
    for (int i = 0; i < widths.Length(); ++i) {
        record.AppendRing(widths.Values[i], widths.RawValues[i], widths.RingInfos[i]);
    }
    UpdateStatistics(record);
    return result;
}
