/*
 * Builds the explorer's filter controls and keeps them in step with the model's query. Chips and
 * popover rows never hold filter state of their own: a click changes the query in ExplorerModel,
 * whose signals bring refresh() to copy the query back into the titles, counts and selected
 * states. refresh() ends in relayout(), which places the chips and the trailing group (clear
 * button and result count) on one line or two. The size hints use the same width test as
 * relayout(), so the height asked for matches the placement.
 */
#include "catalog/ExplorerFilterBar.h"

#include "catalog/CatalogLabels.h"
#include "catalog/FilterChip.h"
#include "catalog/MakerFilterList.h"
#include "catalog/ModelFacet.h"
#include "catalog/OptionList.h"
#include "design/ChipStyle.h"
#include "design/DesignTokens.h"
#include "design/FigureLabel.h"
#include "design/Hairline.h"
#include "design/Motion.h"
#include "design/PlainText.h"
#include "design/TextButton.h"
#include "models/Format.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace parlane {

namespace {

// The route member is the key stored in the query's routes; the other two are display text.
struct RouteRow {
    const char16_t* title;
    const char16_t* subtitle;
    const char16_t* route;
};

constexpr RouteRow kRoutes[] = {
    {u"Direct", u"OpenAI, Anthropic, xAI — vérifiés par le banc", u"direct"},
    {u"Local (Orchane)", u"Orchane AI, ton service d'inférence — 0 $", u"local"},
    {u"OpenRouter", u"Catalogue OpenRouter", u"openrouter"},
};

// A toggle chip's flag, read and written in the query.
using Flag = bool ModelQuery::*;

} // namespace

const QList<double>& ExplorerFilterBar::priceCaps() {
    static const QList<double> caps = {0.5, 1, 3, 5, 15};
    return caps;
}

const QList<qint64>& ExplorerFilterBar::contextMinima() {
    static const QList<qint64> minima = {32'000, 128'000, 200'000, 400'000, 1'000'000};
    return minima;
}

QString ExplorerFilterBar::priceChipTitle(std::optional<double> cap) {
    return cap ? QStringLiteral("Entrée ≤ ") + priceText(*cap) + QStringLiteral(" / M")
               : QStringLiteral("Prix max");
}

QString ExplorerFilterBar::contextChipTitle(std::optional<qint64> minimum) {
    return minimum ? QStringLiteral("Contexte ≥ ") + Format::tokens(*minimum)
                   : QStringLiteral("Contexte min");
}

// With 340 models and no narrowing this gives "340 modèles"; with 12 left it gives "12 sur 340".
// Equality of the two numbers decides, so a filter that removes nothing still shows the plain
// count.
QString ExplorerFilterBar::resultCountText(qsizetype results, qsizetype universe) {
    if (results == universe) {
        return results == 1 ? QStringLiteral("1 modèle")
                            : QString::number(results) + QStringLiteral(" modèles");
    }
    return QString::number(results) + QStringLiteral(" sur ") + QString::number(universe);
}

// The row builders are called again on each query change to read the selected flags, so they must
// return rows in a stable order. Their actions hold the model by reference, so it must outlive the
// rows, while the route is captured by value because it is local to the loop.
QList<OptionRow::Spec> ExplorerFilterBar::routeRows(ExplorerModel& model) {
    QList<OptionRow::Spec> rows;
    for (const RouteRow& row : kRoutes) {
        const QString route = QString::fromUtf16(row.route);
        rows.append({QString::fromUtf16(row.title), QString::fromUtf16(row.subtitle), std::nullopt,
                     model.query().routes.contains(route), false,
                     [&model, route] { model.toggleRoute(route); }, std::nullopt});
    }
    return rows;
}

QList<OptionRow::Spec> ExplorerFilterBar::capabilityRows(ExplorerModel& model) {
    QList<OptionRow::Spec> rows;
    for (const QString& id : ModelFacet::capabilities()) {
        rows.append({ModelFacet::capabilityLabel(id), std::nullopt, ModelFacet::capabilitySymbol(id),
                     model.query().capabilities.contains(id), false,
                     [&model, id] { model.toggleCapability(id); }, std::nullopt});
    }
    return rows;
}

