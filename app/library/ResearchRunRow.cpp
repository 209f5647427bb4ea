/*
 * Measures and paints one run of the list, and builds the texts that both the painted row and its
 * accessible text use. The run, the model's name and the selection come from the index's roles,
 * and the enabled state from its flags, so the delegate keeps no state of its own. The static text
 * helpers return nothing for a missing figure, and their callers then leave that part out.
 * `sizeHint` adds up the same lines and gaps that `paint` steps through, so a change to the layout
 * of one has to be made in the other.
 */
#include "library/ResearchRunRow.h"

#include "design/ElidedLabel.h"
#include "design/FigureText.h"
#include "design/StatusPill.h"
#include "design/TextElision.h"
#include "library/ResearchRunListModel.h"
#include "library/ResearchStatusColor.h"
#include "models/Format.h"
#include "models/ResearchStatus.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace parlane {

namespace {

constexpr int kResearchRunRowPaddingX = 12;
constexpr int kResearchRunRowPaddingY = 2 + 6; // the row's own 2 plus the list's breathing room
constexpr int kResearchRunRowLineGap = 4;
constexpr int kItemGap = 6;
constexpr qreal kResearchRunRowRadius = 6;
constexpr qreal kSelectedOpacity = 0.12;

const QFont& questionFont() {
    return DesignTokens::font(FontRole::callout);
}

const QFont& detailFont() {
    return DesignTokens::font(FontRole::caption2);
}

// The padding comes off both sides: a 300 px row leaves 276 px for the text. The floor of 40 keeps
// the width positive when the rectangle is very narrow or empty.
qreal textWidth(const QStyleOptionViewItem& option) {
    return std::max<qreal>(option.rect.width() - 2 * kResearchRunRowPaddingX, 40);
}

qreal researchRunRowLineHeight(const QFont& font) {
    return QFontMetricsF(font).height();
}

} // namespace

// A live run shows the live pill whatever its stored status says, and it is the only case with a
// symbol.
ResearchRunRow::Pill ResearchRunRow::pillFor(const ResearchRun& run) {
    if (run.live) {
        return {QStringLiteral("en cours"), ColorRole::accent,
                QStringLiteral("dot.radiowaves.left.and.right")};
    }
    return {researchStatusLabel(run.status), researchStatusColor(run.status), std::nullopt};
}

std::optional<QString> ResearchRunRow::sourcesText(const ResearchRun& run) {
    if (!run.sourceCount || *run.sourceCount < 1) {
        return std::nullopt;
    }
    return QString::number(*run.sourceCount) + QStringLiteral(" sources");
}

std::optional<QString> ResearchRunRow::costText(const ResearchRun& run) {
    // Written as a negated test so that a NaN cost is dropped too, along with zero and negative
    // ones.
    if (!run.costUsd || !(*run.costUsd > 0)) {
        return std::nullopt;
    }
    return Format::cost(*run.costUsd, 3);
}

std::optional<QString> ResearchRunRow::ageText(const ResearchRun& run, const QDateTime& now) {
    if (!run.createdAt) {
        return std::nullopt;
    }
    return QStringLiteral("· ") + Format::relative(*run.createdAt, now);
}

// Joins the parts in the order they are painted, so a run without sources, cost or date reads as
// question, status, model name with no empty places between the commas.
QString ResearchRunRow::accessibleText(const ResearchRun& run, const QString& modelName,
                                       const QDateTime& now) {
    QStringList parts{run.question, pillFor(run).text};
    for (const std::optional<QString>& part : {sourcesText(run), costText(run)}) {
        if (part) {
            parts.append(*part);
        }
    }
    parts.append(modelName);
    if (const auto age = ageText(run, now)) {
        // Drops the two characters "· " that only separate the age from the name on screen: "· il
        // y a 3 min" is read as "il y a 3 min".
        parts.append(age->mid(2));
    }
    return parts.join(QStringLiteral(", "));
}

// Question lines, gap, status line, gap, detail line, then 8 px of padding above and below. The
// question is wrapped with the same font, width and limit of two lines as in `paint`; otherwise
// the lower lines would leave the row or a gap would open. The sum is rounded up so that a
// fractional line height is not cut off.
QSize ResearchRunRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ResearchRun run = index.data(ResearchRunListModel::RunRole).value<ResearchRun>();
    const int questionLines =
        int(ElidedLabel::wrappedLines(run.question, questionFont(), int(textWidth(option)), 2).size());
    const qreal pillHeight = StatusPill::sizeFor(QStringLiteral("x"), false).height();
    const qreal height = questionLines * researchRunRowLineHeight(questionFont()) + kResearchRunRowLineGap +
                         std::max(pillHeight, researchRunRowLineHeight(detailFont())) +
                         kResearchRunRowLineGap + researchRunRowLineHeight(detailFont());
    return QSize(option.rect.width(), int(std::ceil(height)) + 2 * kResearchRunRowPaddingY);
}

