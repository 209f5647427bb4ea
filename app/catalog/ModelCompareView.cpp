/*
 * Builds the comparison sheet once, in the constructor: a header bar, a scrolling grid and a
 * caption, with hairlines between them. The fact lines are computed first, and the grid is then
 * laid out from them and from the copied model list, so both must be set before the build methods
 * run. Line values and best marks are matched to models by index, in the order the caller gave.
 * Button clicks go out through the two stored callbacks, and value cells carry properties by which
 * they can be found again.
 */
#include "catalog/ModelCompareView.h"

#include "design/CatalogNotice.h"
#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/Hairline.h"
#include "design/IconTable.h"
#include "design/ModelIdentity.h"
#include "design/ModelMark.h"
#include "design/RouteBadge.h"
#include "design/Tag.h"
#include "design/TokenLabel.h"

#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace parlane {

namespace {

// Space at the right of each model column, kept inside the cells. The grid itself has no spacing,
// so the rules run unbroken across the columns.
constexpr int kGutter = 16;

// A 1-pixel rule in `border` at a given opacity, spanning its grid cells.
class RowRule final : public QWidget {
public:
    explicit RowRule(QWidget* parent)
        : QWidget(parent) {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor color = DesignTokens::shared().color(ColorRole::border);
        // Scales the token's own alpha instead of replacing it: an opaque border paints at 0.7,
        // one at 0.5 paints at 0.35.
        color.setAlphaF(color.alphaF() * 0.7);
        painter.fillRect(rect(), color);
    }
};

QWidget* modelHeaderCell(const AIModel& model, QWidget* parent) {
    auto* cell = new QWidget(parent);
    cell->setObjectName(QStringLiteral("compare-header"));
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(6);
    const ModelIdentity identity(model, false);
    column->addWidget(new ModelMark(identity.logo, identity.creatorName, 24, false, false, cell));
    auto* name = new TokenLabel(ColorRole::text, DesignTokens::font(FontRole::bodyMedium), cell);
    name->setPlainText(model.displayName);
    name->setWordWrap(true);
    // Caps the name at two wrapped lines plus 2 pixels of slack: a line spacing of 18 gives 38.
    // Without the cap one long name would push the whole header row down.
    name->setMaximumHeight(2 * name->fontMetrics().lineSpacing() + 2);
    column->addWidget(name);
    // The match is exact: any other route, an empty one included, gets the "direct" tag.
    if (model.route == u"openrouter") {
        column->addWidget(new RouteBadge(model.route, cell), 0, Qt::AlignLeft);
    } else {
        column->addWidget(new Tag(QStringLiteral("direct"), ColorRole::text2, cell), 0, Qt::AlignLeft);
    }
    if (model.status == u"catalog") {
        column->addWidget(new CatalogNotice(true, QStringLiteral("openrouter"), cell), 0, Qt::AlignLeft);
    }
    cell->setAccessibleName(model.displayName);
    return cell;
}

} // namespace

QString ModelCompareView::title(const QList<AIModel>& models) {
    QStringList names;
    for (const AIModel& model : models) {
        names.append(model.displayName);
    }
    return QStringLiteral("Comparaison\u00A0: ") + names.join(QStringLiteral(", "));
}

