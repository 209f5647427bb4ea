/*
 * Builds the four cards of a research run once and then updates them in place from a `Values`
 * snapshot. The constructor creates the widgets and applies the default values; after that,
 * `setValues` compares the new snapshot with `m_values`, passes the parts to the `apply...`
 * methods and stores the snapshot last. Most parts are shown or hidden rather than rebuilt, but
 * the status pill, the model badge and the error banner are deleted and created anew, so their
 * pointers can be null and should not be kept across an update. A catalogue change runs the status
 * row again with the stored values, since the model's name and provider come from there.
 */
#include "library/ResearchRunView.h"

#include "catalog/CatalogStore.h"
#include "design/ActivityIndicator.h"
#include "design/Banner.h"
#include "design/CardFrame.h"
#include "design/FigureLabel.h"
#include "design/Hairline.h"
#include "design/IconTable.h"
#include "design/MetaChip.h"
#include "design/ModelBadge.h"
#include "design/StatusPill.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"
#include "library/ResearchPhaseTrack.h"
#include "library/ResearchPlanView.h"
#include "library/ResearchSourceList.h"
#include "library/ResearchStatusColor.h"
#include "models/Format.h"
#include "models/ResearchStatus.h"
#include "rendering/MarkdownView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int kCardPadding = 14;
constexpr int kResearchRunViewSymbolSize = 14;

QFont researchRunViewCaptionFont() {
    return DesignTokens::uiFont(11);
}

// A symbol drawn in a token colour, drawn again when the appearance changes.
QLabel* researchRunViewSymbolLabel(const QString& symbol, ColorRole role, int size, QWidget* parent) {
    // The colour is baked into the pixmap, so it has to be rendered again when the tokens change.
    // The label is the connection's context object: deleting the label ends the connection, and
    // the captured pointer is not used afterwards.
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    const auto paint = [label, symbol, role, size] {
        label->setPixmap(
            IconTable::pixmap(symbol, size, DesignTokens::shared().color(role), label->devicePixelRatioF()));
    };
    paint();
    QObject::connect(&DesignTokens::shared(), &DesignTokens::changed, label, paint);
    return label;
}

} // namespace

std::optional<QString> ResearchRunView::costText(std::optional<double> costUsd) {
    // The negated comparison also rejects a NaN, which `*costUsd <= 0` would let through.
    if (!costUsd || !(*costUsd > 0)) {
        return std::nullopt;
    }
    return Format::cost(*costUsd, 3);
}

QString ResearchRunView::sourceCountText(const QList<ResearchSource>& sources) {
    qsizetype fetched = 0;
    for (const ResearchSource& source : sources) {
        fetched += source.fetched ? 1 : 0;
    }
    return QString::number(fetched) + QStringLiteral(" lues / ") + QString::number(sources.size());
}

