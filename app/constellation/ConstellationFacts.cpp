/*
 * Turns a node into a few ready-made strings and paints them by hand on two lines. setNode fills
 * the strings through the static text functions, then changed() refreshes the accessible name, the
 * layout and the pixels. rowParts holds the geometry of the second line for both sizeHint and
 * paintEvent, so measuring and drawing cannot disagree. Nothing is cached between paints except
 * the strings and the project colour.
 */
#include "constellation/ConstellationFacts.h"

#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/IconTable.h"
#include "design/TextElision.h"
#include "models/Format.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

constexpr qreal kLineGap = 2;
constexpr qreal kPartGap = 6;
constexpr qreal kConstellationFactsDot = 7;
constexpr qreal kDotGap = 4;
constexpr qreal kIcon = 11;
constexpr qreal kIconGap = 3;

const QFont& constellationFactsSummaryFont() {
    return DesignTokens::font(FontRole::label);
}

// The font is built on the first call and kept, so the returned reference stays valid for every
// caller.
const QFont& rowFont() {
    static const QFont font = DesignTokens::uiFont(10.5);
    return font;
}

} // namespace

// Places of the second line's pieces, in widget coordinates. An unset dot or icon means there is
// no project or no branch, and the painter then skips the name that goes with it.
struct ConstellationFacts::RowParts {
    std::optional<QRectF> dot;
    QString project;
    QRectF projectRect;
    std::optional<QRectF> icon;
    QString branch;
    QRectF branchRect;
    QRectF linksRect;
    // Does not depend on the width passed to rowParts, and so may exceed it.
    qreal width = 0; // what the row takes at its natural size
};

ConstellationFacts::ConstellationFacts(QWidget* parent)
    : QWidget(parent) {
    // The height is fixed at the size hint, as the widget always takes two lines; only the width
    // may give way.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Colours are read from the tokens at paint time, so a repaint is enough to pick up new ones.
    // qOverload<>() selects the update() that takes no arguments.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void ConstellationFacts::setNode(const Constellation::Node& node, qint64 links) {
    setNode(node, links, QDateTime::currentDateTimeUtc());
}

// Takes the time from the caller, so the relative age in the summary can be reproduced. changed()
// must come last, as it reads the strings set here.
void ConstellationFacts::setNode(const Constellation::Node& node, qint64 links, const QDateTime& now) {
    m_summary = summary(node, now);
    m_project = projectText(node);
    m_projectColor = colorFromHex(node.projectColor);
    m_branch = branchText(node);
    m_links = linkCountText(links);
    changed();
}

QString ConstellationFacts::summary(const Constellation::Node& node, const QDateTime& now) {
    // French keeps the singular for zero as well as one, hence the test for two or more: "0
    // message", "1 message", "2 messages".
    QStringList parts{QString::number(node.messages) +
                      (node.messages >= 2 ? QStringLiteral(" messages") : QStringLiteral(" message"))};
    if (node.costUsd) {
        parts.append(Format::cost(node.costUsd, 4));
    }
    if (node.lastAt) {
        parts.append(Format::relative(*node.lastAt, now));
    }
    return parts.join(QStringLiteral(" · "));
}

// An empty name counts as no project, which drops the dot too, even when the node carries a
// colour.
std::optional<QString> ConstellationFacts::projectText(const Constellation::Node& node) {
    if (node.projectName && !node.projectName->isEmpty()) {
        return node.projectName;
    }
    return std::nullopt;
}

// A label wins over the parent link; the generic word only stands in for a fork without a label.
std::optional<QString> ConstellationFacts::branchText(const Constellation::Node& node) {
    if (node.branchLabel && !node.branchLabel->isEmpty()) {
        return node.branchLabel;
    }
    if (node.parentId) {
        return QStringLiteral("bifurcation");
    }
    return std::nullopt;
}

QString ConstellationFacts::linkCountText(qint64 links) {
    return QString::number(links) + (links >= 2 ? QStringLiteral(" liens") : QStringLiteral(" lien"));
}

// The accessible name follows the reading order on screen: summary, project, branch, links,
// leaving out absent parts. updateGeometry is needed because sizeHint depends on the texts, and
// update because the painting does.
void ConstellationFacts::changed() {
    QStringList spoken{m_summary};
    for (const std::optional<QString>& part : {m_project, m_branch}) {
        if (part) {
            spoken.append(*part);
        }
    }
    spoken.append(m_links);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    updateGeometry();
    update();
}

