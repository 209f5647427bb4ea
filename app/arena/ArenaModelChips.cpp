/*
 * Shows the view model's selection as a wrapping row of capsules, followed by the add button and
 * the counter. A change of selection or catalogue replaces all capsules in rebuild, while the
 * start or end of a run goes through refreshState, which only switches what is enabled or looks
 * selected. Removing a model calls the view model and leaves the row to selectedChanged. The
 * popover is held in a guarded pointer, and whether that is set is what counts as the picker being
 * open.
 */
#include "arena/ArenaModelChips.h"

#include "arena/ArenaModelPicker.h"
#include "arena/ArenaViewModel.h"
#include "catalog/CatalogIdentity.h"
#include "catalog/CatalogStore.h"
#include "catalog/PopoverFrame.h"
#include "design/ChipStyle.h"
#include "design/DesignTokens.h"
#include "design/FigureLabel.h"
#include "design/FlowLayout.h"
#include "design/IconButton.h"
#include "design/ModelChip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace parlane {

namespace {

const QFont& chipFont() {
    static const QFont font = DesignTokens::uiFont(11.5, QFont::Medium);
    return font;
}

// One chosen model: its chip and its remove control on a `surface2` capsule with a hairline inside.
class SelectedModelChip : public QWidget {
public:
    SelectedModelChip(const ModelIdentity& identity, const QString& displayName, QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("arena-model-chip"));
        // The id travels with the widget as a dynamic property, from which chipIds reads it back.
        setProperty("modelId", identity.id);
        setFixedHeight(ArenaModelChips::itemHeight);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(9, 0, 2, 0);
        row->setSpacing(2);
        ModelChip::Options options;
        options.markSize = 15;
        options.font = chipFont();
        options.showRoute = true;
        options.showCatalogNotice = false;
        row->addWidget(new ModelChip(identity, options, this), 0, Qt::AlignVCenter);
        remove = new IconButton(QStringLiteral("xmark"), QStringLiteral("Retirer ") + displayName,
                                IconButton::Role::none, {}, this);
        remove->setObjectName(QStringLiteral("arena-remove-model"));
        remove->setSymbolSide(9);
        row->addWidget(remove, 0, Qt::AlignVCenter);
        // The colours are read at paint time, so a change of tokens needs only a repaint.
        connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    }

    // Public because the row connects its click and enables or disables it. The chip owns it as a
    // child.
    IconButton* remove = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const DesignTokens& tokens = DesignTokens::shared();
        // A 1 px pen is centred on its path, so half a pixel off each side keeps the stroke inside
        // the widget. At a height of 28 the bounds are 27 high and the corner radius is 13.5.
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath capsule;
        capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
        painter.fillPath(capsule, tokens.color(ColorRole::surface2));
        painter.setPen(QPen(tokens.color(ColorRole::border), 1));
        painter.drawPath(capsule);
    }
};

} // namespace