QList<OptionRow::Spec> ExplorerFilterBar::categoryRows(ExplorerModel& model) {
    QList<OptionRow::Spec> rows;
    for (const QString& id : ModelFacet::categories()) {
        // Free and open weights are toggle chips of their own.
        if (id == u"free" || id == u"open-weight") {
            continue;
        }
        const QString title = ModelFacet::categoryLabel(id);
        // A category may have no rule text. The iterator is read only when hasRule is true;
        // otherwise the row has no subtitle and its last field falls back to the title.
        const auto rule = model.categoryRules().constFind(id);
        const bool hasRule = rule != model.categoryRules().constEnd();
        rows.append({title, hasRule ? std::optional<QString>(*rule) : std::nullopt,
                     ModelFacet::categorySymbol(id), model.query().categories.contains(id), false,
                     [&model, id] { model.toggleCategory(id); }, hasRule ? *rule : title});
    }
    return rows;
}

QList<OptionRow::Spec> ExplorerFilterBar::priceRows(ExplorerModel& model) {
    const std::optional<double> current = model.query().maxInputPrice;
    // Copies the query as it stands at the click, not when the rows were built, so filters changed
    // in the meantime survive. The row actions copy this closure, since it is local to the
    // function.
    const auto setCap = [&model](std::optional<double> cap) {
        ModelQuery next = model.query();
        next.maxInputPrice = cap;
        model.setQuery(next);
    };
    QList<OptionRow::Spec> rows;
    rows.append({QStringLiteral("Sans plafond"), std::nullopt, std::nullopt, !current, true,
                 [setCap] { setCap(std::nullopt); }, std::nullopt});
    for (const double cap : priceCaps()) {
        // An empty optional equals no number, so without a cap only "Sans plafond" is selected.
        // The exact comparison of doubles works for caps picked here, which come from the same
        // list; a cap of 2 set elsewhere would select no row.
        rows.append({QStringLiteral("Entrée ≤ ") + priceText(cap) + QStringLiteral(" par M"), std::nullopt,
                     std::nullopt, current == cap, true, [setCap, cap] { setCap(cap); }, std::nullopt});
    }
    return rows;
}

QList<OptionRow::Spec> ExplorerFilterBar::contextRows(ExplorerModel& model) {
    const std::optional<qint64> current = model.query().minContext;
    // Same scheme as setCap: one field changes and the whole query goes back to the model.
    const auto setMinimum = [&model](std::optional<qint64> minimum) {
        ModelQuery next = model.query();
        next.minContext = minimum;
        model.setQuery(next);
    };
    QList<OptionRow::Spec> rows;
    rows.append({QStringLiteral("Sans minimum"), std::nullopt, std::nullopt, !current, true,
                 [setMinimum] { setMinimum(std::nullopt); }, std::nullopt});
    for (const qint64 minimum : contextMinima()) {
        rows.append({QStringLiteral("Au moins ") + Format::tokens(minimum) + QStringLiteral(" jetons"),
                     std::nullopt, std::nullopt, current == minimum, true,
                     [setMinimum, minimum] { setMinimum(minimum); }, std::nullopt});
    }
    return rows;
}

