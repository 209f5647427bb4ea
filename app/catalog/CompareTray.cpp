/*
 * Shows the models picked for comparison as removable chips, next to the buttons that open the
 * table or the Arena and the one that empties the selection. The selection lives in ExplorerModel:
 * removing and clearing only change the model, and its change signal brings control back to
 * rebuild(), which makes all chips anew. Catalogue changes take the same path, since names may
 * differ afterwards. The owner sizes the tray through fitTo(), which chooses between a single line
 * and two stacked groups.
 */
#include "catalog/CompareTray.h"

#include "catalog/CatalogIdentity.h"
#include "catalog/ExplorerModel.h"
#include "design/DesignTokens.h"
#include "design/FlowLayout.h"
#include "design/FormControls.h"
#include "design/Hairline.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/ModelChip.h"
#include "design/TokenPalette.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace parlane {

namespace {

constexpr int kRemoveSide = 14;
constexpr int kRemoveSymbol = 8;
constexpr int kButtonHeight = 24;

// The "xmark" of a chip: a 14-pixel box that is all hit area.
class RemoveButton final : public QAbstractButton {
public:
    // The button shows nothing but a symbol, so the label is its only description for screen
    // readers. Tab focus makes it reachable by keyboard without taking the focus on a click.
    RemoveButton(const QString& label, QWidget* parent)
        : QAbstractButton(parent) {
        setFixedSize(kRemoveSide, kRemoveSide);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(label);
        setToolTip(QString());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // With no frame or background, the stronger colour is the only sign of keyboard focus or
        // of a press.
        QColor color =
            DesignTokens::shared().color(hasFocus() || isDown() ? ColorRole::text : ColorRole::muted);
        const QRectF symbol(rect().center().x() - kRemoveSymbol / 2.0 + 0.5,
                            rect().center().y() - kRemoveSymbol / 2.0 + 0.5, kRemoveSymbol, kRemoveSymbol);
        IconTable::paint(painter, symbol, QStringLiteral("xmark"), color);
    }
};

// A chosen model: its chip and its remove button on a capsule of `surface2`.
class TrayChip final : public QWidget {
public:
    // Takes the identity in short form for display and the full name for the remove button's
    // spoken label, so shortening does not make that label ambiguous.
    TrayChip(const ModelIdentity& shortIdentity, const QString& fullName, std::function<void()> remove,
             QWidget* parent)
        : QWidget(parent) {
        setFixedHeight(CompareTray::chipHeight);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 0, 5, 0);
        row->setSpacing(4);
        ModelChip::Options options;
        options.markSize = 14;
        options.font = DesignTokens::font(FontRole::label);
        options.showRoute = true;
        options.showCatalogNotice = false;
        row->addWidget(new ModelChip(shortIdentity, options, this), 0, Qt::AlignVCenter);
        auto* button = new RemoveButton(CompareTray::removeLabel(fullName), this);
        // The chip is the connection's context object, so the callback is disconnected when the
        // chip is destroyed.
        QObject::connect(button, &QAbstractButton::clicked, this, std::move(remove));
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_remove = button;
    }
    QAbstractButton* removeButton() const { return m_remove; }

protected:
    void paintEvent(QPaintEvent*) override {
        const DesignTokens& tokens = DesignTokens::shared();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Pulled in by half a pixel so that the one-pixel border, centred on the path, is not
        // clipped. A corner radius of half the remaining height then makes both ends full half
        // circles.
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath capsule;
        capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
        painter.fillPath(capsule, tokens.color(ColorRole::surface2));
        painter.setPen(QPen(tokens.color(ColorRole::border), 1));
        painter.drawPath(capsule);
    }

private:
    QAbstractButton* m_remove = nullptr;
};

// The letter spacing is in pixels and not a percentage, so it does not grow with the font size.
QFont titleFont() {
    QFont font = DesignTokens::font(FontRole::micro);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

} // namespace

