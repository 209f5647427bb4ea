/*
 * Shows one of three pages (loading, failed, kinds) according to what the LensModel holds, and
 * turns clicks into calls on the model or on the functions given by the owner. Nothing is changed
 * directly on a click: the model's signals come back and lead to the refresh methods, each of
 * which redraws its own part from the model's current state. The kind chips and the kinds list are
 * paired by index, so the chips have to be rebuilt whenever the list changes.
 */
#include "panels/LensLauncher.h"

#include "catalog/CatalogIdentity.h"
#include "catalog/CatalogStore.h"
#include "design/ChipStyle.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/FlowLayout.h"
#include "design/IconTable.h"
#include "design/ModelChip.h"
#include "design/PlainText.h"
#include "panels/LensModel.h"
#include "panels/LensTexts.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int chevronSize = 8;

QFont launcherFont() {
    return DesignTokens::uiFont(11.5, QFont::Medium);
}

ElidedLabel* caption(const QString& text, ColorRole role, int lines, QWidget* parent) {
    auto* label = new ElidedLabel(text, lines, parent);
    label->setFont(launcherFont());
    label->setColorRole(role);
    return label;
}

} // namespace

LensModelButton::LensModelButton(QWidget* parent)
    : QToolButton(parent) {
    setPopupMode(QToolButton::InstantPopup);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Modèle utilisé pour la prochaine lens"));
    setAccessibleName(QStringLiteral("Modèle de la lens"));
    auto* row = new QHBoxLayout(this);
    // The 12 px on the right (8 for the chevron, 4 of gap) keep the label clear of the chevron,
    // which paintEvent() draws.
    row->setContentsMargins(0, 0, chevronSize + 4, 0);
    row->setSpacing(4);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LensModelButton::sizeHint() const {
    // The visible label is a child widget in the layout, so the size is taken from there;
    // QToolButton's own hint would be worked out from a text and an icon that are not set.
    return layout()->sizeHint();
}

// The base painting is not called, which is what leaves out the frame and the menu arrow. The
// chevron's disabled look therefore has to be made here, by lowering the opacity.
void LensModelButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor color = DesignTokens::shared().color(ColorRole::muted);
    const QRectF chevron(width() - chevronSize, (height() - chevronSize) / 2.0, chevronSize, chevronSize);
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    IconTable::paint(painter, chevron, QStringLiteral("chevron.up.chevron.down"), color);
}

// Members are initialised in the order the header declares them, which matters here: m_failed,
// m_kinds and m_chips are the parents of members that come after them.
LensLauncher::LensLauncher(LensModel& model, const CatalogStore& catalog,
                           std::function<void(const QString& kindId)> start, std::function<void()> retry,
                           QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_catalog(catalog)
    , m_start(std::move(start))
    , m_stack(new QStackedLayout(this))
    , m_loading(caption(QStringLiteral("Chargement des lens…"), ColorRole::muted, 1, this))
    , m_failed(new QWidget(this))
    , m_error(caption(QString(), ColorRole::danger, 12, m_failed))
    , m_retry(new ChipButton(QStringLiteral("Réessayer"), ChipStyle{}, m_failed))
    , m_kinds(new QWidget(this))
    , m_chips(new QWidget(m_kinds))
    , m_flow(new FlowLayout(6, FlowLayout::Options{}, m_chips))
    , m_modelButton(new LensModelButton(m_kinds)) {
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_error->setObjectName(QStringLiteral("lens-load-error"));
    auto* failed = new QVBoxLayout(m_failed);
    failed->setContentsMargins(0, 0, 0, 0);
    failed->setSpacing(8);
    failed->addWidget(m_error);
    failed->addWidget(m_retry, 0, Qt::AlignLeft);
    connect(m_retry, &QAbstractButton::clicked, this, [retry = std::move(retry)] { retry(); });

    auto* kinds = new QVBoxLayout(m_kinds);
    kinds->setContentsMargins(0, 0, 0, 0);
    kinds->setSpacing(8);
    kinds->addWidget(m_chips);
    auto* modelRow = new QHBoxLayout;
    modelRow->setSpacing(6);
    modelRow->addWidget(caption(QStringLiteral("Modèle"), ColorRole::muted, 1, m_kinds), 0);
    modelRow->addWidget(m_modelButton, 0);
    modelRow->addStretch(1);
    kinds->addLayout(modelRow);
    auto* menu = new QMenu(m_modelButton);
    m_modelButton->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &LensLauncher::fillModelMenu);

    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_failed);
    m_stack->addWidget(m_kinds);
    // The chips come first, so that the page refresh() brings up already holds them.
    connect(&m_model, &LensModel::kindsChanged, this, [this] {
        rebuildKinds();
        refresh();
    });
    connect(&m_model, &LensModel::loadErrorChanged, this, &LensLauncher::refresh);
    connect(&m_model, &LensModel::runChanged, this, &LensLauncher::refreshRunState);
    connect(&m_model, &LensModel::modelIdChanged, this, &LensLauncher::refreshModelLabel);
    connect(&m_catalog, &CatalogStore::catalogChanged, this, &LensLauncher::refreshModelLabel);
    // The signals report later changes only, so what the model already holds is read once here.
    rebuildKinds();
    refreshModelLabel();
    refresh();
}

