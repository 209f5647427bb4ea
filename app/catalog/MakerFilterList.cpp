/*
 * Shows the explorer's makers as a tickable list with a search field, a button that unticks them
 * all and a label for an empty result. The ticks are not stored here: clicks and the button change
 * the query in ExplorerModel, and the rows read it back whenever they are painted or asked. Typing
 * and the model's two change signals all lead to refresh(), which filters the makers, passes them
 * to Rows and then sets the button, the page and the height to match.
 */
#include "catalog/MakerFilterList.h"

#include "catalog/MakerRow.h"
#include "design/DesignTokens.h"
#include "design/Hairline.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/TextButton.h"
#include "design/TokenPalette.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int kRowSpacing = 1;
constexpr int kListInset = 6;

// A tab is a control character, not a space separator, so it is tested by itself. The category
// also takes in the no-break space; line breaks are not counted.
bool makerFilterListIsHorizontalSpace(QChar character) {
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

// Text made only of spaces moves `start` up to `end`, so the second loop does not run and the
// result is empty.
QString trimmedHorizontally(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && makerFilterListIsHorizontalSpace(text.at(start))) {
        ++start;
    }
    while (end > start && makerFilterListIsHorizontalSpace(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

// Only the haystack is composed here; the needle has to be in form C already. An "é" then matches
// whether it was stored as one character or as a letter plus accent, but a plain "e" does not find
// it.
bool containsText(const QString& haystack, const QString& needle) {
    return haystack.normalized(QString::NormalizationForm_C).contains(needle, Qt::CaseInsensitive);
}

// A list whose rows are inset from its edges, inside the scrolled area.
class InsetListView final : public QListView {
public:
    // setViewportMargins is protected in Qt, so it takes a subclass to call it.
    InsetListView(int inset, QWidget* parent)
        : QListView(parent) {
        setViewportMargins(inset, inset, inset, inset);
    }
};

} // namespace

// The visible facets, with their ticks read from the explorer's query.
class MakerFilterList::Rows final : public QAbstractListModel {
public:
    Rows(ExplorerModel& model, QObject* parent)
        : QAbstractListModel(parent)
        , m_model(model) {}

    // When the makers are the same, as after a tick, only the ticks are repainted. A reset would
    // make the view forget its current row.
    void setFacets(QList<ExplorerModel::MakerFacet> facets) {
        if (facets == m_facets) {
            announceTicks();
            return;
        }
        beginResetModel();
        m_facets = std::move(facets);
        endResetModel();
    }
    void announceTicks() {
        // An empty list has no first or last row to name in the signal.
        if (!m_facets.isEmpty()) {
            emit dataChanged(index(0), index(int(m_facets.size()) - 1));
        }
    }
    const QList<ExplorerModel::MakerFacet>& facets() const { return m_facets; }
    // Neither this nor isSelected checks the row, so callers have to pass one below rowCount().
    const ExplorerModel::MakerFacet& facet(int row) const { return m_facets[row]; }
    bool isSelected(int row) const { return m_model.query().makers.contains(m_facets[row].slug); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // The list is flat: a valid parent is a row, and rows have no children.
        return parent.isValid() ? 0 : int(m_facets.size());
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // Marks each row as carrying a check state. The class has no setData, so the tick changes
        // through the query and not through the view.
        return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
    }
    // RowDelegate reads the facet directly, so these roles do not affect the painting; they answer
    // the view and assistive tools.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_facets.size()) {
            return {};
        }
        switch (role) {
        case Qt::DisplayRole:
            return m_facets[index.row()].name;
        case Qt::AccessibleTextRole:
            return MakerRow::accessibleText(m_facets[index.row()]);
        case Qt::CheckStateRole:
            return isSelected(index.row()) ? Qt::Checked : Qt::Unchecked;
        default:
            return {};
        }
    }

private:
    ExplorerModel& m_model;
    QList<ExplorerModel::MakerFacet> m_facets;
};

class MakerFilterList::RowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The gap is part of the row's height, and paint() leaves it blank at the bottom; a click on
    // it therefore still counts for the row above.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), MakerRow::height + kRowSpacing);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

void MakerFilterList::RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    // The cast holds only while the view shows a Rows model directly; with a proxy model in
    // between it would be wrong.
    const auto* rows = static_cast<const MakerFilterList::Rows*>(index.model());
    const QRectF rect = QRectF(option.rect).adjusted(0, 0, 0, -kRowSpacing);
    MakerRow::paint(*painter, rect, rows->facet(index.row()), rows->isSelected(index.row()),
                    option.state.testFlag(QStyle::State_MouseOver) ||
                        option.state.testFlag(QStyle::State_HasFocus));
}

// A maker stays if its name or its slug contains the filter, whatever the case, and the order of
// `facets` is kept. A filter of spaces alone counts as none and returns them all.
QList<ExplorerModel::MakerFacet>
MakerFilterList::visibleFacets(const QList<ExplorerModel::MakerFacet>& facets, const QString& filter) {
    // Trimmed and composed once, before the loop, as containsText needs it: "  abc " looks for
    // "abc".
    const QString needle = trimmedHorizontally(filter).normalized(QString::NormalizationForm_C);
    if (needle.isEmpty()) {
        return facets;
    }
    QList<ExplorerModel::MakerFacet> visible;
    for (const ExplorerModel::MakerFacet& facet : facets) {
        if (containsText(facet.name, needle) || containsText(facet.slug, needle)) {
            visible.append(facet);
        }
    }
    return visible;
}