// Static, so the chip's button can build its label before the tray's own construction is complete.
QString CompareTray::removeLabel(const QString& fullName) {
    return QStringLiteral("Retirer ") + fullName + QStringLiteral(" de la comparaison");
}

// The model and the catalogue are held by reference and must outlive the tray. Either callback may
// be empty; its button then does nothing when clicked.
CompareTray::CompareTray(ExplorerModel& model, CatalogStore& catalog, std::function<void()> open,
                         std::function<void()> arena, QWidget* parent)
    : FloatSurface(Style{qreal(trayHeight) / 2, ColorRole::border, 1, true}, parent)
    , m_model(model)
    , m_catalog(catalog) {
    setObjectName(QStringLiteral("explorer-compare-tray"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Resting 16 px above the screen's bottom edge, its shadow reaches below it and is cut there.
    setProperty("clippedOnPurpose", true);
    // Two groups side by side on one 46-pixel line; when the screen is narrower than that line, the
    // actions go under the chips and the chips wrap (fitTo).
    m_groups = new QBoxLayout(QBoxLayout::LeftToRight, this);
    // The vertical margins share out what the chip height leaves of the tray height, so a single
    // row of chips is centred and gives the tray its full height.
    m_groups->setContentsMargins(insetX, (trayHeight - chipHeight) / 2, insetX,
                                 (trayHeight - chipHeight) / 2);
    m_groups->setSpacing(spacing);
    auto* chips = new QWidget(this);
    m_chipRow = new FlowLayout(spacing, chips);
    // The chips have the only stretch factor, so extra width goes to them and the actions keep
    // their natural size.
    m_groups->addWidget(chips, 1, Qt::AlignVCenter);

    m_title = new QLabel(QStringLiteral("COMPARER"), chips);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(titleFont());
    // Title and hint take the height of a chip so that they line up with the chips on every line
    // of the flow.
    m_title->setFixedHeight(chipHeight);
    m_chipRow->addWidget(m_title);

    m_hint = new QLabel(QStringLiteral("Choisis au moins 2 modèles"), chips);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setFont(DesignTokens::font(FontRole::label));
    m_hint->setFixedHeight(chipHeight);
    m_chipRow->addWidget(m_hint);

    auto* actions = new QWidget(this);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(spacing);
    m_groups->addWidget(actions, 0, Qt::AlignVCenter);
    m_rule = new Hairline(Qt::Vertical, 18, actions);
    actionRow->addWidget(m_rule, 0, Qt::AlignVCenter);

    m_table = new QPushButton(QStringLiteral("Tableau comparatif"), actions);
    m_table->setObjectName(QStringLiteral("explorer-compare"));
    FormControls::stylePrimaryButton(m_table, kButtonHeight);
    m_table->setFont(DesignTokens::font(FontRole::label));
    // The callback is captured by value because the constructor's parameter is gone by the time of
    // a click. The test is needed, as calling an empty std::function throws.
    connect(m_table, &QPushButton::clicked, this, [open] {
        if (open) {
            open();
        }
    });
    actionRow->addWidget(m_table, 0, Qt::AlignVCenter);

    m_arena = new QPushButton(QStringLiteral("Ouvrir dans l'Arena"), actions);
    m_arena->setObjectName(QStringLiteral("explorer-arena"));
    FormControls::styleSecondaryButton(m_arena, kButtonHeight);
    m_arena->setFont(DesignTokens::font(FontRole::label));
    connect(m_arena, &QPushButton::clicked, this, [arena] {
        if (arena) {
            arena();
        }
    });
    actionRow->addWidget(m_arena, 0, Qt::AlignVCenter);

    m_clear = new IconButton(QStringLiteral("xmark.circle"), QStringLiteral("Vider la comparaison"),
                             IconButton::Role::none, [this] { m_model.setCompare({}); });
    m_clear->setParent(actions);
    actionRow->addWidget(m_clear, 0, Qt::AlignVCenter);
    // Takes up the spare width when the actions stand under the chips, so the buttons stay
    // together at the left.
    actionRow->addStretch(1);

    for (QLabel* label : {m_title, m_hint}) {
        TokenPalette::tint(label, QPalette::WindowText, ColorRole::muted);
    }
    connect(&m_model, &ExplorerModel::compareChanged, this, &CompareTray::rebuild);
    connect(&m_catalog, &CatalogStore::catalogChanged, this, &CompareTray::rebuild);
    // The signals report only later changes, so the selection already in the model is loaded here.
    // This must come after the title, hint and buttons exist, as rebuild() uses them all.
    rebuild();
}

// The cast holds because rebuild() fills m_chips with TrayChip objects alone. The pointers go
// stale at the next rebuild, so callers should not keep them.
QList<QAbstractButton*> CompareTray::removeButtons() const {
    QList<QAbstractButton*> buttons;
    for (QWidget* chip : m_chips) {
        buttons.append(static_cast<TrayChip*>(chip)->removeButton());
    }
    return buttons;
}

// Replaces all chips instead of looking for differences, which keeps their order equal to the
// model's.
void CompareTray::rebuild() {
    for (QWidget* chip : std::as_const(m_chips)) {
        m_chipRow->removeWidget(chip);
        chip->hide();
        // A rebuild may be running inside the click of one of these chips: its button calls
        // toggleCompare(), whose signal leads here. Deleting at once would destroy the button
        // while it is still emitting. Hiding first keeps the old chips off the screen until the
        // event loop removes them.
        chip->deleteLater();
    }
    m_chips.clear();
    // The chips go between the title and the hint: the hint is taken out and put back after them.
    m_chipRow->removeWidget(m_hint);
    const QStringList& ids = m_model.compare();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // Copied because the callback below keeps it beyond this loop, while ids refers to a list
        // that the model will change.
        const QString id = ids[i];
        const ModelIdentity shortIdentity = CatalogIdentity::identity(m_catalog, id, true);
        const QString fullName = CatalogIdentity::identity(m_catalog, id, false).name;
        auto* chip = new TrayChip(
            shortIdentity, fullName, [this, id] { m_model.toggleCompare(id); }, m_title->parentWidget());
        m_chipRow->addWidget(chip);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        chip->show();
        m_chips.append(chip);
    }
    m_chipRow->addWidget(m_hint);
    // A comparison needs two models, so the hint and the buttons switch together: below two the
    // hint is visible and both buttons are disabled.
    const bool enough = ids.size() >= 2;
    m_hint->setVisible(!enough);
    m_table->setEnabled(enough);
    m_arena->setEnabled(enough);
}

// Returns the size to give the tray within the available width, and leaves it arranged for that
// size. For an available width of 600, a line of 540 stays as it is, while a line of 700 is
// stacked at width 600 with the height its wrapped chips need.
QSize CompareTray::fitTo(int available) {
    // Goes back to the single line before measuring. Otherwise a tray already stacked would report
    // its stacked size and might not return to one line when the screen widens.
    setStacked(false);
    const QSize line = sizeHint();
    if (line.width() <= available) {
        return line;
    }
    setStacked(true);
    return {available, heightForWidth(available)};
}

// The layout's direction is itself the state, so there is no separate flag to keep in step.
bool CompareTray::isStacked() const {
    return m_groups->direction() == QBoxLayout::TopToBottom;
}

void CompareTray::setStacked(bool stacked) {
    if (stacked == isStacked()) {
        return;
    }
    m_groups->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Under the chips, the actions start at the left edge without the rule that parts them.
    m_rule->setVisible(!stacked);
    // Recalculates the layout at once, so that the sizeHint() or heightForWidth() that follows in
    // fitTo() reflects the new direction and not the previous one.
    m_groups->activate();
}

} // namespace parlane
