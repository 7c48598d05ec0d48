/*
 * Presents a project's groups, records and group mean values as a Qt tree model with nine columns.
 * Rebuild flattens the project into the Nodes vector: each node keeps its object pointer, kind,
 * parent node, row among its siblings and child nodes, and a node's position in Nodes is the
 * internal id of every index made for it. Because nodes hold raw pointers to the project's
 * objects, the model must be rebuilt after the project's groups or records change. data() turns
 * nodes into labels, check states, colours, hints and role icons from the settings. Check clicks,
 * renames and drops do not change the objects; the model emits signals and the window acts and
 * calls Rebuild.
 */
#include "model/R4_RecordListModel.h"

#include "analysis/R4_Filter.h"
#include "analysis/R4_Means.h"
#include "formats/R4_RecordInfo.h"
#include "graphs/R4_GraphMath.h"
#include "language/R4_Text.h"
#include "model/R4_Objects.h"
#include "model/R4_RecordOps.h"
#include "model/R4_Settings.h"

#include <QColor>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <unordered_map>

namespace {

// Colours in the byte order FromWindowsColor reads: the checked records' fill and the frame given
// through FrameRole.
constexpr TColor CheckedFill = 14875902;
constexpr TColor CheckedFrame = 14941695;
// Amounts passed to LightenColor: reference and sample rows use the first, mean values of unlocked
// groups the second.
constexpr int RoleLightening = 20;
constexpr int MeanLightening = 15;
// The role colours in the settings' colour table.
constexpr int ReferenceColorIndex = 7;
constexpr int SampleColorIndex = 8;
// Text numbers for LoadText: the filter column's heading and the prefix of the quality hint.
constexpr int TextFilterColumn = 30281;
constexpr int TextQualityMark = 30282;
// Joins the lines of every hint.
const QString LineEnd = QStringLiteral("\r\n");
// The only format the model drags and accepts; the payload is empty and only its presence matters.
const QString DragFormat = QStringLiteral("application/x-rova4-recordlist");

// The low byte is red, the next green, the third blue: 0x123456 gives red 0x56, green 0x34, blue
// 0x12.
QColor FromWindowsColor(TColor color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

/// A round mark with a letter, the icon of the reference and the sample.
QPixmap RoleIcon(TColor color, QChar letter) {
    // A 16 by 16 transparent pixmap with a circle inset by one pixel and the letter centred over
    // the whole square.
    QPixmap icon(16, 16);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = FromWindowsColor(color);
    painter.setBrush(fill);
    painter.setPen(Qt::black);
    painter.drawEllipse(1, 1, 14, 14);
    // The letter stays readable on a dark role colour (the reference's blue).
    painter.setPen(qGray(fill.rgb()) < 128 ? Qt::white : Qt::black);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(letter));
    return icon;
}

/// The header and statistics lines of a record's hint, as the information window shows them.
QString RecordHint(const TRecord& record) {
    // Header lines first, then the statistics lines, joined by CR LF.
    QStringList lines;
    InfoHeaderLines(record, lines);
    InfoStatisticsLines(record, lines);
    return lines.join(LineEnd);
}

int ShownEndYear(const TRecord& record) {
    return DisplayYear(record.EndYear());
}

} // namespace

TRecordListModel::TRecordListModel(QObject* parent) : QAbstractItemModel(parent) {}

// A parent of -1 means the top level. Row is the child's position in its sibling list, which
// index() and parent() rely on, so children are only appended.
void TRecordListModel::AddChild(int parent, int child) {
    std::vector<int>& siblings =
        parent < 0 ? TopLevel : Nodes[static_cast<size_t>(parent)].Children;
    Nodes[static_cast<size_t>(child)].Parent = parent;
    Nodes[static_cast<size_t>(child)].Row = static_cast<int>(siblings.size());
    siblings.push_back(child);
}