void ResearchRunRow::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const DesignTokens& tokens = DesignTokens::shared();
    const ResearchRun run = index.data(ResearchRunListModel::RunRole).value<ResearchRun>();
    const QString modelName = index.data(ResearchRunListModel::ModelNameRole).toString();
    const bool selected = index.data(ResearchRunListModel::SelectedRole).toBool();
    const bool enabled = index.flags().testFlag(Qt::ItemIsEnabled);
    // The view's painter is shared between rows, so the font, pen, brush and above all the opacity
    // set below are undone by the `restore` at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF row = QRectF(option.rect).adjusted(4, 1, -4, -1);
    // The selection wins over the hover fill and shows on disabled rows too; hovering marks only a
    // row that is enabled.
    if (selected || (enabled && option.state.testFlag(QStyle::State_MouseOver))) {
        QColor fill = selected ? tokens.color(ColorRole::accent) : tokens.color(ColorRole::surface2);
        if (selected) {
            fill.setAlphaF(kSelectedOpacity);
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(row, kResearchRunRowRadius, kResearchRunRowRadius);
    }
    // Set after the background is filled, so the highlight of an opened run keeps its strength
    // while the text and pill drawn from here on are dimmed.
    if (!enabled) {
        painter->setOpacity(0.55);
    }

    const qreal left = option.rect.left() + kResearchRunRowPaddingX;
    const qreal width = textWidth(option);
    qreal top = option.rect.top() + kResearchRunRowPaddingY;
    painter->setFont(questionFont());
    painter->setPen(tokens.color(ColorRole::text));
    for (const QString& line : ElidedLabel::wrappedLines(run.question, questionFont(), int(width), 2)) {
        painter->drawText(QRectF(left, top, width, researchRunRowLineHeight(questionFont())),
                          Qt::AlignLeft | Qt::AlignVCenter, line);
        top += researchRunRowLineHeight(questionFont());
    }
    top += kResearchRunRowLineGap;

    // Status pill, sources and cost.
    const Pill pill = pillFor(run);
    const QSizeF pillSize = StatusPill::sizeFor(pill.text, pill.symbol.has_value());
    // The taller of pill and text sets the line's height; the pill is centred in it and the
    // figures get the full height, so both share one middle line.
    const qreal statusHeight = std::max(pillSize.height(), researchRunRowLineHeight(detailFont()));
    qreal x = left;
    StatusPill::paint(*painter, QRectF(QPointF(x, top + (statusHeight - pillSize.height()) / 2), pillSize),
                      pill.text, tokens.color(pill.color), pill.symbol);
    x += pillSize.width() + kItemGap;
    painter->setPen(tokens.color(ColorRole::text2));
    for (const std::optional<QString>& part : {sourcesText(run), costText(run)}) {
        // `x` moves right past what is already drawn. With the text area from 12 to 288 and an 80
        // px pill, the first figure starts at 98 and has 190 px; a figure that would start at or
        // past 288 is skipped.
        if (!part || x >= left + width) {
            continue;
        }
        const QString shown = FigureText::elided(*part, detailFont(), left + width - x);
        FigureText::draw(*painter, QRectF(x, top, left + width - x, statusHeight), shown, detailFont());
        x += FigureText::width(shown, detailFont()) + kItemGap;
    }
    top += statusHeight + kResearchRunRowLineGap;

    // The model's name on one line, then the age.
    painter->setPen(tokens.color(ColorRole::muted));
    painter->setFont(detailFont());
    const QFontMetricsF metrics(detailFont());
    const std::optional<QString> age = ageText(run, QDateTime::currentDateTimeUtc());
    // The age's width is set aside before the name is elided, so a long name gives way first. With
    // 276 px and an age of 80 px, the name gets 276 - 86 = 190 px, and never less than 20.
    const qreal ageWidth = age ? metrics.horizontalAdvance(*age) + kItemGap : 0;
    const QString name = elidedText(modelName, metrics, std::max<qreal>(width - ageWidth, 20));
    const qreal nameWidth = metrics.horizontalAdvance(name);
    painter->drawText(QRectF(left, top, nameWidth + 1, researchRunRowLineHeight(detailFont())),
                      Qt::AlignLeft | Qt::AlignVCenter, name);
    if (age) {
        // The age follows the name directly instead of standing at the right edge. It is elided
        // again here because the name's minimum of 20 px can leave it less room than was set
        // aside.
        const qreal ageLeft = left + nameWidth + kItemGap;
        painter->drawText(QRectF(ageLeft, top, std::max<qreal>(left + width - ageLeft, 0),
                                 researchRunRowLineHeight(detailFont())),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          elidedText(*age, metrics, std::max<qreal>(left + width - ageLeft, 0)));
    }
    painter->restore();
}

} // namespace parlane
