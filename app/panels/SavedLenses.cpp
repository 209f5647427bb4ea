#include "panels/SavedLenses.h"

#include "catalog/CatalogStore.h"
#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/IconButton.h"
#include "design/TextElision.h"
#include "panels/LensModel.h"
#include "panels/LensTexts.h"
#include "panels/PanelSection.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace parlane {

namespace {

// This margin is used twice, inside each row and as the overhang of the rows' host. Both must be
// equal for the row text to line up with the section's text.
constexpr int rowSideMargin = 8;
constexpr int rowVerticalMargin = 5;
constexpr qreal savedLensesRowRadius = 10;

QFont savedLensesTitleFont() {
    return DesignTokens::uiFont(13, QFont::Medium);
}

QFont savedLensesDetailFont() {
    return DesignTokens::uiFont(10.5);
}

} // namespace

SavedLensButton::SavedLensButton(const QString& title, const QString& detail, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_detail(detail) {
    setCursor(Qt::PointingHandCursor);
    // The button paints its title itself and sets no button text, so the accessible name has to be
    // given here.
    setAccessibleName(QStringLiteral("Rouvrir la lens ") + title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SavedLensButton::setSelected(bool selected) {
    if (selected != m_selected) {
        m_selected = selected;
        setAccessibleDescription(selected ? QStringLiteral("sélectionnée") : QString());
        update();
    }
}

QSize SavedLensButton::sizeHint() const {
    // The 1 is the gap between the two lines, and paintEvent uses the same gap and fonts. Lines of
    // 16 and 13 px give a height of 30; changing one method without the other would cut off the
    // detail.
    const int height = QFontMetrics(savedLensesTitleFont()).height() + 1 +
                       int(FigureText::size(m_detail, savedLensesDetailFont()).height());
    return QSize(int(std::max(QFontMetrics(savedLensesTitleFont()).horizontalAdvance(m_title),
                              int(FigureText::width(m_detail, savedLensesDetailFont())))),
                 height);
}

QSize SavedLensButton::minimumSizeHint() const {
    // The width may shrink well below the text, which paintEvent then elides. The height stays
    // fixed.
    return QSize(40, sizeHint().height());
}

void SavedLensButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const DesignTokens& tokens = DesignTokens::shared();
    // Disabled takes precedence over pressed: 0.5 when disabled, 0.7 when held down, else 1.
    painter.setOpacity(isEnabled() ? (isDown() ? 0.7 : 1.0) : 0.5);
    const QFontMetrics titleMetrics(savedLensesTitleFont());
    painter.setFont(savedLensesTitleFont());
    painter.setPen(tokens.color(m_selected ? ColorRole::accent : ColorRole::text));
    painter.drawText(QRect(0, 0, width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     elidedText(m_title, titleMetrics, width()));
    painter.setPen(tokens.color(ColorRole::muted));
    const QSizeF detailSize = FigureText::size(m_detail, savedLensesDetailFont());
    FigureText::draw(painter, QRectF(0, titleMetrics.height() + 1, width(), detailSize.height()),
                     FigureText::elided(m_detail, savedLensesDetailFont(), width()), savedLensesDetailFont());
}

// The delete button gets an empty action, as SavedLenses connects to its clicked signal instead.
SavedLensRow::SavedLensRow(const StoredLens& lens, const QString& title, const QString& detail,
                           QWidget* parent)
    : QWidget(parent)
    , m_lens(lens)
    , m_reopen(new SavedLensButton(title, detail, this))
    , m_delete(new IconButton(QStringLiteral("trash"), QStringLiteral("Supprimer la lens ") + title,
                              IconButton::Role::none, {}, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(rowSideMargin, rowVerticalMargin, rowSideMargin, rowVerticalMargin);
    row->setSpacing(6);
    row->addWidget(m_reopen, 1);
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void SavedLensRow::setSelected(bool selected) {
    if (selected != m_selected) {
        m_selected = selected;
        m_reopen->setSelected(selected);
        update();
    }
}

void SavedLensRow::paintEvent(QPaintEvent*) {
    // Only the selected row has a background. The row paints before its child widgets, so the fill
    // lies behind both buttons.
    if (!m_selected) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), savedLensesRowRadius, savedLensesRowRadius);
    painter.fillPath(shape, DesignTokens::shared().color(ColorRole::accentSoft));
}

SavedLenses::SavedLenses(LensModel& model, const CatalogStore& catalog,
                         std::function<void(const StoredLens&)> askDelete, std::function<QDateTime()> now,
                         QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_catalog(catalog)
    , m_askDelete(std::move(askDelete))
    , m_now(std::move(now)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    connect(&m_model, &LensModel::lensesChanged, this, &SavedLenses::rebuild);
    // Row titles come from the model's label for each lens, so a change of kinds needs new rows
    // too.
    connect(&m_model, &LensModel::kindsChanged, this, &SavedLenses::rebuild);
    connect(&m_model, &LensModel::selectedIdChanged, this, &SavedLenses::refreshSelection);
    connect(&m_model, &LensModel::runChanged, this, &SavedLenses::refreshSelection);
    rebuild();
}

void SavedLenses::rebuild() {
    delete m_section;
    m_section = nullptr;
    m_rows.clear();
    const QList<StoredLens>& lenses = m_model.lenses();
    setVisible(!lenses.isEmpty());
    if (lenses.isEmpty()) {
        return;
    }
    m_section = new PanelSection(QStringLiteral("Enregistrées pour cette réponse (%1)").arg(lenses.size()),
                                 nullptr, this);
    // The rows reach 8 px past the section's text on both sides (their own margins line their text
    // up with it): they sit over a stand-in of the section's content, widened by 8 px each way.
    auto* standIn = new QWidget(m_section);
    auto* rows = new QWidget(m_section);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The time is read once, so all the rows are described relative to the same moment. Their
    // details are not updated until the next rebuild.
    const QDateTime now = m_now();
    for (const StoredLens& lens : lenses) {
        const QString title = m_model.label(lens.lens);
        auto* row = new SavedLensRow(
            lens, title, LensTexts::savedDetail(lens, m_catalog.displayName(lens.modelId), now), rows);
        connect(row->reopenButton(), &QAbstractButton::clicked, this, [this, id = lens.id] {
            // The current run is closed first, because a row cannot appear selected while the
            // model has a run. If the model is still running afterwards, the selection is left
            // alone.
            m_model.closeRun();
            if (!m_model.isRunning()) {
                m_model.setSelectedId(id);
            }
        });
        // The lens is captured by value, as the loop variable refers to an entry of the model's
        // list, which may have changed by the time of the click.
        connect(row->deleteButton(), &QAbstractButton::clicked, this, [this, lens] { m_askDelete(lens); });
        column->addWidget(row);
        m_rows.append(row);
    }
    standIn->setFixedHeight(column->sizeHint().height());
    m_section->add(standIn);
    m_rowsHost = rows;
    m_standIn = standIn;
    // The filter reads m_rowsHost and m_standIn, so both are set before it is installed. It is in
    // place before the section joins the layout, in time for the resize that first positions the
    // rows.
    standIn->installEventFilter(this);
    layout()->addWidget(m_section);
    // New rows start unselected with their buttons enabled, so the current state has to be applied
    // to them.
    refreshSelection();
}

bool SavedLenses::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_standIn && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        m_rowsHost->setGeometry(m_standIn->geometry().adjusted(-rowSideMargin, 0, rowSideMargin, 0));
    }
    return QWidget::eventFilter(watched, event);
}

void SavedLenses::refreshSelection() {
    const bool running = m_model.isRunning();
    for (SavedLensRow* row : std::as_const(m_rows)) {
        // Any run the model holds clears the selection from the rows, whereas only one in progress
        // disables reopening. Delete buttons are not touched here.
        row->setSelected(!m_model.run() && m_model.selectedId() == row->lens().id);
        row->reopenButton()->setEnabled(!running);
    }
}

} // namespace parlane
