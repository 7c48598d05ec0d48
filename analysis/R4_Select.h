#pragma once

// The selection assistant's work without its window: which groups, which of their records
// (all, by conditions, or the mean values only), and the result tree in which the user ticks
// the final selection. Everything here changes nothing but Selected flags.

#include <QAbstractItemModel>
#include <QString>
#include <vector>

class TDendroObject;
class TGroup;
class TProject;
class TRecord;

/// Which groups the records come from (step 2).
enum class TGroupChoice : int { All = 0, Ticked = 1, PickRecords = 2 };
/// Which records of the selected groups (step 3).
enum class TRecordChoice : int { All = 0, ByConditions = 1, MeanValuesOnly = 2 };

/// The conditions of step 4; a record passes when every condition in force holds. There is no
/// key-number condition: a record carries no key number that it could compare, so the
/// assistant does not offer one.
struct TSelectConditions {
    bool UseKeycode = false;
    QString Keycode;
    bool UseLength = false;
    bool Shorter = false; ///< Length <= LengthLimit
    bool Longer = false;  ///< Length >= LengthLimit
    int LengthLimit = 0;
    bool UseSpecies = false;
    QString Species;
    bool UseLocation = false;
    QString Location;
    bool UseHeader = false; ///< the header lines joined with CR LF
    QString Header;
};

/// text contains part, comparing the letters a-z without regard to case and every other
/// character exactly. An empty part is contained in nothing.
bool ContainsText(const QString& text, const QString& part);
bool PassesConditions(const TRecord& record, const TSelectConditions& conditions);

/// Step 2: every group is selected with All and PickRecords, else exactly the ticked ones.
void SelectGroups(TProject& project, TGroupChoice choice, const std::vector<const TGroup*>& ticked);
/// Step 3 with All: every record takes its owner's Selected flag. With MeanValuesOnly: no
/// record is selected, and the mean value of every group that has one is (whether its group
/// is selected or not). ByConditions changes nothing here (see SelectByConditions).
void SelectRecords(TProject& project, TRecordChoice choice);
/// Step 4: every record of a selected group is selected when it passes the conditions; the
/// records of other groups keep their flags.
void SelectByConditions(TProject& project, const TSelectConditions& conditions);

/// The tree of the assistant over a project: groups nested as in the project and, in the
/// result tree, under each group its records (project order), its mean value and then its
/// subgroups. Every record and mean value (result tree) or every group (group tree) has a
/// plain check box whose tick the model keeps until Apply. One small node per row, so a
/// project of many thousand records builds quickly.
class TSelectTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class TKind : quint8 { Group, Record, MeanValue };

    explicit TSelectTreeModel(QObject* parent = nullptr);

    /// The group tree (no records, groups ticked off) or, with records, the result tree
    /// (records and mean values ticked as they are Selected).
    void Rebuild(const TProject* project, bool withRecords);
    int NodeCount() const { return static_cast<int>(Nodes.size()); }

    /// The groups ticked in the group tree, in tree order.
    std::vector<const TGroup*> TickedGroups() const;
    /// Every record and mean value of the result tree takes its tick as its Selected flag.
    void ApplyTicks() const;

    TKind Kind(const QModelIndex& index) const;
    TDendroObject* ObjectAt(const QModelIndex& index) const;
    QModelIndex IndexOf(const TDendroObject* object) const;

    QModelIndex index(int row, int column, const QModelIndex& parent) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct TNode {
        TDendroObject* Object = nullptr;
        TKind Kind = TKind::Group;
        int Parent = -1; ///< node index, -1 for a top-level group
        int Row = 0;
        bool Ticked = false;
        std::vector<int> Children;
    };
    int AddNode(TDendroObject* object, TKind kind, int parent, bool ticked);
    bool Checkable(const TNode& node) const;
    const TNode* NodeAt(const QModelIndex& index) const;

    const TProject* Project = nullptr;
    bool WithRecords = false;
    std::vector<TNode> Nodes;
    std::vector<int> TopLevel;
};
