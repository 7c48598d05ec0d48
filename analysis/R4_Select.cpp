/*
 * Sets the Selected flags of a project's groups, records and group mean values step by step, and
 * offers a Qt item model in which the user ticks groups or records. SelectGroups, SelectRecords
 * and SelectByConditions write the flags straight into the project, and PassesConditions decides
 * step 4 through ContainsText. TSelectTreeModel keeps the tree as one flat vector of nodes; each
 * node points to its parent and lists its children by node index, and every model index carries
 * its node index as internal id. Rebuild must run before the model shows anything. The ticks stay
 * in the nodes until TickedGroups or ApplyTicks reads them.
 */
#include "analysis/R4_Select.h"

#include "model/R4_Objects.h"
#include "model/R4_RecordListModel.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Joins the header lines, so a header condition can match text that runs across a line break when
// that text is written with CR LF.
const QString LineEnd = QStringLiteral("\r\n");

/// The letters a-z in upper case; every other character stays as it is.
QString UpperAsciiLetters(const QString& text) {
    // Works on a copy. Subtracting the distance from 'a' to 'A' moves only the 26 ASCII letters,
    // so "Oak-3" becomes "OAK-3", while an accented letter keeps its case and must match exactly.
    QString upper = text;
    for (QChar& c : upper) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            c = QChar(c.unicode() - ('a' - 'A'));
        }
    }
    return upper;
}

// A condition that is not in force holds for every record. A condition in force holds only when
// the record's text contains the condition text.
bool TextConditionHolds(bool inForce, const QString& text, const QString& part) {
    return !inForce || ContainsText(text, part);
}

} // namespace

bool ContainsText(const QString& text, const QString& part) {
    // The emptiness test comes first, so a text condition that is in force but left empty rejects
    // every record. Both sides are folded before QString::contains compares them.
    return !part.isEmpty() && UpperAsciiLetters(text).contains(UpperAsciiLetters(part));
}

bool PassesConditions(const TRecord& record, const TSelectConditions& conditions) {
    if (conditions.UseLength) {
        // Shorter and Longer may both be set; then only records of exactly LengthLimit rings pass.
        // With neither set, the length condition rejects nothing. Example with LengthLimit 80 and
        // Shorter: length 81 fails, while 80 and 12 pass.
        if (conditions.Shorter && record.Length() > conditions.LengthLimit) {
            return false;
        }
        if (conditions.Longer && record.Length() < conditions.LengthLimit) {
            return false;
        }
    }
    // The && chain stops at the first failing condition, so the header lines are joined only for
    // records that passed all the others.
    return TextConditionHolds(conditions.UseKeycode, record.Keycode, conditions.Keycode) &&
           TextConditionHolds(conditions.UseSpecies, record.Species, conditions.Species) &&
           TextConditionHolds(conditions.UseLocation, record.Location, conditions.Location) &&
           TextConditionHolds(conditions.UseHeader, record.Header.join(LineEnd), conditions.Header);
}

void SelectGroups(TProject& project, TGroupChoice choice,
                  const std::vector<const TGroup*>& ticked) {
    for (const auto& group : project.Groups) {
        // With Ticked, each group is searched for in the list, which costs groups times ticked
        // entries. Pointers in the list that are not project groups change nothing, and a group
        // absent from the list is deselected.
        group->Selected = choice != TGroupChoice::Ticked ||
                          std::find(ticked.begin(), ticked.end(), group.get()) != ticked.end();
    }
}

void SelectRecords(TProject& project, TRecordChoice choice) {
    // ByConditions leaves every flag as it is, for SelectByConditions to set once the conditions
    // are known.
    if (choice == TRecordChoice::ByConditions) {
        return;
    }
    for (const auto& record : project.Records) {
        // With All, a record follows its owner, and a record without an owner is deselected. With
        // MeanValuesOnly, the expression is false for every record, so all of them are cleared.
        record->Selected = choice == TRecordChoice::All && record->Owner && record->Owner->Selected;
    }
    // Mean values are flagged after the record loop, whatever their group's Selected flag.
    if (choice == TRecordChoice::MeanValuesOnly) {
        for (const auto& group : project.Groups) {
            if (group->HasMeanValue && group->MeanValue) {
                group->MeanValue->Selected = true;
            }
        }
    }
}

