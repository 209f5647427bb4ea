/*
 * Builds the estimate's widgets once and refills them on each new estimate. The constructor lays
 * out the headline row, gauge, window note and source note, then calls update for the first
 * values, so both paths share one way of filling the section. The images row is the one part that
 * comes and goes: update creates, replaces or deletes it just above the source note.
 */
#include "panels/EstimateSection.h"

#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/FigureLabel.h"
#include "design/LocaleFormat.h"
#include "panels/ContextGauge.h"
#include "panels/ContextTexts.h"
#include "panels/EstimateBadge.h"
#include "panels/PanelRow.h"
#include "panels/SourceNote.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace parlane {

EstimateSection::EstimateSection(const ContextReport::Estimate& estimate, std::optional<qint64> contextWindow,
                                 QWidget* parent)
    : PanelSection(QStringLiteral("Prochaine requête"), new EstimateBadge, parent)
    , m_headline(new FigureLabel(DesignTokens::uiFont(22, QFont::DemiBold), ColorRole::text))
    , m_percent(new FigureLabel(DesignTokens::uiFont(13, QFont::Medium), ColorRole::text2))
    , m_gauge(new ContextGauge(ContextTexts::gaugeFraction(estimate.percentOfContext)))
    , m_windowNote(new ElidedLabel(QString(), 1))
    , m_source(new SourceNote) {
    auto* headline = new QWidget;
    auto* row = new QHBoxLayout(headline);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_headline, 0, Qt::AlignBottom);
    auto* unit = new ElidedLabel(QStringLiteral("jetons"), 1);
    unit->setFont(DesignTokens::uiFont(13));
    unit->setColorRole(ColorRole::text2);
    // Pins the unit at its natural width so that a tight row cannot elide it. The font must be set
    // first, since the hint is measured with it.
    unit->setFixedWidth(unit->sizeHint().width());
    row->addWidget(unit, 0, Qt::AlignBottom);
    row->addStretch(1);
    m_percent->setAlignment(Qt::AlignRight);
    row->addWidget(m_percent, 0, Qt::AlignBottom);
    add(headline);
    add(m_gauge);
    m_windowNote->setFont(DesignTokens::uiFont(11.5, QFont::Medium));
    m_windowNote->setColorRole(ColorRole::muted);
    add(m_windowNote);
    add(m_source);
    // Has to follow the add calls, because update looks up the position of m_source in the content
    // layout to place the images row.
    update(estimate, contextWindow);
    // Turned on after the first fill, so the initial figure appears at once and later ones are
    // animated.
    m_headline->setAnimated(true);
}

ElidedLabel* EstimateSection::windowNote() const {
    // isHidden tells whether the note itself was hidden, so the answer is right even before the
    // panel is on screen, when isVisible would still be false.
    return m_windowNote->isHidden() ? nullptr : m_windowNote;
}

void EstimateSection::update(const ContextReport::Estimate& estimate, std::optional<qint64> contextWindow) {
    m_headline->setText(ContextTexts::estimateHeadline(estimate.nextRequestTokens));
    m_percent->setText(formatPanelPercent(estimate.percentOfContext));
    m_gauge->setFraction(ContextTexts::gaugeFraction(estimate.percentOfContext));
    m_gauge->setAccessibleName(ContextTexts::gaugeAccessibleLabel(estimate.percentOfContext));
    m_windowNote->setText(contextWindow ? ContextTexts::windowNote(*contextWindow) : QString());
    m_windowNote->setVisible(contextWindow.has_value());
    const bool images = estimate.images && *estimate.images >= 1;
    const QString imagesValue = images ? ContextTexts::imagesValue(*estimate.images) : QString();
    // The row is replaced when its text changes: going from 2 images to 3 deletes it and builds
    // another below, 2 to 2 keeps it, 2 to 0 only deletes it. A pointer taken from imagesRow() is
    // therefore dead after such a change.
    if (m_images != nullptr && (!images || m_images->value() != imagesValue)) {
        delete m_images;
        m_images = nullptr;
    }
    if (images && m_images == nullptr) {
        m_images = new PanelRow(QStringLiteral("Images"), imagesValue);
        content()->insertWidget(content()->indexOf(m_source), m_images);
    }
    m_source->setNote(ContextTexts::sourceLabel(estimate.source));
}

} // namespace parlane