// Runs between beginResetModel and endResetModel, so views drop every index they hold. Group nodes
// are pushed first in project->Groups order, so group i is node i; the linking loop and the mean
// value loop depend on that. With meanOnly no record nodes are made. Mean values are added after
// the records, so each is the last child of its group.
void TRecordListModel::Rebuild(TProject* project, bool meanOnly) {
    beginResetModel();
    CurrentProjectShown = project;
    Nodes.clear();
    TopLevel.clear();
    if (project) {
        const size_t groupCount = project->Groups.size();
        // Room for one node per group, at most one mean value per group, and the records.
        Nodes.reserve(groupCount * 2 + (meanOnly ? 0 : project->Records.size()));
        std::unordered_map<const TGroup*, int> groupNode;
        groupNode.reserve(groupCount);
        for (const auto& group : project->Groups) {
            groupNode.emplace(group.get(), static_cast<int>(Nodes.size()));
            Nodes.push_back({group.get(), TKind::Group, -1, 0, {}});
        }
        // Parents are linked only once all group nodes exist, so a parent listed after its child
        // is still found. A group whose parent is not among the project's groups becomes
        // top-level.
        for (size_t i = 0; i < groupCount; ++i) {
            const TGroup* parent = project->Groups[i]->Parent;
            const auto found = parent ? groupNode.find(parent) : groupNode.end();
            AddChild(found == groupNode.end() ? -1 : found->second, static_cast<int>(i));
        }
        if (!meanOnly) {
            for (const auto& record : project->Records) {
                // A record whose Owner is not one of the project's groups gets no node and does
                // not appear.
                const auto found = groupNode.find(record->Owner);
                if (found != groupNode.end()) {
                    Nodes.push_back({record.get(), TKind::Record, -1, 0, {}});
                    AddChild(found->second, static_cast<int>(Nodes.size()) - 1);
                }
            }
        }
        for (size_t i = 0; i < groupCount; ++i) {
            TGroup* group = project->Groups[i].get();
            if (group->HasMeanValue) {
                Nodes.push_back({group->MeanValue.get(), TKind::MeanValue, -1, 0, {}});
                AddChild(static_cast<int>(i), static_cast<int>(Nodes.size()) - 1);
            }
        }
    }
    endResetModel();
}

// An id beyond Nodes, as an index kept from before a Rebuild can carry, yields null.
const TRecordListModel::TNode* TRecordListModel::NodeAt(const QModelIndex& index) const {
    if (!index.isValid() || index.internalId() >= Nodes.size()) {
        return nullptr;
    }
    return &Nodes[index.internalId()];
}

// An index without a node reports Group, the same as a real group row.
TRecordListModel::TKind TRecordListModel::Kind(const QModelIndex& index) const {
    const TNode* node = NodeAt(index);
    return node ? node->Kind : TKind::Group;
}

TGroup* TRecordListModel::GroupAt(const QModelIndex& index) const {
    const TNode* node = NodeAt(index);
    return node && node->Kind == TKind::Group ? static_cast<TGroup*>(node->Object) : nullptr;
}

TRecord* TRecordListModel::RecordAt(const QModelIndex& index) const {
    const TNode* node = NodeAt(index);
    // Returns the record for both Record and MeanValue nodes; only group rows yield null.
    return node && node->Kind != TKind::Group ? static_cast<TRecord*>(node->Object) : nullptr;
}

// Linear search; the index is in column 0 and is empty when the group has no node.
QModelIndex TRecordListModel::IndexOfGroup(const TGroup* group) const {
    for (size_t i = 0; i < Nodes.size(); ++i) {
        if (Nodes[i].Kind == TKind::Group && Nodes[i].Object == group) {
            return createIndex(Nodes[i].Row, 0, i);
        }
    }
    return {};
}

