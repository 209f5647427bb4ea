/*
 * Creates the parts of the card once, then refills, shows or hides them each time setRun receives
 * the whole state of the run. Only the header's button is replaced: a stop chip while the run goes
 * on, a close button once it is finished. The progress line lies over the frame, outside the
 * layout, so resizeEvent has to place it. The `label` and `cancel` actions are called without a
 * check and must hold functions.
 */
#include "panels/LensRunCard.h"

#include "design/ChipStyle.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/IconButton.h"
#include "panels/LensCardParts.h"
#include "panels/LensSources.h"
#include "panels/LensSteps.h"
#include "panels/PanelLoadingLine.h"
#include "rendering/MarkdownView.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace parlane {

LensRunCard::LensRunCard(const CatalogStore& catalog, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("lens-run"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new LensCardFrame(this);
    outer->addWidget(frame);
    QVBoxLayout* column = frame->column();
    m_header = new LensCardHeader(catalog, frame);
    m_steps = new LensSteps(frame);
    m_sources = new LensSources(frame);
    m_markdown = new MarkdownView(LensCardFrame::markdownSize, frame);
    m_markdown->setObjectName(QStringLiteral("lens-text"));
    m_waiting = new ElidedLabel(QString(), 1, frame);
    m_waiting->setFont(DesignTokens::uiFont(11.5, QFont::Medium));
    m_waiting->setColorRole(ColorRole::muted);
    m_error = new LensErrorLine(frame);
    m_error->setObjectName(QStringLiteral("lens-error"));
    // The order of this list is the order of the parts from top to bottom.
    for (QWidget* part : {static_cast<QWidget*>(m_header), static_cast<QWidget*>(m_steps),
                          static_cast<QWidget*>(m_sources), static_cast<QWidget*>(m_markdown),
                          static_cast<QWidget*>(m_waiting), static_cast<QWidget*>(m_error)}) {
        column->addWidget(part);
    }
    // A child of the card and not of the frame's column, so it covers the top edge without pushing
    // the header down.
    m_progress = new PanelLoadingLine(false, this);
}

// Can be called again with the same state: the button is kept unless its kind or its wording has
// to change.
void LensRunCard::setRun(const LensAccumulator& run, bool cancelling) {
    m_header->show(m_actions.label(run.lens), run.modelId, !run.isFinished);
    if (run.isFinished) {
        // Cleared so that stopButton() gives null once the run is finished, and so that an
        // unfinished run shown later in this card gets a new chip. m_close is cleared in the other
        // branch for the same reason.
        m_stop = nullptr;
        if (m_close == nullptr) {
            m_close = new IconButton(QStringLiteral("xmark"), QStringLiteral("Fermer"),
                                     IconButton::Role::none, m_actions.close);
            m_header->setButton(m_close);
        }
    } else {
        m_close = nullptr;
        if (m_stop == nullptr) {
            m_stop = new ChipButton(QStringLiteral("Arrêter"), ChipStyle{});
            m_stop->setObjectName(QStringLiteral("lens-cancel"));
            connect(m_stop, &QAbstractButton::clicked, this, [this] { m_actions.cancel(); });
            m_header->setButton(m_stop);
        }
        const QString title = cancelling ? QStringLiteral("Arrêt…") : QStringLiteral("Arrêter");
        // Comparing the titles limits the replacement to the moment the wording changes. The first
        // call with `cancelling` set swaps the chip, and the next ones find "Arrêt…" already there
        // and keep it.
        if (m_stop->label() != title) {
            // The chip's label is fixed at creation: a new chip for the other title.
            auto* replacement = new ChipButton(title, ChipStyle{});
            replacement->setObjectName(QStringLiteral("lens-cancel"));
            connect(replacement, &QAbstractButton::clicked, this, [this] { m_actions.cancel(); });
            m_stop = replacement;
            m_header->setButton(replacement);
        }
        // Set on each call, after any swap, so that a replacement chip is disabled too and a
        // second click cannot ask for another stop.
        m_stop->setEnabled(!cancelling);
    }
    m_steps->setSteps(run.steps);
    m_steps->setVisible(!run.steps.isEmpty());
    const QList<LensSource> sources = run.displaySources();
    m_sources->setSources(sources);
    m_sources->setVisible(!sources.isEmpty());
    const QString text = run.displayText();
    // A call that changes only the steps or the sources leaves the text equal, and the Markdown is
    // not set again.
    if (m_markdown->text() != text) {
        m_markdown->setText(text);
    }
    m_markdown->setVisible(!text.isEmpty());
    // The waiting text gives way to the first text, the first step or the end of the run. Sources
    // alone do not hide it.
    const bool waiting = text.isEmpty() && !run.isFinished && run.steps.isEmpty();
    m_waiting->setText(run.started ? QStringLiteral("Le modèle rédige…")
                                   : QStringLiteral("Envoi de la demande…"));
    m_waiting->setVisible(waiting);
    m_error->setText(run.error.value_or(QString()));
    m_error->setVisible(run.error.has_value());
    m_progress->setActive(!run.isFinished);
    // The line overlaps the frame, its sibling, and has to stay above it to be seen.
    m_progress->raise();
}

void LensRunCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_progress->setGeometry(0, 0, width(), PanelLoadingLine::stripHeight);
}

} // namespace parlane