ArenaModelChips::ArenaModelChips(ArenaViewModel& model, CatalogStore& catalog, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_catalog(catalog)
    , m_flow(new FlowLayout(spacing, FlowLayout::Options{false, true}, this)) {
    setObjectName(QStringLiteral("arena-model-chips"));
    m_flow->setContentsMargins(0, 0, 0, 0);
    // The button and the counter are made once and reused by each rebuild; the popover is anchored
    // to this button.
    m_add = new ChipButton(QString(), ChipStyle{}, this);
    m_add->setObjectName(QStringLiteral("arena-add-model"));
    m_add->setSystemImage(QStringLiteral("plus"));
    m_add->setFixedHeight(itemHeight);
    connect(m_add, &QAbstractButton::clicked, this, &ArenaModelChips::openPicker);
    m_counter = new FigureLabel(chipFont(), ColorRole::muted, this);
    m_counter->setObjectName(QStringLiteral("arena-model-counter"));
    m_counter->setFixedHeight(itemHeight);
    connect(&m_model, &ArenaViewModel::selectedChanged, this, &ArenaModelChips::rebuild);
    connect(&m_model, &ArenaViewModel::runningChanged, this, &ArenaModelChips::refreshState);
    connect(&m_catalog, &CatalogStore::catalogChanged, this, &ArenaModelChips::rebuild);
    rebuild();
}

ArenaModelChips::~ArenaModelChips() {
    // Disconnecting first keeps anything the popover emits while being deleted from running the
    // closed handler on an object that is itself going away.
    if (m_popover) {
        m_popover->disconnect(this);
        delete m_popover;
    }
}

void ArenaModelChips::rebuild() {
    while (m_flow->count() > 0) {
        // This frees the layout item, not its widget, so the add button and the counter survive
        // and are put back below.
        delete m_flow->takeAt(0);
    }
    // A chip may be going away from its own remove control's click: never deleted inside it.
    for (QWidget* chip : std::as_const(m_chips)) {
        // deleteLater leaves the chip alive until control is back in the event loop; unless hidden
        // it would still show among the new ones.
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    for (const QString& id : m_model.selected()) {
        auto* chip = new SelectedModelChip(CatalogIdentity::identity(m_catalog, id, false),
                                           m_catalog.displayName(id), this);
        // Toggling removes here, since a chip exists only for a selected id. The id is copied
        // because the selection this loop reads changes later.
        connect(chip->remove, &QAbstractButton::clicked, this, [this, id] { m_model.toggleModel(id); });
        m_chips.append(chip);
        m_flow->addWidget(chip);
        // A child created when its parent is already on screen starts hidden.
        chip->show();
    }
    m_flow->addWidget(m_add);
    m_flow->addWidget(m_counter);
    m_add->setLabel(m_model.selected().isEmpty() ? QStringLiteral("Choisir des modèles")
                                                 : QStringLiteral("Ajouter"));
    m_counter->setText(ArenaModelPicker::countText(m_model.selected().size()));
    refreshState();
    updateGeometry();
}

void ArenaModelChips::refreshState() {
    const bool running = m_model.running();
    for (QWidget* chip : std::as_const(m_chips)) {
        // The cast holds because rebuild alone fills m_chips, and only with this class.
        static_cast<SelectedModelChip*>(chip)->remove->setEnabled(!running);
    }
    m_add->setEnabled(!running);
    m_add->setSelected(isPickerOpen());
}

void ArenaModelChips::openPicker() {
    if (m_popover) {
        return;
    }
    m_popover = new PopoverFrame(m_add, new ArenaModelPicker(m_model, m_catalog));
    // Disconnecting makes the handler run once per popover. The pointer must be cleared before
    // refreshState, which reads it through isPickerOpen to take the selected look off the button.
    connect(m_popover, &PopoverFrame::closed, this, [this] {
        if (m_popover) {
            m_popover->disconnect(this);
        }
        m_popover = nullptr;
        refreshState();
        emit pickerOpenChanged(false);
    });
    // m_popover is set by now, so this gives the button its selected look before the popover
    // opens.
    refreshState();
    m_popover->open();
    emit pickerOpenChanged(true);
}

ArenaModelPicker* ArenaModelChips::picker() const {
    // openPicker is the one place that makes a popover, and it puts an ArenaModelPicker inside.
    return m_popover ? static_cast<ArenaModelPicker*>(m_popover->content()) : nullptr;
}

QStringList ArenaModelChips::chipIds() const {
    QStringList ids;
    for (const QWidget* chip : m_chips) {
        ids.append(chip->property("modelId").toString());
    }
    return ids;
}

QList<IconButton*> ArenaModelChips::removeButtons() const {
    QList<IconButton*> buttons;
    for (QWidget* chip : m_chips) {
        buttons.append(static_cast<SelectedModelChip*>(chip)->remove);
    }
    return buttons;
}

} // namespace parlane