// `m_lines` is computed from the parameter, so it doesn't depend on the order in which the members
// are initialised. The sheet's size is fixed here from the number of models and doesn't follow
// later changes.
ModelCompareView::ModelCompareView(const QList<AIModel>& models, const std::optional<QString>& defaultModelId,
                                   std::function<void()> close, std::function<void()> arena, QWidget* parent)
    : QWidget(parent)
    , m_models(models)
    , m_lines(compareLines(models, defaultModelId))
    , m_onClose(std::move(close))
    , m_onArena(std::move(arena)) {
    setObjectName(QStringLiteral("model-compare"));
    setWindowTitle(title(models));
    setFixedSize(compareWidth(int(models.size()), labelWidth, columnWidth), sheetHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeaderBar());
    column->addWidget(new Hairline(this));
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    QWidget* table = buildTable();
    // Wrapped labels make the grid's height depend on its width: size it for its natural width.
    QLayout* grid = table->layout();
    const int tableWidth = grid->totalSizeHint().width();
    // Takes the largest of the preferred, minimum and width-dependent heights, so that no wrapped
    // row is cut: 500, 520 and 560 give 560. The scroll area doesn't resize its widget by default,
    // so the size set here is the one that scrolls.
    int tableHeight = std::max(grid->totalSizeHint().height(), grid->totalMinimumSize().height());
    if (grid->hasHeightForWidth()) {
        tableHeight = std::max(tableHeight, grid->totalHeightForWidth(tableWidth));
    }
    table->setFixedSize(tableWidth, tableHeight);
    // The table was built without a parent; from here the scroll area owns it. It is sized before
    // this call because the scroll area takes the widget as it stands.
    m_scroll->setWidget(table);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    column->addWidget(new Hairline(this));
    auto* caption = new TokenLabel(ColorRole::muted, DesignTokens::uiFont(10.5), this);
    caption->setPlainText(QStringLiteral("Faits publiés par le registre de Parlane et le catalogue "
                                         "OpenRouter\u00A0; prix en $ US par million de "
                                         "jetons. En iris\u00A0: la valeur la plus favorable de la ligne "
                                         "(contexte le plus grand, prix ou délai le "
                                         "plus bas)."));
    caption->setWordWrap(true);
    caption->setContentsMargins(24, 10, 24, 10);
    column->addWidget(caption);
    // paintEvent reads the colours afresh each time, so a repaint is enough to follow a change of
    // tokens.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void ModelCompareView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const DesignTokens& tokens = DesignTokens::shared();
    painter.fillRect(rect(), tokens.color(ColorRole::bg));
    // The band behind the header bar: its 52 pixels must match the fixed height set in
    // buildHeaderBar.
    painter.fillRect(QRect(0, 0, width(), 52), tokens.color(ColorRole::bgElev));
}

QWidget* ModelCompareView::buildHeaderBar() {
    auto* bar = new QWidget(this);
    bar->setFixedHeight(52);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(10);
    auto* title = new TokenLabel(ColorRole::text, DesignTokens::font(FontRole::headline), bar);
    title->setPlainText(QStringLiteral("Comparaison"));
    row->addWidget(title);
    auto* count = new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::label), bar);
    count->setPlainText(QString::number(m_models.size()) + QStringLiteral(" modèles"));
    count->setObjectName(QStringLiteral("compare-count"));
    row->addWidget(count);
    row->addStretch(1);
    m_arena = new QPushButton(QStringLiteral("Ouvrir dans l'Arena"), bar);
    m_arena->setObjectName(QStringLiteral("compare-arena"));
    m_arena->setToolTip(QStringLiteral("Envoie le même prompt à ces modèles, côte à côte"));
    FormControls::stylePrimaryButton(m_arena, 28);
    m_arena->setFont(DesignTokens::font(FontRole::label));
    m_arena->setIcon(QIcon(IconTable::pixmap(QStringLiteral("rectangle.split.2x1"), 14,
                                             DesignTokens::shared().color(ColorRole::bg), 2)));
    // The Arena needs two models that can chat: of three compared models with one usable, the
    // button stays disabled. The count is taken once, when the bar is built.
    const auto usable = std::count_if(m_models.cbegin(), m_models.cend(),
                                      [](const AIModel& model) { return model.isChatUsable(); });
    m_arena->setEnabled(usable >= 2);
    connect(m_arena, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a caller may leave out either callback and the
        // click then does nothing. The callback gets no argument: the caller must know which
        // models are compared.
        if (m_onArena) {
            m_onArena();
        }
    });
    row->addWidget(m_arena);
    m_close = new QPushButton(QStringLiteral("Fermer"), bar);
    m_close->setObjectName(QStringLiteral("compare-close"));
    // Escape goes through the button's click, so the key and the mouse end in the same callback.
    m_close->setShortcut(QKeySequence(Qt::Key_Escape));
    FormControls::styleSecondaryButton(m_close, 28);
    m_close->setFont(DesignTokens::font(FontRole::label));
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_onClose) {
            m_onClose();
        }
    });
    row->addWidget(m_close);
    return bar;
}

