#include "formats/TF_SheetGrid.h"

#include "formats/R4_Sheet.h"
#include "language/R4_Text.h"
#include "platform/R4_Dialogs.h"
#include "platform/R4_Folders.h"
#include "shell/R4_WindowDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryFile>
#include <QUrl>

namespace {

constexpr int TextSaveFilter = 33517;
constexpr int TextCannotWrite = 33519;

} // namespace

TSheetModel::TSheetModel(const TSheet& sheet, QObject* parent)
    : QAbstractTableModel(parent), Sheet(sheet) {}

void TSheetModel::Reset() {
    beginResetModel();
    endResetModel();
}

int TSheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Sheet.RowCount();
}

int TSheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Sheet.ColumnCount();
}

QVariant TSheetModel::data(const QModelIndex& index, int role) const {
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    if (role == Qt::TextAlignmentRole && Sheet.IsNumber(row, column)) {
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    return Sheet.IsNumber(row, column) ? SheetNumberText(Sheet.Number(row, column))
                                       : Sheet.Text(row, column);
}

QVariant TSheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    return orientation == Qt::Horizontal ? SheetColumnName(section + 1)
                                         : QString::number(section + 1);
}

QString SheetColumnName(int column) {
    QString name;
    for (int n = column; n > 0; n = (n - 1) / 26) {
        name.prepend(QChar(u'A' + (n - 1) % 26));
    }
    return name;
}

void ApplySheetZoom(QTableView& grid, int zoom) {
    QFont font = grid.font();
    font.setPointSizeF(QApplication::font().pointSizeF() * zoom / 100.0);
    grid.setFont(font);
    grid.verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
}

bool SaveSheet(const QString& fileName, const TSheet& sheet, TSheetFormat format, int zoom) {
    QString error;
    const bool written = format == TSheetFormat::Workbook
                             ? WriteWorkbook(fileName, sheet, zoom, &error)
                             : WriteSheetText(fileName, sheet, &error);
    if (!written) {
        ShowMessage(fileName + LoadText(TextCannotWrite) + error);
    }
    return written;
}

bool SaveSheetAs(QWidget* parent, const TSheet& sheet, int zoom) {
    QString chosenFilter;
    const QString filter = DialogFilter(TextSaveFilter);
    QString fileName =
        QFileDialog::getSaveFileName(parent, QString(), PersonalFolder(), filter, &chosenFilter);
    if (fileName.isEmpty()) {
        return false;
    }
    const bool text = filter.split(QStringLiteral(";;")).indexOf(chosenFilter) == 1;
    if (QFileInfo(fileName).suffix().isEmpty()) {
        fileName += text ? QStringLiteral(".txt") : QStringLiteral(".xlsx");
    }
    return SaveSheet(fileName, sheet, text ? TSheetFormat::TabText : TSheetFormat::Workbook, zoom);
}

QString OpenSheetInSpreadsheet(const TSheet& sheet, int zoom) {
    QDir().mkpath(WorkTmpFolder());
    // The reserved name is one no other copy of the program can take; the workbook then
    // replaces the empty placeholder.
    QTemporaryFile reserved(WorkTmpFolder() + QStringLiteral("/R4X_XXXXXX.xlsx"));
    if (!reserved.open()) {
        ShowMessage(reserved.fileName() + LoadText(TextCannotWrite) + reserved.errorString());
        return QString();
    }
    reserved.close();
    reserved.setAutoRemove(false);
    const QString fileName = reserved.fileName();
    if (!SaveSheet(fileName, sheet, TSheetFormat::Workbook, zoom)) {
        QFile::remove(fileName);
        return QString();
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    return fileName;
}