void LensLauncher::refresh() {
    // Known kinds win over an error: if a later load fails, the chips stay, and the error page
    // shows only while the list is empty.
    if (!m_model.kinds().isEmpty()) {
        m_state = State::kinds;
        m_stack->setCurrentWidget(m_kinds);
    } else if (m_model.loadError()) {
        m_state = State::failed;
        m_error->setText(*m_model.loadError());
        m_stack->setCurrentWidget(m_failed);
    } else {
        m_state = State::loading;
        m_stack->setCurrentWidget(m_loading);
    }
    updateGeometry();
}

void LensLauncher::rebuildKinds() {
    // The chips are made again in the order of kinds(), which refreshRunState() relies on. New
    // chips know nothing of a run under way, so that state is applied at the end.
    qDeleteAll(m_kindButtons);
    m_kindButtons.clear();
    for (const LensKind& kind : m_model.kinds()) {
        auto* chip = new ChipButton(kind.label, ChipStyle{}, m_chips);
        if (kind.usesWeb) {
            chip->setSystemImage(QStringLiteral("globe"));
        }
        chip->setObjectName(QStringLiteral("lens-kind-") + kind.id);
        PlainText::setToolTip(chip, LensTexts::kindTooltip(kind));
        chip->setAccessibleName(LensTexts::kindAccessibleLabel(kind));
        // The id is copied into the handler, because `kind` is only a reference into the list
        // being walked.
        connect(chip, &QAbstractButton::clicked, this, [this, id = kind.id] { m_start(id); });
        m_flow->addWidget(chip);
        m_kindButtons.append(chip);
    }
    refreshRunState();
}

void LensLauncher::refreshRunState() {
    const bool running = m_model.isRunning();
    // Chip i stands for kind i. The double bound keeps the index inside both lists if their
    // lengths differ: with 3 chips and 2 kinds, only 0 and 1 are handled.
    for (qsizetype i = 0; i < m_kindButtons.size() && i < m_model.kinds().size(); ++i) {
        m_kindButtons[i]->setEnabled(!running);
        // run() is dereferenced only behind `running`, so the model must hold a run whenever
        // isRunning() is true.
        m_kindButtons[i]->setSelected(running && m_model.run()->lens == m_model.kinds()[i].id);
    }
    m_modelButton->setEnabled(!running);
}

void LensLauncher::refreshModelLabel() {
    // The label is replaced as a whole, since the two cases use different widget types and a
    // catalog change can alter how an unchanged id is shown. Both branches set the pointer again.
    delete m_modelLabel;
    if (const std::optional<QString>& id = m_model.modelId()) {
        ModelChip::Options options;
        options.markSize = 13;
        options.font = launcherFont();
        options.showRoute = true;
        options.showCatalogNotice = false;
        options.breathing = false;
        auto* chip = new ModelChip(CatalogIdentity::identity(m_catalog, id, false), options, m_modelButton);
        // Presses have to pass through to the button beneath, or the menu would not open from the
        // chip.
        chip->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_modelLabel = chip;
    } else {
        m_modelLabel = caption(QStringLiteral("Par défaut du serveur"), ColorRole::text2, 1, m_modelButton);
        m_modelLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The width is measured in the same font the caption uses, plus 2 px: a text 120 px wide
        // gets 122.
        m_modelLabel->setFixedWidth(
            QFontMetrics(launcherFont()).horizontalAdvance(QStringLiteral("Par défaut du serveur")) + 2);
    }
    m_modelButton->layout()->addWidget(m_modelLabel);
    m_modelButton->updateGeometry();
}

void LensLauncher::fillModelMenu() {
    QMenu* menu = m_modelButton->menu();
    // Without this, each opening would add the whole list again below the previous one.
    menu->clear();
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    // Empty means the server's default, and an empty optional equals no id, so then only the first
    // entry is checked. A chosen id that the quick list lacks leaves every entry unchecked.
    const std::optional<QString> chosen = m_model.modelId();
    QAction* byDefault = menu->addAction(PlainText::menuText(QStringLiteral("Par défaut du serveur")));
    byDefault->setCheckable(true);
    byDefault->setChecked(!chosen);
    group->addAction(byDefault);
    connect(byDefault, &QAction::triggered, this, [this] { m_model.setModelId(std::nullopt); });
    menu->addSeparator();
    for (const AIModel& model : m_catalog.quickModels()) {
        QAction* entry = menu->addAction(PlainText::menuText(LensTexts::modelEntry(model)));
        entry->setCheckable(true);
        entry->setChecked(chosen == model.id);
        entry->setData(model.id);
        group->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, id = model.id] { m_model.setModelId(id); });
    }
}

} // namespace parlane