// Matches record and mean value nodes alike and returns the first hit.
QModelIndex TRecordListModel::IndexOfRecord(const TRecord* record) const {
    for (size_t i = 0; i < Nodes.size(); ++i) {
        if (Nodes[i].Kind != TKind::Group && Nodes[i].Object == record) {
            return createIndex(Nodes[i].Row, 0, i);
        }
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Labels

QString TRecordListModel::RecordLabel(const TRecord& record, const TProject& project,
                                      bool withMemberCount) {
    // Each enabled piece is appended in a fixed order, each ending in a space. Example: keycode
    // A1, length 120, offset 1900, with keycode, length and end year on, gives "A1 [120] [EY:2019]
    // ", the end year being 1900 + 120 - 1. The member count is added only for the mean value of a
    // locked group.
    const TSettings& options = Settings();
    QString label;
    if (options.RecListDisplayKeycode) {
        label += record.Keycode + QLatin1Char(' ');
    }
    if (withMemberCount && record.IsMeanValue && record.Owner && record.Owner->Locked) {
        label += QStringLiteral(" [Rc:") + QString::number(project.CountMembers(record.Owner)) +
                 QStringLiteral("] ");
    }
    if (options.RecListDisplayLength) {
        label += QLatin1Char('[') + QString::number(record.Length()) + QStringLiteral("] ");
    }
    if (options.RecListDisplayLocation) {
        label += record.Location + QLatin1Char(' ');
    }
    if (options.RecListDisplaySpecies) {
        label += record.Species + QLatin1Char(' ');
    }
    if (options.RecListDisplaySapwood) {
        label += QStringLiteral("[SW:") + QString::number(record.SapWood) + QStringLiteral("] ");
    }
    if (options.RecListDisplayEndYear) {
        label += QStringLiteral("[EY:") + QString::number(record.Offset + record.Length() - 1) +
                 QStringLiteral("] ");
    }
    return label;
}

// A locked group with a mean value is labelled like that mean value; any other group shows its
// name and its record count, e.g. "Oaks [12]".
QString TRecordListModel::GroupLabel(const TGroup& group, const TProject& project) {
    if (group.Locked && group.HasMeanValue) {
        return RecordLabel(*group.MeanValue, project);
    }
    return group.Name + QStringLiteral(" [") + QString::number(project.CountRecords(&group)) +
           QLatin1Char(']');
}

// ---------------------------------------------------------------------------------------------
// Tree structure

QModelIndex TRecordListModel::index(int row, int column, const QModelIndex& parent) const {
    // The parent's node supplies the sibling list and the row picks a node, whose Nodes position
    // becomes the index's internal id.
    const std::vector<int>* siblings = &TopLevel;
    if (parent.isValid()) {
        const TNode* node = NodeAt(parent);
        if (!node) {
            return {};
        }
        siblings = &node->Children;
    }
    if (row < 0 || row >= static_cast<int>(siblings->size()) || column < 0 ||
        column >= ColumnCount) {
        return {};
    }
    return createIndex(row, column, static_cast<quintptr>((*siblings)[static_cast<size_t>(row)]));
}

// The parent index is always in column 0 and uses the row stored at AddChild.
QModelIndex TRecordListModel::parent(const QModelIndex& child) const {
    const TNode* node = NodeAt(child);
    if (!node || node->Parent < 0) {
        return {};
    }
    const TNode& parent = Nodes[static_cast<size_t>(node->Parent)];
    return createIndex(parent.Row, 0, static_cast<quintptr>(node->Parent));
}

// Only column 0 reports children, so the other cells of a row do not expand.
int TRecordListModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return static_cast<int>(TopLevel.size());
    }
    const TNode* node = NodeAt(parent);
    return node && parent.column() == 0 ? static_cast<int>(node->Children.size()) : 0;
}

int TRecordListModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

// ---------------------------------------------------------------------------------------------
// Contents

QVariant TRecordListModel::Text(const TNode& node, int column) const {
    // data() has already checked that the project is set. A group row takes its columns from its
    // mean value only when the group is locked and has one; other groups show just their label.
    const TProject& project = *CurrentProjectShown;
    const TGroup* group =
        node.Kind == TKind::Group ? static_cast<const TGroup*>(node.Object) : nullptr;
    const TRecord* record =
        group ? (group->Locked && group->HasMeanValue ? group->MeanValue.get() : nullptr)
              : static_cast<const TRecord*>(node.Object);
    if (column == ColumnLabel) {
        return group ? GroupLabel(*group, project) : RecordLabel(*record, project);
    }
    if (!record) {
        return {};
    }
    // On a group row Length, Members, Quality and EndYear stay blank, while Filter, Species and
    // Location come from the mean value. Quality is shown one higher than stored: a stored 0 shows
    // as 1.
    switch (column) {
    case ColumnLength:
        return group ? QVariant() : QVariant(record->Length());
    case ColumnMembers:
        return record->IsMeanValue && !group ? QVariant(project.CountMembers(record->Owner))
                                             : QVariant();
    case ColumnFilter:
        return record->Filter ? QVariant(record->FilterSetting.FilterIndex) : QVariant();
    case ColumnQuality:
        return group ? QVariant() : QVariant(record->Quality + 1);
    case ColumnEndYear:
        return group ? QVariant() : QVariant(ShownEndYear(*record));
    case ColumnSpecies:
        return record->Species;
    case ColumnLocation:
        return record->Location;
    default:
        return {};
    }
}

// With colours off or on a group row there is no background. Otherwise the first case that fits
// wins: reference or sample, then the mean value of an unlocked group, then a checked record.
QVariant TRecordListModel::Background(const TNode& node) const {
    if (!Settings().RecListDisplayColors || node.Kind == TKind::Group) {
        return {};
    }
    const TProject& project = *CurrentProjectShown;
    const TRecord& record = *static_cast<const TRecord*>(node.Object);
    if (&record == project.Reference || &record == project.Sample) {
        return FromWindowsColor(LightenColor(RecordColor(record), RoleLightening));
    }
    if (node.Kind == TKind::MeanValue && record.Owner && !record.Owner->Locked) {
        return FromWindowsColor(LightenColor(RecordColor(record), MeanLightening));
    }
    return PaintedAsChecked(node) ? QVariant(FromWindowsColor(CheckedFill)) : QVariant();
}

