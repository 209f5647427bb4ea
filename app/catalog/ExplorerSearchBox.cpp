/*
 * Wraps a frameless line edit in a rounded box with a magnifier and a clear button, and paints the
 * box itself. Typing and the clear button emit textChanged, while setText() changes the field
 * silently, so an owner can write a text back without starting a loop. Focus is watched through an
 * event filter on the field; it starts the animation between 0 and 1, and paintEvent turns
 * m_focusProgress into the border's colour and thickness.
 */
#include "catalog/ExplorerSearchBox.h"

#include "design/DesignTokens.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/Motion.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace parlane {

namespace {

constexpr int kGlass = 13;

// Linear in each channel, alpha included: red 0.2 towards 0.8 at t = 0.5 gives 0.5. t is not
// clamped, so it should stay between 0 and 1.
QColor blend(const QColor& from, const QColor& to, qreal t) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * float(t),
                            from.greenF() + (to.greenF() - from.greenF()) * float(t),
                            from.blueF() + (to.blueF() - from.blueF()) * float(t),
                            from.alphaF() + (to.alphaF() - from.alphaF()) * float(t));
}

} // namespace

ExplorerSearchBox::ExplorerSearchBox(QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 8, 0);
    layout->setSpacing(8);

    auto* glass = new QLabel(this);
    glass->setFixedSize(kGlass + 2, kGlass + 2);
    layout->addWidget(glass);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("explorer-search"));
    m_field->setAccessibleName(QStringLiteral("Rechercher dans le catalogue"));
    m_field->setPlaceholderText(QStringLiteral("Rechercher un modèle, un fabricant, un identifiant…"));
    m_field->setFrame(false);
    m_field->setFont(DesignTokens::uiFont(14));
    // The field has to be transparent, or it would cover the surface that paintEvent fills behind
    // it.
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    // Focus events go to the field, not to this widget, so they are caught there.
    m_field->installEventFilter(this);
    layout->addWidget(m_field, 1);

    m_clear = new IconButton(QStringLiteral("xmark.circle.fill"), QStringLiteral("Effacer la recherche"),
                             IconButton::Role::none, [this] {
                                 m_field->clear();
                                 // clear() does not count as an edit and textEdited stays quiet,
                                 // so the signal has to be emitted here.
                                 emit textChanged(QString());
                             });
    m_clear->setParent(this);
    m_clear->setVisible(false);
    layout->addWidget(m_clear);

    // The colour and the pixel ratio are fixed in the pixmap, so it is rendered again whenever the
    // tokens change; update() repaints the box in the new colours as well.
    const auto paintGlass = [glass, this] {
        glass->setPixmap(IconTable::pixmap(QStringLiteral("magnifyingglass"), kGlass,
                                           DesignTokens::shared().color(ColorRole::muted),
                                           devicePixelRatioF()));
        update();
    };
    paintGlass();
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, paintGlass);
    // textEdited reports the user's own edits, not programmatic changes.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        emit textChanged(text);
    });
    // Also fires for setText() and clear(), which keeps the button in step with the field without
    // emitting this widget's signal.
    connect(m_field, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_clear->setVisible(!text.isEmpty()); });
}

QString ExplorerSearchBox::text() const {
    return m_field->text();
}

void ExplorerSearchBox::setText(const QString& text) {
    // Setting an equal text would still move the cursor to the end, which would disturb someone
    // typing in the middle.
    if (m_field->text() != text) {
        m_field->setText(text);
    }
}

void ExplorerSearchBox::setFocusProgress(qreal progress) {
    m_focusProgress = progress;
    update();
}

bool ExplorerSearchBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        // The same short ease-out whether or not motion is reduced.
        Motion::animate(this, "focusProgress", focused ? 1.0 : 0.0, fadeQuick);
        emit focusChanged(focused);
    }
    // The event is observed, not consumed, so the field still handles its focus as usual.
    return QWidget::eventFilter(watched, event);
}

void ExplorerSearchBox::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal lineWidth = 1 + 0.5 * m_focusProgress;
    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    painter.fillPath(shape, tokens.color(ColorRole::surface));
    // Drawn inside the shape.
    const qreal half = lineWidth / 2;
    painter.setPen(QPen(
        blend(tokens.color(ColorRole::border), tokens.color(ColorRole::accent), m_focusProgress), lineWidth));
    painter.drawRoundedRect(bounds.adjusted(half, half, -half, -half), radius - half, radius - half);
}

} // namespace parlane