// Space for at least two rows is kept, so 0, 1 and 2 makers give the same height and the empty
// label has room; 5 makers give five rows plus 12 pixels of inset, up to maxScrollHeight. The
// minimum is taken before narrowing to int, so a huge count cannot overflow it.
int MakerFilterList::scrollHeight(qsizetype visibleCount) {
    return int(std::min<qsizetype>(maxScrollHeight,
                                   std::max<qsizetype>(visibleCount, 2) * (MakerRow::height + kRowSpacing) +
                                       2 * kListInset));
}

// The explorer model is held by reference and has to outlive this widget.
MakerFilterList::MakerFilterList(ExplorerModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setFixedWidth(listWidth);
    const DesignTokens& tokens = DesignTokens::shared();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 9, 12, 9);
    searchRow->setSpacing(6);
    auto* glass = new QLabel(this);
    glass->setPixmap(IconTable::pixmap(QStringLiteral("magnifyingglass"), 12, tokens.color(ColorRole::muted),
                                       devicePixelRatioF()));
    searchRow->addWidget(glass);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("maker-filter"));
    m_filter->setPlaceholderText(QStringLiteral("Fabricant"));
    m_filter->setAccessibleName(QStringLiteral("Filtrer les fabricants"));
    m_filter->setFrame(false);
    m_filter->setFont(DesignTokens::font(FontRole::body));
    m_filter->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    searchRow->addWidget(m_filter, 1);
    m_none =
        new TextButton(QStringLiteral("Aucun"), DesignTokens::font(FontRole::label), ColorRole::accent, this);
    m_none->setObjectName(QStringLiteral("maker-filter-none"));
    searchRow->addWidget(m_none);
    layout->addLayout(searchRow);
    layout->addWidget(new Hairline(Qt::Horizontal, 0, this));

    auto* stack = new QWidget(this);
    auto* pages = new QStackedLayout(stack);
    m_rows = new Rows(m_model, this);
    m_list = new InsetListView(kListInset, stack);
    m_list->setObjectName(QStringLiteral("maker-list"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new RowDelegate(m_list));
    // Lets the view measure one row for all of them, which holds because sizeHint does not depend
    // on the index.
    m_list->setUniformItemSizes(true);
    // The choice is shown by ticks from the query, so the view's own selection stays off.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    pages->addWidget(m_list);
    m_empty = new QLabel(QStringLiteral("Aucun fabricant"), stack);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_empty->setContentsMargins(0, 14, 0, 14);
    m_empty->setFont(DesignTokens::font(FontRole::label));
    TokenPalette::tint(m_empty, QPalette::WindowText, ColorRole::muted);
    pages->addWidget(m_empty);
    layout->addWidget(stack);

    connect(m_filter, &QLineEdit::textChanged, this, &MakerFilterList::refresh);
    connect(m_none, &QAbstractButton::clicked, this, [this] {
        // Works on a copy and empties only its makers, so the other criteria of the query are
        // kept.
        ModelQuery next = m_model.query();
        next.makers.clear();
        m_model.setQuery(next);
    });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            // The slug is the key: the query's makers hold slugs, as isSelected shows.
            m_model.toggleMaker(m_rows->facet(index.row()).slug);
        }
    });
    connect(&m_model, &ExplorerModel::queryChanged, this, &MakerFilterList::refresh);
    connect(&m_model, &ExplorerModel::makersChanged, this, &MakerFilterList::refresh);
    // The signals tell of later changes only, so the first fill is done by hand, once the widgets
    // it touches exist.
    refresh();
    m_filter->setFocus(Qt::PopupFocusReason);
}

// The makers left by the current filter, in the order of the rows.
QList<ExplorerModel::MakerFacet> MakerFilterList::shownFacets() const {
    return m_rows->facets();
}

void MakerFilterList::refresh() {
    // The makers and the filter text are read afresh each time, so refresh() can follow any of the
    // signals, in whatever order they come.
    const QList<ExplorerModel::MakerFacet> visible = visibleFacets(m_model.makers(), m_filter->text());
    m_rows->setFacets(visible);
    // Depends on the query and not on the visible rows, so ticked makers hidden by the filter can
    // still be cleared.
    m_none->setVisible(!m_model.query().makers.isEmpty());
    // Relies on the constructor having put the list straight into the stacked widget; with another
    // parent or layout this cast would be wrong.
    auto* pages = static_cast<QStackedLayout*>(m_list->parentWidget()->layout());
    pages->setCurrentWidget(visible.isEmpty() ? static_cast<QWidget*>(m_empty) : m_list);
    // Set on the widget that holds both pages, so the area shrinks and grows with the matches
    // while the user types.
    m_list->parentWidget()->setFixedHeight(scrollHeight(visible.size()));
}

} // namespace parlane