// Only plain record nodes, not mean values. The fill and the frame colour both ask here, so they
// appear together.
bool TRecordListModel::PaintedAsChecked(const TNode& node) const {
    if (!Settings().RecListDisplayColors || node.Kind != TKind::Record) {
        return false;
    }
    const TProject& project = *CurrentProjectShown;
    const TRecord& record = *static_cast<const TRecord*>(node.Object);
    return record.Checked && &record != project.Reference && &record != project.Sample;
}

// On records and mean values the filter cell shows the filter's text when the record is filtered
// and the quality cell shows the stored quality after its text; other cells show the record hint
// when that setting is on.
QVariant TRecordListModel::Hint(const TNode& node, int column) const {
    const TSettings& options = Settings();
    if (node.Kind != TKind::Group) {
        const TRecord& record = *static_cast<const TRecord*>(node.Object);
        if (column == ColumnFilter && record.Filter) {
            return FilterText(record);
        }
        if (column == ColumnQuality) {
            return LoadText(TextQualityMark) + QString::number(record.Quality);
        }
        return options.RecListDisplayRecordHint ? QVariant(RecordHint(record)) : QVariant();
    }
    const TGroup& group = *static_cast<const TGroup*>(node.Object);
    // A group's hint appears when the group hint setting is on or the group has differences; the
    // differences text then replaces the description.
    if (!options.RecListDisplayGroupHint && group.Differences == 0) {
        return {};
    }
    QString hint = group.Name + LineEnd;
    if (group.Locked && group.HasMeanValue) {
        hint += RecordHint(*group.MeanValue) + LineEnd;
    }
    hint += group.Differences != 0 ? DifferencesText(group) : group.Description.join(LineEnd);
    return hint;
}

// Only the role column carries a mark. A group row shows the mark of its mean value, locked or
// not, and nothing when it has no mean value.
QVariant TRecordListModel::Decoration(const TNode& node, int column) const {
    if (column != ColumnRole) {
        return {};
    }
    const TProject& project = *CurrentProjectShown;
    const TRecord* record = node.Kind == TKind::Group
                                ? static_cast<const TGroup*>(node.Object)->MeanValue.get()
                                : static_cast<const TRecord*>(node.Object);
    if (node.Kind == TKind::Group && !static_cast<const TGroup*>(node.Object)->HasMeanValue) {
        return {};
    }
    return RoleDecoration(record, project);
}

// The reference gets the R mark, the sample the S mark; any other record, or null, gets none.
QVariant TRecordListModel::RoleDecoration(const TRecord* record, const TProject& project) {
    // Drawn when asked (two rows at most), so that a change of the colour table shows.
    if (record && record == project.Reference) {
        return RoleMark(true);
    }
    if (record && record == project.Sample) {
        return RoleMark(false);
    }
    return {};
}

// Reads the role colours from the colour table on each call.
QPixmap TRecordListModel::RoleMark(bool reference) {
    return reference ? RoleIcon(Settings().Colors[ReferenceColorIndex], QLatin1Char('R'))
                     : RoleIcon(Settings().Colors[SampleColorIndex], QLatin1Char('S'));
}

// Without a node or a shown project every role is empty.
QVariant TRecordListModel::data(const QModelIndex& index, int role) const {
    const TNode* node = NodeAt(index);
    if (!node || !CurrentProjectShown) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return Text(*node, index.column());
    case Qt::EditRole:
        // The rename editor starts with the keycode, and only on plain record rows.
        return node->Kind == TKind::Record ? static_cast<const TRecord*>(node->Object)->Keycode
                                           : QVariant();
    case Qt::CheckStateRole:
        // A filter cell that can be switched shows whether the filter is on; other columns, and
        // mean value rows, have no check box outside the label column.
        if (const TRecord* filtered = SwitchableFilter(index)) {
            return filtered->Filter ? Qt::Checked : Qt::Unchecked;
        }
        if (index.column() != ColumnLabel || node->Kind == TKind::MeanValue) {
            return {};
        }
        return node->Kind == TKind::Group
                   ? (static_cast<const TGroup*>(node->Object)->Checked ? Qt::Checked
                                                                        : Qt::Unchecked)
                   : (static_cast<const TRecord*>(node->Object)->Checked ? Qt::Checked
                                                                         : Qt::Unchecked);
    case Qt::BackgroundRole:
        return Background(*node);
    case FrameRole:
        return PaintedAsChecked(*node) ? QVariant(FromWindowsColor(CheckedFrame)) : QVariant();
    case Qt::ToolTipRole:
        return Hint(*node, index.column());
    case Qt::DecorationRole:
        return Decoration(*node, index.column());
    default:
        return {};
    }
}

