/*
 * Presents a JSON value as rows for Qt's item views. The model owns the value and, beside it, a
 * tree of nodes that point into it; each index carries the pointer of its node. index and rowCount
 * have build fill a node before they read its children, while parent, hasChildren and data answer
 * from what the node already holds. The value must stay unchanged for the model's lifetime,
 * because the nodes borrow from it.
 */
#include "chat/JSONOutlineModel.h"

#include "design/DesignTokens.h"

#include <QBrush>
#include <QFont>

#include <algorithm>

namespace parlane {

// One row of the tree. Nodes are held by pointer, so their addresses survive growth of the vector;
// model indexes and the `parent` links depend on that.
struct JSONOutlineModel::Node {
    QString key;                      // none for the root
    const JSONValue* value = nullptr; // null for the note row
    qsizetype hidden = 0;             // the note row: children left out
    Node* parent = nullptr;
    int row = 0;
    // Tells "not looked at yet" from "has no children", which an empty vector alone could not.
    bool built = false;
    std::vector<std::unique_ptr<Node>> children;
};

JSONOutlineModel::JSONOutlineModel(JSONValue root, QObject* parent)
    : QAbstractItemModel(parent)
    , m_root(std::move(root))
    , m_rootNode(std::make_unique<Node>()) {
    // Its only child is put in by hand below, so build has nothing to do here.
    m_rootNode->built = true;
    // The invisible root holds one row: the document itself.
    auto document = std::make_unique<Node>();
    // Points at the member, not at the constructor's argument, which has been moved from.
    document->value = &m_root;
    document->parent = m_rootNode.get();
    m_rootNode->children.push_back(std::move(document));
}

// Defined here because destroying the unique_ptr needs the complete Node, which the header only
// declares.
JSONOutlineModel::~JSONOutlineModel() = default;

// Whatever is not a boolean, number or string reads "null", containers included, so data sends
// those to summary instead. A number that cannot be encoded also reads "null".
QString JSONOutlineModel::leafText(const JSONValue& value) {
    if (const bool* flag = value.boolRef()) {
        return *flag ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (value.numberRef() != nullptr) {
        return QString::fromUtf8(value.encodedData().valueOr(QByteArrayLiteral("null")));
    }
    if (const QString* text = value.stringRef()) {
        return u'"' + *text + u'"';
    }
    return QStringLiteral("null");
}

QString JSONOutlineModel::summary(const JSONValue& value) {
    if (const JSONValue::Array* array = value.arrayRef()) {
        return QStringLiteral("tableau · ") + QString::number(array->size());
    }
    if (const JSONValue::Object* object = value.objectRef()) {
        return QStringLiteral("objet · ") + QString::number(object->size());
    }
    return {};
}

// The pointers lead into `value` and hold only while it lives unchanged. A leaf gives an empty
// list.
QList<std::pair<QString, const JSONValue*>> JSONOutlineModel::children(const JSONValue& value) {
    QList<std::pair<QString, const JSONValue*>> list;
    if (const JSONValue::Array* array = value.arrayRef()) {
        for (qsizetype index = 0; index < array->size(); ++index) {
            list.append({u'[' + QString::number(index) + u']', &array->at(index)});
        }
    } else if (const JSONValue::Object* object = value.objectRef()) {
        for (auto member = object->begin(); member != object->end(); ++member) {
            list.append({member.key(), &member.value()});
        }
        // By Unicode scalar values of the canonically composed names, not by UTF-16 units.
        std::stable_sort(list.begin(), list.end(), [](const auto& left, const auto& right) {
            // U+FF21 sorts before U+1F600, though the latter's first UTF-16 unit, D83D, is
            // smaller. Names that compose to the same text compare equal and, the sort being
            // stable, keep the object's order.
            return left.first.normalized(QString::NormalizationForm_C).toUcs4() <
                   right.first.normalized(QString::NormalizationForm_C).toUcs4();
        });
    }
    return list;
}

// Fills the node once; later calls return at once. It runs before rowCount first answers for the
// node, so views need no notice of inserted rows.
void JSONOutlineModel::build(Node& node) const {
    if (node.built) {
        return;
    }
    node.built = true;
    if (node.value == nullptr) {
        return;
    }
    const QList<std::pair<QString, const JSONValue*>> list = children(*node.value);
    // With 250 children, rows 0 to 199 show the first 200 and row 200 is the note, with `hidden`
    // at 50. Exactly 200 children get no note.
    const qsizetype shown = std::min<qsizetype>(list.size(), childLimit);
    for (qsizetype index = 0; index < shown; ++index) {
        auto child = std::make_unique<Node>();
        child->key = list[index].first;
        child->value = list[index].second;
        child->parent = &node;
        // Stored so that parent can make an index without searching the siblings.
        child->row = int(index);
        node.children.push_back(std::move(child));
    }
    if (list.size() > childLimit) {
        auto note = std::make_unique<Node>();
        note->hidden = list.size() - childLimit;
        note->parent = &node;
        note->row = int(shown);
        note->built = true;
        node.children.push_back(std::move(note));
    }
}

// An invalid index stands for the invisible root. The pointer is cast unchecked, so the index must
// come from this model.
JSONOutlineModel::Node* JSONOutlineModel::nodeFor(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_rootNode.get();
}

QModelIndex JSONOutlineModel::index(int row, int column, const QModelIndex& parent) const {
    Node* node = nodeFor(parent);
    build(*node);
    if (column != 0 || row < 0 || size_t(row) >= node->children.size()) {
        return {};
    }
    return createIndex(row, column, node->children[size_t(row)].get());
}

QModelIndex JSONOutlineModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) {
        return {};
    }
    Node* parentNode = nodeFor(child)->parent;
    // The document row is top-level, and Qt expects an invalid parent for it; the invisible root
    // is not exposed as an index.
    if (parentNode == nullptr || parentNode == m_rootNode.get()) {
        return {};
    }
    return createIndex(parentNode->row, 0, parentNode);
}

int JSONOutlineModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0) {
        return 0;
    }
    Node* node = nodeFor(parent);
    build(*node);
    return int(node->children.size());
}

int JSONOutlineModel::columnCount(const QModelIndex&) const {
    return 1;
}

// Answers from the kind of value without building, so drawing the expand arrows makes no nodes. An
// empty container says true too, although its rowCount is 0.
bool JSONOutlineModel::hasChildren(const QModelIndex& parent) const {
    const Node* node = nodeFor(parent);
    if (node == m_rootNode.get()) {
        return true;
    }
    return node->value != nullptr && (node->value->isArray() || node->value->isObject());
}

QVariant JSONOutlineModel::data(const QModelIndex& index, int role) const {
    const Node* node = nodeFor(index);
    if (!index.isValid() || node == m_rootNode.get()) {
        return {};
    }
    const DesignTokens& tokens = DesignTokens::shared();
    if (node->value == nullptr) {
        switch (role) {
        case Qt::DisplayRole:
            return QStringLiteral("… ") + QString::number(node->hidden) +
                   QStringLiteral(" autres éléments (voir la source)");
        case Qt::ForegroundRole:
            return QBrush(tokens.color(ColorRole::muted));
        case IsNoteRole:
            return true;
        default:
            return {};
        }
    }
    const JSONValue& value = *node->value;
    const bool container = value.isArray() || value.isObject();
    const QString valueText = container ? summary(value) : leafText(value);
    const bool isRoot = node->parent == m_rootNode.get();
    switch (role) {
    case Qt::DisplayRole:
        // A member whose name is the empty string also shows just its value; KeyRole still returns
        // that empty name, while the document row gets an invalid variant.
        return isRoot || node->key.isEmpty() ? valueText : node->key + QStringLiteral("  ") + valueText;
    case KeyRole:
        return isRoot ? QVariant() : QVariant(node->key);
    case ValueTextRole:
        return valueText;
    case ChildCountRole:
        // Counts all children, not the rows: 250 for an array that lists 200 and a note. The list
        // is made, and for objects sorted, on each request.
        return container ? QVariant(int(children(value).size())) : QVariant();
    case IsNoteRole:
        return false;
    case Qt::AccessibleTextRole:
        if (container) {
            return (isRoot ? QStringLiteral("racine") : node->key) + QStringLiteral(", ") +
                   QString::number(children(value).size()) + QStringLiteral(" éléments");
        }
        // With no text here, Qt's accessibility falls back to the display text.
        return {};
    case Qt::ForegroundRole:
        if (container) {
            return QBrush(tokens.color(ColorRole::text));
        }
        if (value.boolRef() != nullptr) {
            return QBrush(tokens.color(ColorRole::ok));
        }
        if (value.numberRef() != nullptr) {
            return QBrush(tokens.color(ColorRole::accent));
        }
        if (value.stringRef() != nullptr) {
            return QBrush(tokens.color(ColorRole::text2));
        }
        return QBrush(tokens.color(ColorRole::muted));
    default:
        return {};
    }
}

} // namespace parlane
