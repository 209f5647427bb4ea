/*
 * Builds the legend's entries once, in the constructor, then refills them from each graph. An
 * entry and its row in rows() share an index, so the link entries come first and the nodes' entry
 * last. setGraph rewrites the link entries' captions, explanations and accessible names, and only
 * then sets the minimum width of every entry, since that width depends on the new caption.
 */
#include "constellation/ConstellationLegend.h"

#include "constellation/LinkSample.h"
#include "design/ColumnsLayout.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/WidgetVisibility.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace parlane {

const QList<ConstellationLegend::Row>& ConstellationLegend::rows() {
    static const QList<Row> rows{
        {QStringLiteral("branch"), QStringLiteral("Bifurcation")},
        {QStringLiteral("project"), QStringLiteral("Projet")},
        {QStringLiteral("topic"), QStringLiteral("Sujet")},
    };
    return rows;
}

const QString& ConstellationLegend::nodesTitle() {
    static const QString title = QStringLiteral("Nœuds");
    return title;
}

const QString& ConstellationLegend::nodesText() {
    static const QString text = QStringLiteral(
        "Taille : nombre de messages. Couleur : celle du projet quand il en a une, neutre sinon. "
        "Point central : épinglée ou favorite.");
    return text;
}

ConstellationLegend::ConstellationLegend(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("constellation-legend"));
    // Four entries in a row; two rows of two, then one column, when their captions would not fit.
    m_layout = new ColumnsLayout({4, 2}, spacing, this);
    // Appended in the order of rows(): setGraph pairs row and entry by index alone.
    for (const Row& kind : rows()) {
        m_entries.append(addEntry(new LinkSample(kind.kind)));
    }
    // The nodes' texts are set here once, because setGraph's first loop ends with rows() and does
    // not reach this entry.
    Entry nodes = addEntry(nullptr);
    nodes.caption->setText(nodesTitle());
    nodes.explanation->setText(nodesText());
    nodes.box->setAccessibleName(nodesTitle() + QStringLiteral(". ") + nodesText());
    m_entries.append(nodes);
    for (const Entry& entry : m_entries) {
        m_layout->addWidget(entry.box);
    }
    // Gives the entries their first captions and minimum widths, so the legend can be laid out
    // before a graph arrives.
    setGraph({});
}

int ConstellationLegend::columnsAt(int width) const {
    return m_layout->columnsAt(width);
}

// Builds the widgets of one entry, sample on the left and texts on the right. The caller still has
// to fill the texts, append the entry to m_entries and put its box in the layout.
ConstellationLegend::Entry ConstellationLegend::addEntry(QWidget* sample) {
    Entry entry;
    entry.box = new QWidget(this);
    entry.sample = sample;
    auto* line = new QHBoxLayout(entry.box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(sampleSpacing);
    if (sample != nullptr) {
        // The sample was made without a parent; from here the box owns it.
        sample->setParent(entry.box);
        line->addWidget(sample, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    entry.caption = new ElidedLabel({}, 1, entry.box);
    entry.caption->setFont(DesignTokens::font(FontRole::label));
    entry.caption->setColorRole(ColorRole::text);
    texts->addWidget(entry.caption);
    entry.explanation = new ElidedLabel({}, 8, entry.box);
    entry.explanation->setFont(DesignTokens::font(FontRole::caption2));
    entry.explanation->setColorRole(ColorRole::muted);
    texts->addWidget(entry.explanation);
    // Takes up the spare height, so the texts stay at the top beside the sample when the box is
    // taller than they are.
    texts->addStretch(1);
    line->addLayout(texts, 1);
    return entry;
}

QString ConstellationLegend::caption(const Constellation& graph, const Row& row) {
    return row.name + QStringLiteral(" · ") + QString::number(graph.linksOfKind(row.kind).size());
}

void ConstellationLegend::setGraph(const Constellation& graph) {
    for (qsizetype index = 0; index < rows().size(); ++index) {
        const Row& row = rows().at(index);
        const Entry& entry = m_entries.at(index);
        const QString caption = ConstellationLegend::caption(graph, row);
        const auto basis = graph.basis.constFind(row.kind);
        // The iterator may be read only when this is true; each use of *basis below depends on it.
        const bool explained = basis != graph.basis.cend();
        entry.caption->setText(caption);
        entry.explanation->setText(explained ? *basis : QString());
        setShown(entry.explanation, explained);
        entry.box->setAccessibleName(explained ? caption + QStringLiteral(". ") + *basis : caption);
    }
    // Each entry keeps its caption whole and its explanation a few words a line.
    for (const Entry& entry : m_entries) {
        // With a sample 30 wide and a caption hint of 90, the minimum is 30 + 8 + 120 = 158: the
        // explanation's least width wins over the shorter caption. The nodes' entry has no sample,
        // so it gets no leading part.
        const int leading = entry.sample != nullptr ? entry.sample->sizeHint().width() + sampleSpacing : 0;
        entry.box->setMinimumWidth(leading +
                                   std::max(entry.caption->sizeHint().width(), explanationLeastWidth));
    }
}

QStringList ConstellationLegend::captionsShown() const {
    QStringList captions;
    for (const Entry& entry : m_entries) {
        captions.append(entry.caption->text());
    }
    return captions;
}

QStringList ConstellationLegend::explanationsShown() const {
    QStringList explanations;
    for (const Entry& entry : m_entries) {
        // isHidden tells whether the label itself was hidden, so this also answers correctly while
        // the legend is not on screen yet.
        explanations.append(entry.explanation->isHidden() ? QString() : entry.explanation->text());
    }
    return explanations;
}

} // namespace parlane