// Nothing in the project is changed here; each case only emits a signal for the window.
bool TRecordListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const TNode* node = NodeAt(index);
    if (!node) {
        return false;
    }
    if (role == Qt::CheckStateRole && index.column() == ColumnFilter) {
        if (TRecord* filtered = SwitchableFilter(index)) {
            emit FilterClicked(filtered);
        }
        return false; // the window switches the filter and rebuilds
    }
    // Any other check click, that is in the label column, goes to the window as an index.
    if (role == Qt::CheckStateRole) {
        emit CheckClicked(index);
        return false; // the check command decides and the window rebuilds
    }
    // Renaming reports success once the new name has been passed on with Renamed.
    if (role == Qt::EditRole && node->Kind == TKind::Record) {
        emit Renamed(static_cast<TRecord*>(node->Object), value.toString());
        return true;
    }
    return false;
}

// Only plain record rows in the filter column whose filter index is above 0 get a filter switch.
TRecord* TRecordListModel::SwitchableFilter(const QModelIndex& index) const {
    const TNode* node = NodeAt(index);
    if (!node || index.column() != ColumnFilter || node->Kind != TKind::Record) {
        return nullptr;
    }
    auto* record = static_cast<TRecord*>(node->Object);
    return record->FilterSetting.FilterIndex > 0 ? record : nullptr;
}

QVariant TRecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display headings are given.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    // Column headings by text number; the filter and role columns carry none.
    static constexpr int texts[ColumnCount] = {200, 201, 206, 0, 0, 7017, 205, 203, 202};
    if (section < 0 || section >= ColumnCount) {
        return {};
    }
    if (section == ColumnFilter) {
        return LoadText(TextFilterColumn);
    }
    return texts[section] > 0 ? LoadText(texts[section]) : QString();
}

// An index without a node gets only the drop flag; canDropMimeData still refuses a drop that has
// no target group.
Qt::ItemFlags TRecordListModel::flags(const QModelIndex& index) const {
    const TNode* node = NodeAt(index);
    if (!node) {
        return Qt::ItemIsDropEnabled;
    }
    // Every row can be selected and dragged. Label check boxes go to groups and records, renaming
    // to records only, and only group rows accept drops.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (index.column() == ColumnLabel && node->Kind != TKind::MeanValue) {
        flags |= Qt::ItemIsUserCheckable;
    }
    if (index.column() == ColumnLabel && node->Kind == TKind::Record) {
        flags |= Qt::ItemIsEditable;
    }
    if (SwitchableFilter(index)) {
        flags |= Qt::ItemIsUserCheckable;
    }
    if (node->Kind == TKind::Group) {
        flags |= Qt::ItemIsDropEnabled;
    }
    return flags;
}

// Dropping only moves.
Qt::DropActions TRecordListModel::supportedDropActions() const {
    return Qt::MoveAction;
}

QStringList TRecordListModel::mimeTypes() const {
    return {DragFormat};
}

// The index list is ignored; the payload only marks the drag as this model's.
QMimeData* TRecordListModel::mimeData(const QModelIndexList&) const {
    // What is dragged is the selection, which the objects' Selected flags already hold.
    auto* data = new QMimeData;
    data->setData(DragFormat, QByteArray());
    return data;
}

// The drop target must be a group row of the shown project and CanDropOnto must allow it.
bool TRecordListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                       const QModelIndex& parent) const {
    const TGroup* target = GroupAt(parent);
    return data && data->hasFormat(DragFormat) && target && CurrentProjectShown &&
           CanDropOnto(*CurrentProjectShown, target);
}

bool TRecordListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                    int column, const QModelIndex& parent) {
    // Checking again here means a refused drop emits nothing.
    if (!canDropMimeData(data, action, row, column, parent)) {
        return false;
    }
    emit DroppedOnto(GroupAt(parent));
    return false; // the window moves the objects and rebuilds; the view removes nothing
}