// The trailing stretch keeps the symbol and title together at the left when the row is given more
// width, as in the sources card.
QWidget* ResearchRunView::heading(const QString& symbol, const QString& title, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(researchRunViewSymbolLabel(symbol, ColorRole::text2, 16, row), 0, Qt::AlignVCenter);
    auto* text = new TokenLabel(ColorRole::text, DesignTokens::font(FontRole::headline), row);
    text->setPlainText(title);
    layout->addWidget(text, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return row;
}

// Both parts are aligned to the top, so the symbol stays beside the first line when the text
// wraps. `applyNoteAndError` finds the text by its type, so the row should hold just one
// `TokenLabel`.
QWidget* ResearchRunView::infoLine(const QString& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(researchRunViewSymbolLabel(QStringLiteral("info.circle"), ColorRole::text2, 12, row), 0,
                      Qt::AlignTop);
    auto* label = new TokenLabel(ColorRole::text2, researchRunViewCaptionFont(), row);
    label->setPlainText(text);
    label->setWordWrap(true);
    layout->addWidget(label, 1, Qt::AlignTop);
    return row;
}

// `actions` must not be null, and it becomes a child of the header, which then owns it. The
// catalogue is held by reference and read at later updates, so it has to outlive the view.
ResearchRunView::ResearchRunView(CatalogStore& catalog, QWidget* actions, QWidget* parent)
    : QWidget(parent)
    , m_catalog(catalog) {
    setObjectName(QStringLiteral("research-run"));
    // The page grows at its sources and report while a run is followed: what is already drawn stays
    // where it is, so a growing card repaints only its new part (with the cards, their contents and the
    // source list, which paint nothing of their own).
    setAttribute(Qt::WA_StaticContents);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(card(buildHeader(actions)));

    // Created without a parent; `card` hands it to its frame. The card is kept in `m_planCard`
    // because the heading has to disappear with the plan, not just the lists.
    auto* plan = new QWidget;
    auto* planColumn = new QVBoxLayout(plan);
    planColumn->setContentsMargins(0, 0, 0, 0);
    planColumn->setSpacing(8);
    planColumn->addWidget(heading(QStringLiteral("list.bullet.clipboard"), QStringLiteral("Plan"), plan));
    m_plan = new ResearchPlanView(plan);
    planColumn->addWidget(m_plan);
    m_planCard = card(plan);
    m_planCard->setObjectName(QStringLiteral("research-plan-card"));
    column->addWidget(m_planCard);

    column->addWidget(card(buildSources()));
    column->addWidget(card(buildReport()));
    // Lays out the catalogue's names again when the catalogue changes.
    connect(&m_catalog, &CatalogStore::catalogChanged, this, [this] { applyStatusRow(m_values, true); });
    // Needs all the cards above to exist. `m_shown` is still false, so this first pass is forced
    // and brings each part into line with the default values, although they equal what is stored.
    setValues(m_values);
}

// The attribute is set on the frame and on its content, since it applies to one widget and is not
// inherited by children.
CardFrame* ResearchRunView::card(QWidget* content) {
    content->setAttribute(Qt::WA_StaticContents);
    auto* frame = new CardFrame(content, kCardPadding, this);
    frame->setAttribute(Qt::WA_StaticContents);
    return frame;
}

// Builds the header from top to bottom. The column is kept in a member because the error banner is
// inserted into it later, and the status row starts with only the cost chip and a stretch: the
// pill and the badge are put in front of them by `applyStatusRow`.
QWidget* ResearchRunView::buildHeader(QWidget* actions) {
    auto* header = new QWidget;
    m_headerColumn = new QVBoxLayout(header);
    m_headerColumn->setContentsMargins(0, 0, 0, 0);
    m_headerColumn->setSpacing(10);
    m_question = new TokenLabel(ColorRole::text, DesignTokens::font(FontRole::headline), header);
    m_question->setObjectName(QStringLiteral("research-run-question"));
    m_question->setWordWrap(true);
    m_question->setSelectable(true);
    m_headerColumn->addWidget(m_question);

    m_statusRow = new QWidget(header);
    auto* status = new QHBoxLayout(m_statusRow);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(8);
    m_cost = new MetaChip(QStringLiteral("dollarsign.circle"), QString(),
                          QStringLiteral("Coût estimé localement"), m_statusRow);
    m_cost->setObjectName(QStringLiteral("research-cost"));
    status->addWidget(m_cost);
    status->addStretch(1);
    m_headerColumn->addWidget(m_statusRow);

    m_phases = new ResearchPhaseTrack(header);
    m_headerColumn->addWidget(m_phases);
    // Starts with an empty text; `applyNoteAndError` fills it and decides whether it is shown.
    m_note = infoLine(QString(), header);
    m_note->setObjectName(QStringLiteral("research-note"));
    m_headerColumn->addWidget(m_note);
    actions->setParent(header);
    m_headerColumn->addWidget(actions);
    return header;
}

QWidget* ResearchRunView::buildSources() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    // The heading takes the spare width, which pushes the count to the right edge.
    head->addWidget(heading(QStringLiteral("link"), QStringLiteral("Sources"), box), 1);
    m_sourceCount = new FigureLabel(researchRunViewCaptionFont(), ColorRole::text2, box);
    m_sourceCount->setObjectName(QStringLiteral("research-source-count"));
    head->addWidget(m_sourceCount, 0, Qt::AlignVCenter);
    column->addLayout(head);
    m_sources = new ResearchSourceList(box);
    column->addWidget(m_sources);
    return box;
}

