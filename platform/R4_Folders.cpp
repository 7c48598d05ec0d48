#include "platform/R4_Folders.h"

#include <QCoreApplication>
#include <QStandardPaths>

QString PersonalFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString ProgramFolder() {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

QString WorkFolder() {
    return PersonalFolder() + QStringLiteral("/ROVA4");
}

QString WorkTmpFolder() {
    return WorkFolder() + QStringLiteral("/TMP");
}

QString WorkLocationsFolder() {
    return WorkFolder() + QStringLiteral("/Locations");
}

QString WorkSpeciesFolder() {
    return WorkFolder() + QStringLiteral("/Species");
}

QString WorkLayoutsFolder() {
    return WorkFolder() + QStringLiteral("/Layouts");
}
