/*
 * Makes one clickable block out of a model chip and a text excerpt. The button paints nothing
 * itself: its children draw the content and let the mouse through, and the layout supplies its
 * size. The catalogue is read in the constructor only, while the answer is kept as a copy.
 */
#include "panels/ExaminedAnswer.h"

#include "catalog/CatalogIdentity.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/ModelChip.h"
#include "design/TextButton.h"
#include "text/OneLinePreview.h"

#include <QVBoxLayout>

namespace parlane {

namespace {

QFont previewFont() {
    return DesignTokens::uiFont(11.5, QFont::Medium);
}

} // namespace

ExaminedAnswer::ExaminedAnswer(const Message& answer, const CatalogStore& catalog, QWidget* parent)
    : QAbstractButton(parent)
    , m_answer(answer)
    , m_preview(new ElidedLabel(oneLinePreview(answer.visibleText()), 2, this)) {
    setObjectName(QStringLiteral("lens-examined"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Afficher cette réponse dans la conversation"));
    // An excerpt of the answer the button shows in the thread: prose, cut at two lines.
    m_preview->setCut(TextCut::prose);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // An answer without a model has no chip, so chip() may return null.
    if (answer.modelId) {
        ModelChip::Options options;
        options.markSize = 14;
        options.font = previewFont();
        options.showRoute = true;
        options.showCatalogNotice = false;
        options.breathing = false;
        m_chip = new ModelChip(CatalogIdentity::identity(catalog, answer.modelId, false), options, this);
        // Without this the chip would take the presses and the button would not be clicked; the
        // preview needs it for the same reason.
        m_chip->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(m_chip, 0, Qt::AlignLeft);
    }
    m_preview->setFont(previewFont());
    m_preview->setColorRole(ColorRole::text2);
    m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_preview);
    setAccessibleName(m_preview->text());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize ExaminedAnswer::sizeHint() const {
    return layout()->sizeHint();
}

int ExaminedAnswer::heightForWidth(int width) const {
    return layout()->heightForWidth(width);
}

// QAbstractButton leaves paintEvent pure virtual, so an override must exist even though there is
// nothing to draw.
void ExaminedAnswer::paintEvent(QPaintEvent*) {}

// The button comes back without a parent, so the caller has to place it in a widget or delete it.
// `examineLatest` must hold a function, as the click calls it unchecked; it lives as long as the
// connection, which ends with the button.
TextButton* ExaminedAnswer::latestButton(std::function<void()> examineLatest) {
    auto* button = new TextButton(QStringLiteral("Dernière réponse"), previewFont(), ColorRole::accent);
    button->setObjectName(QStringLiteral("lens-latest"));
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [examineLatest = std::move(examineLatest)] { examineLatest(); });
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

} // namespace parlane
