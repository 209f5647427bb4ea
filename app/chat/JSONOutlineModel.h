#pragma once
// The outline of a JSON document as a tree model, built lazily: a node's children are made the first
// time the view asks for them. Arrays list "[0]", "[1]"…, objects their members sorted by name; a
// container lists at most 200 children, then one note row "… N autres éléments (voir la source)".
// Container rows read "key  tableau · N" / "objet · N"; leaves read "key  value" with the value coloured
// by kind. One column, read-only.
#include "models/JSONValue.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

namespace parlane {

class JSONOutlineModel : public QAbstractItemModel {
    Q_OBJECT

public:
    static constexpr int childLimit = 200;
    // Extra roles of a row.
    enum Role { KeyRole = Qt::UserRole + 1, ValueTextRole, ChildCountRole, IsNoteRole };

    explicit JSONOutlineModel(JSONValue root, QObject* parent = nullptr);
    ~JSONOutlineModel() override;

    // The compact text of a leaf: true/false, the number as JSON writes it, the string between quotes
    // unescaped, null.
    static QString leafText(const JSONValue& value);
    // "tableau · N" or "objet · N".
    static QString summary(const JSONValue& value);
    // The children of a container, labelled and in order (object members sorted by name).
    static QList<std::pair<QString, const JSONValue*>> children(const JSONValue& value);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;

private:
    struct Node;
    Node* nodeFor(const QModelIndex& index) const;
    void build(Node& node) const;

    JSONValue m_root;
    std::unique_ptr<Node> m_rootNode;
};

} // namespace parlane