// Creates the widgets for all three states of the card: the report with its note, the progress
// line, and the line for no report. `applyReport` chooses which of them is shown.
QWidget* ResearchRunView::buildReport() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(heading(QStringLiteral("doc.richtext"), QStringLiteral("Rapport"), box));
    m_report = new MarkdownView(reportFontSize, box);
    m_report->setObjectName(QStringLiteral("research-report"));
    column->addWidget(m_report);
    m_reportNote = new QWidget(box);
    auto* noteColumn = new QVBoxLayout(m_reportNote);
    noteColumn->setContentsMargins(0, 0, 0, 0);
    noteColumn->setSpacing(10);
    noteColumn->addWidget(new Hairline(m_reportNote));
    noteColumn->addWidget(
        infoLine(QStringLiteral(
                     "Les affirmations suivies de [n] s'appuient sur les sources numérotées ci-dessus. Les "
                     "passages étiquetés «\u00A0Interprétation\u00A0» ou «\u00A0Spéculation\u00A0» sont des "
                     "jugements du modèle, pas des faits observés."),
                 m_reportNote));
    column->addWidget(m_reportNote);

    m_reportProgress = new QWidget(box);
    auto* progress = new QHBoxLayout(m_reportProgress);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(8);
    progress->addWidget(new ActivityIndicator(14, m_reportProgress), 0, Qt::AlignVCenter);
    m_reportProgressText =
        new TokenLabel(ColorRole::text2, DesignTokens::font(FontRole::callout), m_reportProgress);
    m_reportProgressText->setObjectName(QStringLiteral("research-report-progress"));
    progress->addWidget(m_reportProgressText, 1, Qt::AlignVCenter);
    column->addWidget(m_reportProgress);

    m_noReport = new TokenLabel(ColorRole::text2, DesignTokens::font(FontRole::callout), box);
    m_noReport->setObjectName(QStringLiteral("research-no-report"));
    m_noReport->setText(QStringLiteral("Pas de rapport."));
    column->addWidget(m_noReport);
    return box;
}

// Parts are compared one by one, so a publication that only adds a source leaves the question,
// pill, badge and plan alone. The first call skips the comparisons, because nothing has been
// applied to the widgets yet.
void ResearchRunView::setValues(const Values& values) {
    const bool force = !m_shown;
    m_shown = true;
    // A reference, not a copy: `m_values` has to keep the previous snapshot until the end, as the
    // helpers called below compare against it too.
    const Values& old = m_values;
    if (force || values.question != old.question) {
        m_question->setPlainText(values.question);
    }
    applyStatusRow(values, force);
    m_phases->setProgress(values.completedPhases, values.active);
    applyNoteAndError(values, force);
    if (force || values.plan != old.plan) {
        // Without a plan the whole card is hidden and the plan view keeps its last lists unseen;
        // the next plan replaces them through `setPlan`.
        setShown(m_planCard, values.plan.has_value());
        if (values.plan) {
            m_plan->setPlan(*values.plan);
        }
    }
    // `active` is compared as well because the source list takes it: the end of a run must reach
    // the list even when the sources stay the same.
    if (force || values.sources != old.sources || values.active != old.active) {
        m_sources->setSources(values.sources, values.active);
        // With no sources the count is hidden and emptied, so "0 lues / 0" does not appear.
        setShown(m_sourceCount, !values.sources.isEmpty());
        m_sourceCount->setText(values.sources.isEmpty() ? QString() : sourceCountText(values.sources));
    }
    applyReport(values);
    // Comes last: stored any earlier, the new values would be compared with themselves and the
    // changes would not be drawn.
    m_values = values;
}