void SelectByConditions(TProject& project, const TSelectConditions& conditions) {
    for (const auto& record : project.Records) {
        if (record->Owner && record->Owner->Selected) {
            // A record that fails is actively deselected, not just left alone.
            record->Selected = PassesConditions(*record, conditions);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The tree

TSelectTreeModel::TSelectTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

// Appends a node and files it under its parent, or under TopLevel for parent -1, and returns its
// node index. Row is the node's position in that sibling list, which index and parent pass to
// createIndex: the first child added to a group gets Row 0, the next Row 1.
int TSelectTreeModel::AddNode(TDendroObject* object, TKind kind, int parent, bool ticked) {
    const int node = static_cast<int>(Nodes.size());
    Nodes.push_back({object, kind, parent, 0, ticked, {}});
    // The parent's list is taken after the push, which may move the nodes.
    std::vector<int>& siblings =
        parent < 0 ? TopLevel : Nodes[static_cast<size_t>(parent)].Children;
    Nodes.back().Row = static_cast<int>(siblings.size());
    siblings.push_back(node);
    return node;
}

void TSelectTreeModel::Rebuild(const TProject* project, bool withRecords) {
    // Views must be told before Nodes is cleared, because every index they hold carries a node
    // index that the rebuild reuses.
    beginResetModel();
    Project = project;
    WithRecords = withRecords;
    Nodes.clear();
    TopLevel.clear();
    if (project) {
        // One pass over the records and one over the groups sort them by owner and by parent, so a
        // group's records keep project order and its subgroups keep the project's group order.
        std::unordered_map<const TGroup*, std::vector<TRecord*>> owned;
        std::unordered_map<const TGroup*, std::vector<TGroup*>> children;
        for (const auto& record : project->Records) {
            owned[record->Owner].push_back(record.get());
        }
        for (const auto& group : project->Groups) {
            children[group->Parent].push_back(group.get());
        }
        // Groups whose Parent is null are the roots. A group gets a node only if its chain of
        // parents leads to one of them.
        for (TGroup* top : children[nullptr]) {
            AddNode(top, TKind::Group, -1, false);
        }
        // Nodes grows while the walk goes on: each group node is reached after its parent.
        for (size_t i = 0; i < Nodes.size(); ++i) {
            if (Nodes[i].Kind != TKind::Group) {
                continue;
            }
            // The group is held as a pointer, not as a reference to Nodes[i], because the AddNode
            // calls below can reallocate Nodes.
            auto* group = static_cast<TGroup*>(Nodes[i].Object);
            const int parent = static_cast<int>(i);
            // The group tree gets groups only, all unticked. The result tree puts each group's
            // records first, then its mean value, then its subgroups, each ticked as its Selected
            // flag stands.
            if (withRecords) {
                for (TRecord* record : owned[group]) {
                    AddNode(record, TKind::Record, parent, record->Selected);
                }
                if (group->HasMeanValue && group->MeanValue) {
                    AddNode(group->MeanValue.get(), TKind::MeanValue, parent,
                            group->MeanValue->Selected);
                }
            }
            for (TGroup* child : children[group]) {
                AddNode(child, TKind::Group, parent, false);
            }
        }
    }
    endResetModel();
}

// Walks the nodes in the order Rebuild appended them, so the groups come level by level, top-level
// groups first.
std::vector<const TGroup*> TSelectTreeModel::TickedGroups() const {
    std::vector<const TGroup*> ticked;
    for (const TNode& node : Nodes) {
        if (node.Kind == TKind::Group && node.Ticked) {
            ticked.push_back(static_cast<const TGroup*>(node.Object));
        }
    }
    return ticked;
}

// Writes through the node's object pointer although the method is const. Groups keep their flags,
// and after a group-tree Rebuild there are no other nodes, so nothing changes.
void TSelectTreeModel::ApplyTicks() const {
    for (const TNode& node : Nodes) {
        if (node.Kind != TKind::Group) {
            node.Object->Selected = node.Ticked;
        }
    }
}

bool TSelectTreeModel::Checkable(const TNode& node) const {
    // Groups are checkable only in the group tree, and records and mean values only in the result
    // tree; the != acts as an exclusive or.
    return (node.Kind == TKind::Group) != WithRecords;
}

const TSelectTreeModel::TNode* TSelectTreeModel::NodeAt(const QModelIndex& index) const {
    // The internal id is a node index. The model check turns away indexes of other models, and the
    // bounds check turns away indexes made before a Rebuild that left fewer nodes.
    if (!index.isValid() || index.model() != this || index.internalId() >= Nodes.size()) {
        return nullptr;
    }
    return &Nodes[static_cast<size_t>(index.internalId())];
}

TSelectTreeModel::TKind TSelectTreeModel::Kind(const QModelIndex& index) const {
    const TNode* node = NodeAt(index);
    // An index that names no node reads as Group.
    return node ? node->Kind : TKind::Group;
}

TDendroObject* TSelectTreeModel::ObjectAt(const QModelIndex& index) const {
    const TNode* node = NodeAt(index);
    return node ? node->Object : nullptr;
}

QModelIndex TSelectTreeModel::IndexOf(const TDendroObject* object) const {
    // Linear search that returns the first node holding the object, or an invalid index when the
    // object is not in the tree.
    for (size_t i = 0; i < Nodes.size(); ++i) {
        if (Nodes[i].Object == object) {
            return createIndex(Nodes[i].Row, 0, static_cast<quintptr>(i));
        }
    }
    return {};
}

// Children are found through the parent's list, and the new index carries the child's node index,
// not its row.
QModelIndex TSelectTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const std::vector<int>* siblings = &TopLevel;
    if (parent.isValid()) {
        const TNode* node = NodeAt(parent);
        if (!node) {
            return {};
        }
        siblings = &node->Children;
    }
    if (row < 0 || row >= static_cast<int>(siblings->size()) || column != 0) {
        return {};
    }
    return createIndex(row, column, static_cast<quintptr>((*siblings)[static_cast<size_t>(row)]));
}

// The parent's own row was stored when it was added, so its sibling list need not be searched.
QModelIndex TSelectTreeModel::parent(const QModelIndex& child) const {
    const TNode* node = NodeAt(child);
    if (!node || node->Parent < 0) {
        return {};
    }
    const TNode& parent = Nodes[static_cast<size_t>(node->Parent)];
    return createIndex(parent.Row, 0, static_cast<quintptr>(node->Parent));
}

int TSelectTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return static_cast<int>(TopLevel.size());
    }
    const TNode* node = NodeAt(parent);
    return node ? static_cast<int>(node->Children.size()) : 0;
}

int TSelectTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant TSelectTreeModel::data(const QModelIndex& index, int role) const {
    const TNode* node = NodeAt(index);
    if (!node || !Project) {
        return {};
    }
    const auto* group =
        node->Kind == TKind::Group ? static_cast<const TGroup*>(node->Object) : nullptr;
    switch (role) {
    case Qt::DisplayRole:
        if (group) {
            // A group reads as its name with a count in brackets, for example "Oak [12]"; the
            // count comes from Project->CountRecords.
            return group->Name + QStringLiteral(" [") +
                   QString::number(Project->CountRecords(group)) + QLatin1Char(']');
        }
        return TRecordListModel::RecordLabel(*static_cast<const TRecord*>(node->Object), *Project,
                                             false);
    case Qt::DecorationRole:
        if (group) {
            // A group shows its mean value's decoration; the mean value pointer is handed to
            // TRecordListModel::RoleDecoration as it is.
            return group->HasMeanValue
                       ? TRecordListModel::RoleDecoration(group->MeanValue.get(), *Project)
                       : QVariant();
        }
        return TRecordListModel::RoleDecoration(static_cast<const TRecord*>(node->Object),
                                                *Project);
    case Qt::CheckStateRole:
        // Returning no value for nodes that cannot be checked keeps views from drawing a box for
        // them.
        return Checkable(*node) ? QVariant(node->Ticked ? Qt::Checked : Qt::Unchecked) : QVariant();
    default:
        return {};
    }
}

bool TSelectTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const TNode* node = NodeAt(index);
    if (!node || role != Qt::CheckStateRole || !Checkable(*node)) {
        return false;
    }
    // Only Qt::Checked ticks the node; any other state, partial included, clears it. The node is
    // written through Nodes because NodeAt yields a const pointer. A tick never spreads to parents
    // or children.
    Nodes[static_cast<size_t>(index.internalId())].Ticked =
        value.toInt() == static_cast<int>(Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags TSelectTreeModel::flags(const QModelIndex& index) const {
    const TNode* node = NodeAt(index);
    if (!node) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Checkable(*node)) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}
