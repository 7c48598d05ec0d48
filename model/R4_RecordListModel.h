#pragma once

#include <QAbstractItemModel>
#include <QPixmap>
#include <vector>

class TDendroObject;
class TGroup;
class TProject;
class TRecord;

/// The record list's tree over the current project: groups in group order (children under
/// their parents), under each group its records in record order and then its mean value. The
/// model holds one small node per tree row and reads every text and mark from the project
/// when the view asks, so a project of many thousand records is rebuilt in milliseconds.
class TRecordListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum TColumn : int {
        ColumnLabel,
        ColumnLength,
        ColumnMembers,
        ColumnFilter,
        ColumnRole,
        ColumnQuality,
        ColumnEndYear,
        ColumnSpecies,
        ColumnLocation,
        ColumnCount
    };
    enum class TKind : quint8 { Group, Record, MeanValue };
    /// The colour of the frame around a row (checked records), a QColor.
    static constexpr int FrameRole = Qt::UserRole + 1;

    explicit TRecordListModel(QObject* parent = nullptr);

    /// Rebuilds the nodes from the project (nullptr: empty). Records are left out with
    /// meanOnly (the Show mean values only button).
    void Rebuild(TProject* project, bool meanOnly);
    TProject* Project() const { return CurrentProjectShown; }
    /// Number of nodes of the tree.
    int NodeCount() const { return static_cast<int>(Nodes.size()); }

    TKind Kind(const QModelIndex& index) const;
    TGroup* GroupAt(const QModelIndex& index) const;
    /// The record of a record or mean-value node.
    TRecord* RecordAt(const QModelIndex& index) const;
    QModelIndex IndexOfGroup(const TGroup* group) const;
    QModelIndex IndexOfRecord(const TRecord* record) const;

    /// The label of a record or mean value by the display options; withMemberCount adds the
    /// number of members of a locked group's mean value.
    static QString RecordLabel(const TRecord& record, const TProject& project,
                               bool withMemberCount = true);
    static QString GroupLabel(const TGroup& group, const TProject& project);
    /// The mark of the reference or the sample for a record with that role; empty otherwise.
    static QVariant RoleDecoration(const TRecord* record, const TProject& project);
    /// The mark of the reference or of the sample.
    static QPixmap RoleMark(bool reference);

    QModelIndex index(int row, int column, const QModelIndex& parent) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    /// A check box was clicked: the window runs the check command on that node.
    void CheckClicked(const QModelIndex& index);
    /// The filter column's check box of a record with an index function was clicked.
    void FilterClicked(TRecord* record);
    /// A label was edited in place.
    void Renamed(TRecord* record, const QString& keycode);
    /// Selected items were dropped onto a group.
    void DroppedOnto(TGroup* target);

private:
    /// The record whose filter the node's filter column switches, nullptr when it has none.
    TRecord* SwitchableFilter(const QModelIndex& index) const;

    struct TNode {
        TDendroObject* Object = nullptr;
        TKind Kind = TKind::Group;
        int Parent = -1; ///< node index, -1 for a top-level group
        int Row = 0;     ///< row under the parent
        std::vector<int> Children;
    };
    const TNode* NodeAt(const QModelIndex& index) const;
    QVariant Text(const TNode& node, int column) const;
    QVariant Background(const TNode& node) const;
    /// The checked-record colours apply to the node (colours on, no role or mean-value colour).
    bool PaintedAsChecked(const TNode& node) const;
    QVariant Hint(const TNode& node, int column) const;
    QVariant Decoration(const TNode& node, int column) const;
    void AddChild(int parent, int child);

    TProject* CurrentProjectShown = nullptr;
    std::vector<TNode> Nodes;
    std::vector<int> TopLevel;
};