// Keeps the order pill, badge, cost, stretch. Pill and badge are replaced independently, so a new
// status leaves the badge in place, and the insert positions below must hold whether or not the
// other one exists.
void ResearchRunView::applyStatusRow(const Values& values, bool force) {
    auto* row = static_cast<QHBoxLayout*>(m_statusRow->layout());
    if (force || values.status != m_values.status) {
        // Deleting a widget also takes it out of its layout. The pointer is cleared at once
        // because the "?" status creates no new pill, and the badge's position below is worked out
        // from it.
        delete m_statusPill;
        m_statusPill = nullptr;
        // "?" stands for no known status: no pill at all.
        if (values.status != QStringLiteral("?")) {
            m_statusPill = new StatusPill(researchStatusLabel(values.status),
                                          researchStatusColor(values.status), std::nullopt, m_statusRow);
            m_statusPill->setObjectName(QStringLiteral("research-status"));
            row->insertWidget(0, m_statusPill);
        }
    }
    if (force || values.modelId != m_values.modelId) {
        delete m_modelBadge;
        m_modelBadge = nullptr;
        if (values.modelId) {
            // A model the catalogue does not know still gets a badge with the catalogue's display
            // name for the id, just without a provider.
            const std::optional<AIModel> model = m_catalog.model(values.modelId);
            m_modelBadge = new ModelBadge(m_catalog.displayName(values.modelId),
                                          model ? std::optional<QString>(model->provider) : std::nullopt,
                                          std::nullopt, {}, m_statusRow);
            m_modelBadge->setObjectName(QStringLiteral("research-model"));
            // Second when there is a pill, first when there is none; in both cases ahead of the
            // cost chip.
            row->insertWidget(m_statusPill ? 1 : 0, m_modelBadge);
        }
    }
    const std::optional<QString> cost = costText(values.costUsd);
    setShown(m_cost, cost.has_value());
    // When the cost goes away the chip is only hidden and keeps its old text, which is replaced
    // when a different cost arrives.
    if (cost && m_cost->text() != *cost) {
        m_cost->setText(*cost);
    }
}

void ResearchRunView::applyNoteAndError(const Values& values, bool force) {
    if (force || values.note != m_values.note) {
        setShown(m_note, values.note.has_value());
        m_note->findChild<TokenLabel*>()->setPlainText(values.note.value_or(QString()));
    }
    const bool hasError = values.error && !values.error->isEmpty();
    // A cancelled run shows its message as information, with any other status it is an error.
    const Banner::Kind kind =
        values.status == QStringLiteral("cancelled") ? Banner::Kind::info : Banner::Kind::error;
    // The kind depends on the status, so the banner can need replacing while its text stays the
    // same: a run that turns "cancelled" with an unchanged message goes from an error banner to an
    // info one.
    const bool errorChanged = values.error != m_values.error || (m_error && m_error->kind() != kind);
    if (force || errorChanged) {
        delete m_error;
        m_error = nullptr;
        // An empty message counts as no error, so the old banner is removed and none takes its
        // place.
        if (hasError) {
            m_error = new Banner(kind, *values.error);
            m_error->setObjectName(QStringLiteral("research-error"));
            // Under the note, above the actions.
            m_headerColumn->insertWidget(m_headerColumn->indexOf(m_note) + 1, m_error);
        }
    }
}

// Shows one of three states: the report and its note as soon as there is any text, even while the
// run goes on; the progress line while an active run has none; "Pas de rapport." once it is no
// longer active. It needs no `force`, since the texts are compared with what the widgets hold.
void ResearchRunView::applyReport(const Values& values) {
    const bool hasReport = !values.report.isEmpty();
    setShown(m_report, hasReport);
    setShown(m_reportNote, hasReport);
    setShown(m_reportProgress, !hasReport && values.active);
    setShown(m_noReport, !hasReport && !values.active);
    // Runs for an empty report too, so the text of a run shown before does not stay in the hidden
    // view.
    if (values.report != m_report->text()) {
        m_report->setText(values.report);
    }
    if (!hasReport && values.active) {
        // With 0 to 2 completed phases the line speaks of collecting evidence; from 3 on, of
        // writing the synthesis.
        const QString text = values.completedPhases < 3 ? QStringLiteral("Collecte des preuves…")
                                                        : QStringLiteral("Rédaction de la synthèse…");
        if (m_reportProgressText->text() != text) {
            m_reportProgressText->setText(text);
        }
    }
}

} // namespace parlane
