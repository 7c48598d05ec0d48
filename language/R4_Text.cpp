#include "language/R4_Text.h"
#include "language/R4_Language.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringDecoder>
#include <memory>

namespace {

struct TLanguageLibrary {
    std::unique_ptr<QLibrary> Library;  ///< empty until a load was tried
    TGetLanguage GetLanguage = nullptr; ///< null when the library or its export is missing
    int FirstUseLanguage = 2;           ///< what LoadText loads when nothing was loaded
};

TLanguageLibrary& Loaded() {
    static TLanguageLibrary loaded;
    return loaded;
}

} // namespace

QString LanguageLibraryPath(int language) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/r4l%1.so").arg(language);
}

bool LoadLanguageLibrary(int language) {
    UnloadLanguageLibrary();
    TLanguageLibrary& loaded = Loaded();
    loaded.Library = std::make_unique<QLibrary>(LanguageLibraryPath(language));
    if (loaded.Library->load()) {
        loaded.GetLanguage = reinterpret_cast<TGetLanguage>(loaded.Library->resolve("GetLanguage"));
    }
    return loaded.GetLanguage != nullptr;
}

void SetTextLanguage(int language) {
    Loaded().FirstUseLanguage = language;
}

void UnloadLanguageLibrary() {
    TLanguageLibrary& loaded = Loaded();
    if (loaded.Library && loaded.Library->isLoaded()) {
        loaded.Library->unload();
    }
    loaded.Library.reset();
    loaded.GetLanguage = nullptr;
}

QString LoadText(int number) {
    TLanguageLibrary& loaded = Loaded();
    if (!loaded.Library) {
        LoadLanguageLibrary(loaded.FirstUseLanguage);
    }
    if (!loaded.GetLanguage) {
        return QStringLiteral("???");
    }
    unsigned char buffer[LanguageBufferSize];
    buffer[0] = 0; // a library that writes nothing gives an empty text
    loaded.GetLanguage(number, buffer);
    QStringDecoder fromCodePage("windows-1252", QStringConverter::Flag::Stateless);
    return fromCodePage(QByteArrayView(buffer + 1, buffer[0]));
}