// Grid column 0 holds the labels and model `i` sits in column `i + 1`. Row 0 holds the model
// headers, then each line takes two rows, its rule and its cells: the first line uses rows 1 and
// 2, the second 3 and 4.
QWidget* ModelCompareView::buildTable() {
    auto* table = new QWidget;
    table->setObjectName(QStringLiteral("compare-table"));
    auto* grid = new QGridLayout(table);
    // The last column already ends with its own gutter, so the right margin gives the other 8
    // pixels and both sides show 24.
    grid->setContentsMargins(24, 16, 24 - kGutter, 16);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    const int columns = int(m_models.size());
    // An empty widget that holds the label column at its full width even when there are no lines.
    auto* corner = new QWidget(table);
    corner->setFixedSize(labelWidth, 1);
    grid->addWidget(corner, 0, 0, Qt::AlignTop);
    for (int index = 0; index < columns; ++index) {
        auto* cell = modelHeaderCell(m_models[index], table);
        // The gutter is taken out of the fixed width, which leaves 196 - 16 = 180 pixels for the
        // content. The value cells below do the same, so headers and values line up.
        cell->setContentsMargins(0, 0, kGutter, 0);
        cell->setFixedWidth(columnWidth);
        grid->addWidget(cell, 0, index + 1, Qt::AlignTop | Qt::AlignLeft);
    }
    int row = 1;
    for (const CompareLine& line : m_lines) {
        grid->addWidget(new RowRule(table), row++, 0, 1, columns + 1);
        auto* label = new TokenLabel(ColorRole::muted, DesignTokens::uiFont(12), table);
        label->setPlainText(line.label);
        label->setWordWrap(true);
        label->setFixedWidth(labelWidth);
        label->setContentsMargins(0, 8, 8, 8);
        grid->addWidget(label, row, 0, Qt::AlignTop | Qt::AlignLeft);
        for (int index = 0; index < columns; ++index) {
            // QList::value gives an empty string when the line has fewer values than there are
            // models, where operator[] would be out of range. The reference keeps that temporary
            // alive for the loop body.
            const QString& value = line.values.value(index);
            const bool best = line.best.contains(index);
            // A monospaced value keeps its weight even when it is the best; its colour alone marks
            // it.
            const QFont font = line.mono ? DesignTokens::codeFont(11)
                                         : DesignTokens::uiFont(12, best ? QFont::DemiBold : QFont::Normal);
            // The dash for a missing value is tested first, so it stays muted even if its index is
            // listed among the best.
            const ColorRole role = value == u"—" ? ColorRole::muted
                                   : best        ? ColorRole::accent
                                                 : ColorRole::text;
            auto* cell = new TokenLabel(role, font, table);
            cell->setPlainText(value);
            cell->setWordWrap(true);
            cell->setSelectable(true);
            cell->setFixedWidth(columnWidth);
            cell->setContentsMargins(0, 8, kGutter, 8);
            cell->setObjectName(QStringLiteral("compare-cell"));
            // The row label and the model index, counted from 0 without the label column, are the
            // key that valueCell looks up.
            cell->setProperty("rowLabel", line.label);
            cell->setProperty("column", index);
            cell->setAccessibleName(line.label + QStringLiteral(", ") + m_models[index].displayName +
                                    QStringLiteral(" : ") + value);
            grid->addWidget(cell, row, index + 1, Qt::AlignTop | Qt::AlignLeft);
        }
        ++row;
    }
    return table;
}

// Searches all descendants with the cells' object name, since they sit inside the scroll area and
// not directly under this widget. If two lines had the same label, the first cell found would win;
// an unknown label or column gives null.
QWidget* ModelCompareView::valueCell(const QString& label, int column) const {
    for (QWidget* cell : findChildren<QWidget*>(QStringLiteral("compare-cell"))) {
        if (cell->property("rowLabel").toString() == label && cell->property("column").toInt() == column) {
            return cell;
        }
    }
    return nullptr;
}

} // namespace parlane
