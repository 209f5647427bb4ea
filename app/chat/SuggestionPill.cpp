/*
 * Lays out a one-row pill on a floating surface: a caption, a model chip wrapped in a bare button,
 * and a dismiss button. The constructor builds it all with a placeholder identity in the chip;
 * setSuggestion then fills in the model, the tooltip and the accessible name, and can be called
 * again for another suggestion. Clicks are handed to the two callbacks given at construction;
 * nothing here hides the pill.
 */
#include "chat/SuggestionPill.h"

#include "design/DesignTokens.h"
#include "design/FloatSurface.h"
#include "design/IconButton.h"
#include "design/ModelChip.h"
#include "design/PlainText.h"
#include "design/TokenLabel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QStringList>

namespace parlane {

namespace {

// A bare button around a chip: the chip draws, the button takes the click.
class SuggestionPillButton : public QAbstractButton {
public:
    explicit SuggestionPillButton(QWidget* parent)
        : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // Must be defined because paintEvent is pure virtual in QAbstractButton.
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

SuggestionPill::SuggestionPill(std::function<void()> use, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent)
    , m_surface(new FloatSurface(FloatSurface::Style{11, ColorRole::border, 1, false}, this))
    , m_use(new SuggestionPillButton(m_surface))
    , m_chip(new ModelChip(
          ModelIdentity(QStringLiteral("—")),
          ModelChip::Options{13, DesignTokens::uiFont(11.5, QFont::Medium), true, false, false}, m_use))
    , m_dismiss(new IconButton(QStringLiteral("xmark"), QStringLiteral("Ignorer la suggestion"),
                               IconButton::Role::none, std::move(dismiss), m_surface)) {
    setObjectName(QStringLiteral("model-suggestion"));
    m_use->setObjectName(QStringLiteral("model-suggestion-use"));
    // The chip covers the button and would otherwise receive the mouse events itself; being
    // transparent to them, it lets the press reach m_use.
    m_chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_use->layout()->addWidget(m_chip);
    connect(m_use, &QAbstractButton::clicked, this, [use = std::move(use)] {
        // Calling an empty std::function throws std::bad_function_call, so without an action the
        // click does nothing.
        if (use) {
            use();
        }
    });

    auto* caption = new TokenLabel(ColorRole::muted, DesignTokens::uiFont(10.5, QFont::Medium), m_surface);
    caption->setPlainText(QStringLiteral("Modèle suggéré"));

    auto* row = new QHBoxLayout(m_surface);
    row->setContentsMargins(9, 0, 5, 0);
    row->setSpacing(6);
    row->addWidget(caption, 0, Qt::AlignVCenter);
    row->addWidget(m_use, 0, Qt::AlignVCenter);
    row->addWidget(m_dismiss, 0, Qt::AlignVCenter);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_surface);
    m_surface->setFixedHeight(pillHeight);
}

void SuggestionPill::setSuggestion(const AIModel& model, const RouteSuggestion& suggestion) {
    m_chip->setIdentity(ModelIdentity(model, true));
    PlainText::setToolTip(m_use, helpText(suggestion));
    m_use->setAccessibleName(QStringLiteral("Utiliser ") + model.shortName());
    // Another model can change the chip's width; this makes the surrounding row ask for the
    // button's size again.
    m_use->updateGeometry();
}

// With reason "A" and basis "B" the result is "A", an empty line, "B"; a single part gets no
// separator, and with neither the string is empty.
QString SuggestionPill::helpText(const RouteSuggestion& suggestion) {
    QStringList parts;
    if (suggestion.decision && suggestion.decision->reason) {
        parts << *suggestion.decision->reason;
    }
    if (suggestion.basis) {
        parts << *suggestion.basis;
    }
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace parlane
