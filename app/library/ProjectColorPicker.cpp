/*
 * Offers a row of checkable round buttons, one for no colour and one per palette colour, and
 * reports the choice. The chosen colour lives in m_color alone; the checks are derived from it by
 * updateChecks() after each change. setColor() and pick() both take that path, but only pick(),
 * reached by a click, emits colorPicked, so an owner can set a colour without hearing it back. The
 * buttons paint themselves from the design tokens.
 */
#include "library/ProjectColorPicker.h"

#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "library/ProjectPalette.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace parlane {

namespace {

constexpr int kProjectColorPickerSpacing = 7;
constexpr int kSwatch = 18;
constexpr int kFrame = 24;
constexpr int kNoneFrame = 20;

// A picker button drawn from the tokens: the "circle.slash" symbol, or a swatch with its ring.
class ColorButton : public QToolButton {
public:
    ColorButton(std::optional<QString> color, QWidget* parent)
        : QToolButton(parent)
        , m_color(std::move(color)) {
        setCheckable(true);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the button but a click does not focus it, so the dotted focus outline
        // follows keyboard use.
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(m_color ? kFrame : kNoneFrame, m_color ? kFrame : kNoneFrame);
        const QString name = m_color ? projectColorName(*m_color) : QStringLiteral("Aucune couleur");
        PlainText::setToolTip(this, name);
        setAccessibleName(m_color ? QStringLiteral("Couleur ") + name : name);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const DesignTokens& tokens = DesignTokens::shared();
        if (!m_color) {
            const QColor tone = tokens.color(isChecked() ? ColorRole::text : ColorRole::text2);
            IconTable::paint(painter, QRectF(rect()).adjusted(2, 2, -2, -2), QStringLiteral("circle.slash"),
                             tone);
        } else {
            // Centres the swatch: (24 - 18) / 2 = 3, so it covers pixels 3 to 21 of the frame.
            const QRectF swatch((width() - kSwatch) / 2.0, (height() - kSwatch) / 2.0, kSwatch, kSwatch);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ProjectColorPicker::displayColor(m_color));
            painter.drawEllipse(swatch);
            if (isChecked()) {
                // A 2-pixel ring inside the 24-pixel frame, leaving a 1-pixel gap around the swatch.
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(tokens.color(ColorRole::text), 2));
                painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
            }
        }
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(tokens.color(ColorRole::accent), 1, Qt::DotLine));
            // The half-pixel inset keeps the 1-pixel line wholly inside the widget. It is drawn
            // last so that it stays visible over the ring of a checked swatch.
            painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    std::optional<QString> m_color;
};

} // namespace

ProjectColorPicker::ProjectColorPicker(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("project-color-picker"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kProjectColorPickerSpacing);
    // The absent choice goes first, which fixes the layout updateChecks() relies on: button 0 is
    // no colour and button i + 1 is palette colour i.
    std::vector<std::optional<QString>> choices{std::nullopt};
    for (const QString& color : ProjectPalette::colors()) {
        choices.emplace_back(color);
    }
    for (const std::optional<QString>& choice : choices) {
        auto* button = new ColorButton(choice, this);
        connect(button, &QToolButton::clicked, this, [this, choice] { pick(choice); });
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_buttons.append(button);
    }
    row->addStretch(1);
    // Colours are read while painting, so a repaint is enough to follow a change of the tokens.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    updateChecks();
}

QColor ProjectColorPicker::displayColor(const std::optional<QString>& color) {
    return colorFromHex(color).value_or(DesignTokens::shared().color(ColorRole::accent));
}

void ProjectColorPicker::setColor(const std::optional<QString>& color) {
    m_color = color;
    updateChecks();
}

// A click has already toggled the button, and there is no exclusive group. Setting the checks
// again unchecks the previous button and re-checks a swatch that was clicked while already
// selected.
void ProjectColorPicker::pick(const std::optional<QString>& color) {
    m_color = color;
    updateChecks();
    emit colorPicked(color);
}

void ProjectColorPicker::updateChecks() {
    m_buttons.first()->setChecked(!m_color);
    // The texts are compared exactly. With "a1b2c3" in the palette, "A1B2C3" checks no swatch, and
    // the first button stays unchecked too because a colour is present.
    for (qsizetype index = 0; index < ProjectPalette::colors().size(); ++index) {
        m_buttons.at(index + 1)->setChecked(m_color == ProjectPalette::colors().at(index));
    }
}

} // namespace parlane
