#include "graphs/R4_PageLayout.h"

#include "formats/R4_TextFile.h"
#include "language/R4_Text.h"
#include "model/R4_Xml.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <array>

namespace {

constexpr int TextImageFile = 31520;
constexpr int TextNotFound = 31521;

constexpr std::array<const char*, 7> TypeNames = {"YTGraph",  "BarGraph",  "ExtGraph", "SkelGraph",
                                                  "BelGraph", "TextGraph", "BMPGraph"};

const QString LineEnd = QStringLiteral("\r\n");

/// An attribute value with the XML escapes; line breaks and tabs as character references so
/// that they read back unchanged.
QString Escaped(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : R4Xml::XmlSafe(text)) {
        switch (c.unicode()) {
        case '&':
            escaped += QStringLiteral("&amp;");
            break;
        case '<':
            escaped += QStringLiteral("&lt;");
            break;
        case '>':
            escaped += QStringLiteral("&gt;");
            break;
        case '"':
            escaped += QStringLiteral("&quot;");
            break;
        case '\n':
            escaped += QStringLiteral("&#10;");
            break;
        case '\r':
            escaped += QStringLiteral("&#13;");
            break;
        case '\t':
            escaped += QStringLiteral("&#9;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

/// A comment may not hold "--": a file name with it would end the comment early.
QString CommentSafe(QString text) {
    while (text.contains(QLatin1String("--"))) {
        text.replace(QLatin1String("--"), QLatin1String("- -"));
    }
    return R4Xml::XmlSafe(text);
}

/// A text line inside a CDATA section: "]]>" would end the section, so it is split over two
/// sections, which read back as one text.
QString CDataSafe(const QString& line) {
    QString safe = R4Xml::XmlSafe(line);
    safe.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    return safe;
}

class TAttributes {
public:
    TAttributes& Add(const char* name, const QString& value) {
        Text += QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + Escaped(value) +
                QLatin1Char('"');
        return *this;
    }
    TAttributes& Add(const char* name, int value) { return Add(name, QString::number(value)); }
    TAttributes& Add(const char* name, bool value) { return Add(name, R4Xml::FormatBool(value)); }
    QString Text;
};

/// An element written as a start tag followed directly by its end tag.
QString EmptyElement(const char* name, const TAttributes& attributes) {
    return QLatin1Char('<') + QLatin1String(name) + attributes.Text + QStringLiteral("></") +
           QLatin1String(name) + QLatin1Char('>');
}

void AppendObject(QStringList& lines, const TVectorGraph& e) {
    lines.append(QStringLiteral("<OBJECT") +
                 TAttributes()
                     .Add("Type", ElementTypeName(e.Kind()))
                     .Add("Name", e.Name)
                     .Add("X", e.X)
                     .Add("Y", e.Y)
                     .Text +
                 QLatin1Char('>'));
    lines.append(EmptyElement("FONT", TAttributes()
                                          .Add("Name", e.FontName)
                                          .Add("Color", static_cast<int>(e.FontColor))
                                          .Add("Size", e.FontSize)
                                          .Add("Bold", e.Bold)
                                          .Add("Italic", e.Italic)));
    lines.append(EmptyElement("SETTINGS", TAttributes()
                                              .Add("StartYear", e.StartYear)
                                              .Add("Years", e.Years)
                                              .Add("PPY", e.PPY)
                                              .Add("OrdMax", e.OrdMax)
                                              .Add("BarWidth", e.BarWidth)
                                              .Add("Spacing", e.Spacing)
                                              .Add("ZoomWidth", e.ZoomWidth)));
    lines.append(EmptyElement("APPEARANCE", TAttributes()
                                                .Add("Logarithmic", e.Logarithmic)
                                                .Add("Keycodes", e.Keycodes)
                                                .Add("Points", e.Points)
                                                .Add("Grid", e.Grid)
                                                .Add("GlAreas", e.GlAreas)
                                                .Add("Infos", e.Infos)
                                                .Add("Dates", e.Dates)));
    if (const auto* text = dynamic_cast<const TTextGraph*>(&e)) {
        lines.append(QStringLiteral("<STATISTIC>") + R4Xml::FormatBool(text->Statistic) +
                     QStringLiteral("</STATISTIC>"));
        lines.append(QStringLiteral("<![CDATA["));
        for (const QString& line : text->Lines) {
            lines.append(CDataSafe(line));
        }
        lines.append(QStringLiteral("]]>"));
    }
    if (const auto* bitmap = dynamic_cast<const TBMPVectorGraph*>(&e)) {
        lines.append(EmptyElement(
            "BITMAP",
            TAttributes().Add("Filename", bitmap->Filename).Add("FileType", bitmap->FileType)));
    }
    lines.append(QStringLiteral("</OBJECT>"));
}

// Reading ------------------------------------------------------------------------------------

std::unique_ptr<TVectorGraph> ElementOfType(QStringView type) {
    const QString upper = type.toString().toUpper();
    for (std::size_t kind = 0; kind < TypeNames.size(); ++kind) {
        if (upper == QString::fromLatin1(TypeNames[kind]).toUpper()) {
            return NewElement(static_cast<TElementKind>(kind));
        }
    }
    return nullptr;
}

/// Applies an attribute when present: an integer that does not read takes the default.
void ReadInt(const QXmlStreamAttributes& attributes, const char* name, int fallback, int& field) {
    if (attributes.hasAttribute(QLatin1String(name))) {
        field = R4Xml::ReadInt(attributes.value(QLatin1String(name)), fallback);
    }
}
void ReadBool(const QXmlStreamAttributes& attributes, const char* name, bool& field) {
    if (attributes.hasAttribute(QLatin1String(name))) {
        field = R4Xml::ReadBool(attributes.value(QLatin1String(name)), false);
    }
}
void ReadString(const QXmlStreamAttributes& attributes, const char* name, QString& field) {
    if (attributes.hasAttribute(QLatin1String(name))) {
        field = attributes.value(QLatin1String(name)).toString();
    }
}

void ReadChild(QStringView tag, const QXmlStreamAttributes& a, TVectorGraph& e) {
    if (tag == QLatin1String("FONT")) {
        ReadString(a, "Name", e.FontName);
        ReadInt(a, "Size", 12, e.FontSize);
        int color = static_cast<int>(e.FontColor);
        ReadInt(a, "Color", 0, color);
        e.FontColor = static_cast<TColor>(color);
        ReadBool(a, "Bold", e.Bold);
        ReadBool(a, "Italic", e.Italic);
    } else if (tag == QLatin1String("APPEARANCE")) {
        ReadBool(a, "Logarithmic", e.Logarithmic);
        ReadBool(a, "Keycodes", e.Keycodes);
        ReadBool(a, "Points", e.Points);
        ReadBool(a, "Grid", e.Grid);
        ReadBool(a, "GlAreas", e.GlAreas);
        ReadBool(a, "Infos", e.Infos);
        ReadBool(a, "Dates", e.Dates);
    } else if (tag == QLatin1String("SETTINGS")) {
        ReadInt(a, "StartYear", 0, e.StartYear);
        ReadInt(a, "Years", 400, e.Years);
        ReadInt(a, "PPY", 1, e.PPY);
        ReadInt(a, "OrdMax", 20, e.OrdMax);
        ReadInt(a, "BarWidth", 5, e.BarWidth);
        ReadInt(a, "Spacing", 2, e.Spacing);
        ReadInt(a, "ZoomWidth", 1, e.ZoomWidth);
    } else if (auto* bitmap = dynamic_cast<TBMPVectorGraph*>(&e);
               bitmap && tag == QLatin1String("BITMAP")) {
        ReadString(a, "Filename", bitmap->Filename);
        ReadInt(a, "FileType", 0, bitmap->FileType);
    }
}

/// The lines of a text element's CDATA text: the line breaks after the section's start and
/// before its end belong to the file, not to the text.
QStringList CDataLines(QString text) {
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.first().isEmpty()) {
        lines.removeFirst();
    }
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

/// Reads one OBJECT up to its end tag; null when its type is unknown.
std::unique_ptr<TVectorGraph> ReadObject(QXmlStreamReader& reader) {
    const QXmlStreamAttributes attributes = reader.attributes();
    std::unique_ptr<TVectorGraph> element = ElementOfType(attributes.value(QLatin1String("Type")));
    QString cdata;
    bool hasCData = false;
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (R4Xml::IsRefusedToken(token)) {
            reader.raiseError();
            break;
        }
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (element && depth == 2) {
                ReadChild(reader.name(), reader.attributes(), *element);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters && reader.isCDATA() && depth == 1) {
            cdata += reader.text();
            hasCData = true;
        }
    }
    if (!element) {
        return nullptr;
    }
    element->Name = attributes.value(QLatin1String("Name")).toString();
    element->X = R4Xml::ReadInt(attributes.value(QLatin1String("X")), 100);
    element->Y = R4Xml::ReadInt(attributes.value(QLatin1String("Y")), -100);
    if (auto* text = dynamic_cast<TTextGraph*>(element.get()); text && hasCData) {
        text->Lines = CDataLines(cdata);
    }
    return element;
}

/// Adds a read element to the page; a picture whose file does not load is dropped with its
/// message.
void Append(TPrintPage& page, std::unique_ptr<TVectorGraph> element, QStringList& messages) {
    if (auto* bitmap = dynamic_cast<TBMPVectorGraph*>(element.get())) {
        if (LoadElementBitmap(*bitmap) != TBitmapLoad::Loaded) {
            messages.append(LoadText(TextImageFile) + bitmap->Filename + LoadText(TextNotFound));
            return;
        }
    }
    page.push_back(std::move(element));
}

} // namespace

QString ElementTypeName(TElementKind kind) {
    return QLatin1String(TypeNames[static_cast<std::size_t>(kind)]);
}

QByteArray PageLayoutText(const TPrintPage& page, const QString& fileName) {
    QStringList lines = {QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                         QString(),
                         QStringLiteral("<!-- Filename: ") + CommentSafe(fileName) +
                             QStringLiteral(" -->"),
                         QStringLiteral("<!-- ORBEK ROVA 4 Page Layout file  -->"),
                         QString(),
                         QStringLiteral("<PAGELAYOUT>")};
    for (const auto& element : page) {
        AppendObject(lines, *element);
    }
    lines.append(QStringLiteral("</PAGELAYOUT>"));
    return (lines.join(LineEnd) + LineEnd).toUtf8();
}

bool SavePageLayout(const QString& fileName, const TPrintPage& page, QString& error) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    file.write(PageLayoutText(page, QFileInfo(fileName).fileName()));
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

TLayoutLoad ReadPageLayout(const QByteArray& bytes, TPrintPage& page, QStringList& messages) {
    // Files of older versions were written in the system's code page.
    QXmlStreamReader reader(DecodeText(bytes).Text);
    bool rootSeen = false;
    TPrintPage read;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (R4Xml::IsRefusedToken(token)) {
            break;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        if (!rootSeen) {
            if (reader.name() != QLatin1String("PAGELAYOUT")) {
                return TLayoutLoad::NotLayout;
            }
            rootSeen = true;
        } else if (reader.name() == QLatin1String("OBJECT")) {
            if (std::unique_ptr<TVectorGraph> element = ReadObject(reader)) {
                Append(read, std::move(element), messages);
            }
        }
    }
    if (!rootSeen) {
        return TLayoutLoad::NotLayout;
    }
    page = std::move(read);
    return TLayoutLoad::Loaded;
}

TLayoutLoad LoadPageLayout(const QString& fileName, TPrintPage& page, QStringList& messages) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        return TLayoutLoad::Unreadable;
    }
    return ReadPageLayout(file.readAll(), page, messages);
}