ExplorerFilterBar::ExplorerFilterBar(ExplorerModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    // Not Fixed: a fixed height would cap the second line away.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // Lets a parent layout ask heightForWidth(), which is how the bar gets room for its second
    // line when narrow.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_chipRow = new QWidget;
    auto* chips = new QHBoxLayout(m_chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(chipSpacing);
    // The layout holds the row at its size hint, so the row grows and shrinks with the chip titles
    // and counts. The scroll area does not resize it.
    chips->setSizeConstraint(QLayout::SetFixedSize);
    // The content is handed over as a function that builds a new list at each call, so a list
    // starts from the query of that moment.
    const auto addChip = [&](const QString& title, FilterChip::Content content) {
        auto* chip = new FilterChip(title, std::move(content), m_chipRow);
        chips->addWidget(chip, 0, Qt::AlignVCenter);
        m_chips.append(chip);
    };
    addChip(QStringLiteral("Fabricant"), [this] { return new MakerFilterList(m_model); });
    addChip(QStringLiteral("Route"), [this] { return optionPopover(280, &ExplorerFilterBar::routeRows); });
    addChip(QStringLiteral("Capacités"),
            [this] { return optionPopover(280, &ExplorerFilterBar::capabilityRows); });
    addChip(QStringLiteral("Catégories"),
            [this] { return optionPopover(380, &ExplorerFilterBar::categoryRows); });
    addChip(priceChipTitle(std::nullopt),
            [this] { return optionPopover(280, &ExplorerFilterBar::priceRows); });
    addChip(contextChipTitle(std::nullopt),
            [this] { return optionPopover(280, &ExplorerFilterBar::contextRows); });
    // These two filters hold a single value, which refresh() writes into the title, so a number
    // beside it would add nothing.
    priceChip()->setShowsCount(false);
    contextChip()->setShowsCount(false);

    // The layout still puts its own chipSpacing between a chip and the rule; adding 2 -
    // chipSpacing brings that gap to 2 pixels. The same is done on the other side.
    chips->addSpacing(2 - chipSpacing);
    chips->addWidget(new Hairline(Qt::Vertical, 16, m_chipRow), 0, Qt::AlignVCenter);
    chips->addSpacing(2 - chipSpacing);
    // One handler serves the three toggles through a pointer to the query's member. It flips the
    // value found in the current query rather than the chip's own state, and leaves the chip's
    // selected look to refresh().
    const auto addToggle = [&](const QString& title, const QString& symbol, Flag flag) {
        auto* chip = new ChipButton(title, ChipStyle{}, m_chipRow);
        chip->setSystemImage(symbol);
        chips->addWidget(chip, 0, Qt::AlignVCenter);
        connect(chip, &QAbstractButton::clicked, this, [this, flag] {
            ModelQuery next = m_model.query();
            next.*flag = !(next.*flag);
            m_model.setQuery(next);
        });
        return chip;
    };
    m_free = addToggle(QStringLiteral("Gratuit"), QStringLiteral("gift"), &ModelQuery::freeOnly);
    m_openWeight =
        addToggle(QStringLiteral("Poids ouverts"), QStringLiteral("lock.open"), &ModelQuery::openWeightOnly);
    m_favorites = addToggle(QStringLiteral("Favoris"), QStringLiteral("star"), &ModelQuery::favoritesOnly);

    m_scroller = new QScrollArea(this);
    m_scroller->setFrameShape(QFrame::NoFrame);
    // The hidden bars still hold the scroll position: eventFilter() and relayout() move the row
    // through the horizontal one.
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->setWidgetResizable(false);
    m_scroller->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scroller->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership of the row here, which is why the row was created without a
    // parent. setWidget() also turns on the row's background filling, so the call that turns it
    // off has to come after.
    m_scroller->setWidget(m_chipRow);
    m_chipRow->setAutoFillBackground(false);
    // The chips scroll without indicators (the wheel, and focus bringing a chip into view): a row
    // wider than the bar is cut on purpose.
    m_chipRow->setProperty("clippedOnPurpose", true);
    // The filter sits on the viewport because wheel events that the chips leave unhandled travel
    // up to it.
    m_scroller->viewport()->installEventFilter(this);

    m_trailing = new QWidget(this);
    auto* trailing = new QHBoxLayout(m_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(chipSpacing);
    trailing->setSizeConstraint(QLayout::SetFixedSize);
    m_clear = new TextButton(QStringLiteral("Effacer les filtres"), DesignTokens::font(FontRole::label),
                             ColorRole::accent, m_trailing);
    m_clear->setObjectName(QStringLiteral("explorer-clear-filters"));
    // refresh() casts this effect back to QGraphicsOpacityEffect without a check, so the button
    // must keep an effect of that type.
    m_clear->setGraphicsEffect(new QGraphicsOpacityEffect(m_clear));
    trailing->addWidget(m_clear);
    m_count = new FigureLabel(DesignTokens::font(FontRole::label), ColorRole::muted, m_trailing);
    m_count->setObjectName(QStringLiteral("explorer-count"));
    m_count->setAnimated(true);
    trailing->addWidget(m_count);
    connect(m_clear, &QAbstractButton::clicked, &m_model, &ExplorerModel::clearFilters);

    // The four signals share one refresh() that reads everything anew, so their order does not
    // matter. The direct call below sets the first state, before any signal.
    connect(&m_model, &ExplorerModel::queryChanged, this, &ExplorerFilterBar::refresh);
    connect(&m_model, &ExplorerModel::resultsChanged, this, &ExplorerFilterBar::refresh);
    connect(&m_model, &ExplorerModel::universeCountChanged, this, &ExplorerFilterBar::refresh);
    connect(&m_model, &ExplorerModel::categoryRulesChanged, this, &ExplorerFilterBar::refresh);
    refresh();
}

// Builds the list once, then on each query change runs the row function again and copies only the
// selected flags, matched by position. Titles and subtitles stay as they were when the list was
// built. The loop stops at the shorter of the two lists.
QWidget* ExplorerFilterBar::optionPopover(int width, RowsOf rows) {
    auto* list = new OptionList(width, rows(m_model));
    const auto follow = [this, list, rows] {
        const QList<OptionRow::Spec> specs = rows(m_model);
        for (qsizetype i = 0; i < specs.size() && i < list->rows().size(); ++i) {
            list->rows()[i]->setSelected(specs[i].selected);
        }
    };
    // With the list as the connection's context, Qt drops the connection when the list is
    // destroyed, so the raw pointer held by the closure is not used after that.
    connect(&m_model, &ExplorerModel::queryChanged, list, follow);
    return list;
}

void ExplorerFilterBar::refresh() {
    const ModelQuery& query = m_model.query();
    makerChip()->setCount(int(query.makers.size()));
    routeChip()->setCount(int(query.routes.size()));
    capabilityChip()->setCount(int(query.capabilities.size()));
    categoryChip()->setCount(int(query.categories.size()));
    priceChip()->setTitle(priceChipTitle(query.maxInputPrice));
    priceChip()->setCount(query.maxInputPrice ? 1 : 0);
    contextChip()->setTitle(contextChipTitle(query.minContext));
    contextChip()->setCount(query.minContext ? 1 : 0);
    m_free->setSelected(query.freeOnly);
    m_openWeight->setSelected(query.openWeightOnly);
    m_favorites->setSelected(query.favoritesOnly);
    m_favorites->setSystemImage(query.favoritesOnly ? QStringLiteral("star.fill") : QStringLiteral("star"));
    const QMap<QString, QString>& rules = m_model.categoryRules();
    PlainText::setToolTip(m_free, rules.value(QStringLiteral("free"), QStringLiteral("Modèles gratuits")));
    PlainText::setToolTip(
        m_openWeight, rules.value(QStringLiteral("open-weight"), QStringLiteral("Modèles à poids ouverts")));
    PlainText::setToolTip(m_favorites, QStringLiteral("Seulement mes favoris"));

    const bool showClear = query.hasFilters();
    // True only when the button's state has to change, so the fade does not restart at every
    // refresh. isHidden() reads the button's own flag; isVisible() would also be false while the
    // bar itself is off screen.
    if (m_clear->isHidden() == showClear) {
        m_clear->setVisible(showClear);
        if (showClear) {
            // The clear button arrives with the bar's spring (a short fade under reduced motion).
            auto* fade = static_cast<QGraphicsOpacityEffect*>(m_clear->graphicsEffect());
            fade->setOpacity(0);
            Motion::animate(fade, "opacity", 1.0, springSnappy);
        }
    }
    m_count->setText(resultCountText(m_model.results().size(), m_model.universeCount()));
    // New titles, counts or a shown clear button change the widths inside the bar without resizing
    // it, so no resizeEvent() would follow. The parent is told and the children are placed
    // directly.
    updateGeometry();
    relayout();
}

int ExplorerFilterBar::rowHeight() const {
    return std::max(m_chipRow->sizeHint().height(), m_trailing->sizeHint().height());
}

// Chips 900 wide and a trailing group of 200 fit from 1100 plus minimumGap upwards. relayout() and
// heightForWidth() must both decide by this test, or the height would not match the placement.
bool ExplorerFilterBar::fitsOnOneLine(int width) const {
    return m_chipRow->sizeHint().width() + minimumGap + m_trailing->sizeHint().width() <= width;
}

// The hint's width is that of a single line. Its height follows the actual width once the bar has
// gone to two lines, otherwise a layout reading the hint would leave no room for the second. The
// local width hides the method, hence this->width().
QSize ExplorerFilterBar::sizeHint() const {
    const int width = m_chipRow->sizeHint().width() + minimumGap + m_trailing->sizeHint().width();
    return QSize(width, heightForWidth(this->width() > 0 && m_twoLines ? this->width() : width));
}

// A least width of 0 lets the bar become narrower than its chips, which then scroll.
QSize ExplorerFilterBar::minimumSizeHint() const {
    return QSize(0, rowHeight());
}

// With chips 28 high and a trailing group 20 high, one line takes 28 and two take 48 plus
// lineSpacing. This mirrors the positions set in relayout().
int ExplorerFilterBar::heightForWidth(int width) const {
    return fitsOnOneLine(width) ? rowHeight() : rowHeight() + lineSpacing + m_trailing->sizeHint().height();
}

bool ExplorerFilterBar::eventFilter(QObject* watched, QEvent* event) {
    // The chips scroll sideways without a scroll bar: a vertical wheel moves them too.
    if (watched == m_scroller->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Touchpads may give pixels; a plain wheel gives eighths of a degree, so a usual notch of
        // 120 becomes 30 pixels.
        const QPoint delta = wheel->pixelDelta().isNull() ? wheel->angleDelta() / 4 : wheel->pixelDelta();
        QScrollBar* bar = m_scroller->horizontalScrollBar();
        // A sideways movement wins over a vertical one. The scroll bar clamps the value at both
        // ends.
        bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()));
        // The event is consumed even at the end of the row, so the wheel does not go on to scroll
        // what lies behind the bar.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ExplorerFilterBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// Runs after every refresh and resize. The children take their current size hints first, because
// the positions below are computed from those.
void ExplorerFilterBar::relayout() {
    m_chipRow->adjustSize();
    m_trailing->adjustSize();
    const QSize chipSize = m_chipRow->sizeHint();
    const QSize trailingSize = m_trailing->sizeHint();
    const int line = rowHeight();
    const bool twoLines = !fitsOnOneLine(width());
    // sizeHint() reads m_twoLines, so it is stored before the parent is asked to measure again.
    // Asking only on a change spares a new layout pass at each resize.
    if (twoLines != m_twoLines) {
        m_twoLines = twoLines;
        updateGeometry();
    }
    // On one line the chips keep their full width at the left and the trailing group ends at the
    // right edge: in a bar 1400 wide, a group of 200 starts at 1200. Each is centred on the taller
    // one's height.
    if (!twoLines) {
        m_scroller->setGeometry(0, (line - chipSize.height()) / 2, chipSize.width(), chipSize.height());
        m_trailing->setGeometry(width() - trailingSize.width(), (line - trailingSize.height()) / 2,
                                trailingSize.width(), trailingSize.height());
        // The whole row is visible again, so an offset left from the two-line state is dropped.
        m_scroller->horizontalScrollBar()->setValue(0);
        return;
    }
    // On two lines the scroller spans the bar and cuts a wider chip row, which the wheel can move;
    // the trailing group goes to the left of the second line.
    m_scroller->setGeometry(0, (line - chipSize.height()) / 2, width(), chipSize.height());
    m_trailing->setGeometry(0, line + lineSpacing, trailingSize.width(), trailingSize.height());
}

} // namespace parlane