// The second line at `width`: the link count whole, and the project and branch names sharing what is
// left, the shorter one whole when the other can take the rest.
ConstellationFacts::RowParts ConstellationFacts::rowParts(qreal width) const {
    const QFontMetricsF metrics(rowFont());
    const qreal linksWidth = FigureText::width(m_links, rowFont());
    qreal projectWidth = m_project ? metrics.horizontalAdvance(*m_project) : 0;
    qreal branchWidth = m_branch ? metrics.horizontalAdvance(*m_branch) : 0;
    // What cannot shrink: the link count, plus 7 + 4 + 6 = 17 for a project's dot and gaps, and 11
    // + 3 + 6 = 20 for a branch's icon and gaps. Each trailing gap separates that part from the
    // next one.
    const qreal fixed = linksWidth + (m_project ? kConstellationFactsDot + kDotGap + kPartGap : 0) +
                        (m_branch ? kIcon + kIconGap + kPartGap : 0);
    RowParts parts;
    parts.width = fixed + projectWidth + branchWidth;
    // Held at zero so that a width below the fixed part cannot give the names negative widths.
    const qreal room = std::max<qreal>(0, width - fixed);
    // With a room of 100, a project of 100 and a branch of 30 become 70 and 30: the branch fits in
    // its half and stays whole. A project of 100 and a branch of 60 both exceed 50, so each gets
    // 50. A missing name has width 0, which leaves the whole room to the other. As the names
    // together exceed the room, no name is ever widened here.
    if (projectWidth + branchWidth > room) {
        const qreal half = room / 2;
        if (projectWidth <= half) {
            branchWidth = room - projectWidth;
        } else if (branchWidth <= half) {
            projectWidth = room - branchWidth;
        } else {
            projectWidth = half;
            branchWidth = half;
        }
    }
    const qreal top = QFontMetricsF(constellationFactsSummaryFont()).height() + kLineGap;
    const qreal height = metrics.height();
    const qreal middle = top + height / 2;
    qreal x = 0;
    if (m_project) {
        parts.dot =
            QRectF(x, middle - kConstellationFactsDot / 2, kConstellationFactsDot, kConstellationFactsDot);
        x += kConstellationFactsDot + kDotGap;
        parts.project = elidedText(*m_project, metrics, projectWidth);
        parts.projectRect = QRectF(x, top, projectWidth, height);
        x += projectWidth + kPartGap;
    }
    if (m_branch) {
        parts.icon = QRectF(x, middle - kIcon / 2, kIcon, kIcon);
        x += kIcon + kIconGap;
        parts.branch = elidedText(*m_branch, metrics, branchWidth);
        parts.branchRect = QRectF(x, top, branchWidth, height);
        x += branchWidth + kPartGap;
    }
    // The extra unit is not counted in parts.width; sizeHint adds one of its own to match.
    parts.linksRect = QRectF(x, top, linksWidth + 1, height);
    return parts;
}

// rowParts(0) is called only for its natural width, which ignores the argument. The height repeats
// the sum rowParts uses to place the second line, so the two must change together. A summary of
// 120.3 over a row of 96 gives a width of 121 + 1 = 122.
QSize ConstellationFacts::sizeHint() const {
    const qreal width =
        std::max(FigureText::width(m_summary, constellationFactsSummaryFont()), rowParts(0).width);
    const qreal height = QFontMetricsF(constellationFactsSummaryFont()).height() + kLineGap +
                         QFontMetricsF(rowFont()).height();
    return {int(std::ceil(width)) + 1, int(std::ceil(height))};
}

// The width may shrink to 80, where the names and the summary are elided; the height may not
// shrink.
QSize ConstellationFacts::minimumSizeHint() const {
    return {80, sizeHint().height()};
}

void ConstellationFacts::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    const qreal width = this->width();
    const qreal summaryHeight = QFontMetricsF(constellationFactsSummaryFont()).height();

    painter.setPen(tokens.color(ColorRole::text2));
    FigureText::draw(painter, QRectF(0, 0, width, summaryHeight),
                     FigureText::elided(m_summary, constellationFactsSummaryFont(), width),
                     constellationFactsSummaryFont());

    const RowParts parts = rowParts(width);
    const QColor muted = tokens.color(ColorRole::muted);
    painter.setFont(rowFont());
    if (parts.dot) {
        // No pen, so the dot is a plain disc without an outline. The pen has to be set again
        // before the name is drawn.
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_projectColor.value_or(tokens.color(ColorRole::text2)));
        painter.drawEllipse(*parts.dot);
        painter.setPen(muted);
        painter.drawText(parts.projectRect, Qt::AlignLeft | Qt::AlignVCenter, parts.project);
    }
    if (parts.icon) {
        IconTable::paint(painter, *parts.icon, QStringLiteral("arrow.triangle.branch"), muted);
        // Set again here because without a project the pen still has the summary's colour. The
        // same holds for the links below when there is neither project nor branch.
        painter.setPen(muted);
        painter.drawText(parts.branchRect, Qt::AlignLeft | Qt::AlignVCenter, parts.branch);
    }
    painter.setPen(muted);
    FigureText::draw(painter, parts.linksRect, m_links, rowFont());
}

} // namespace parlane
