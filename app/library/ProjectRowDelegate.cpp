/*
 * Draws and measures one project row of the list. Both entry points read the project through
 * ProjectRole and stack the same blocks: name, optional wrapped description, counts. sizeHint()
 * adds up the heights that paint() later walks through with its top coordinate, so a change of
 * font, gap or line limit in one must be made in the other, or rows clip or leave blank space. The
 * delegate keeps no state of its own between calls.
 */
#include "library/ProjectRowDelegate.h"

#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/TextElision.h"
#include "library/ProjectColorPicker.h"
#include "library/ProjectListModel.h"
#include "library/ProjectTexts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace parlane {

namespace {

// Horizontally the text starts 10 + 9 + 8 = 27 px from the row's left edge and stops 10 px before
// its right edge. Both methods use these constants.
constexpr int kProjectRowDelegatePaddingX = 10;
constexpr int kProjectRowDelegatePaddingY = 3 + 4; // the row's own 3 plus the list's breathing room
constexpr int kProjectRowDelegateDot = 9;
constexpr int kProjectRowDelegateGap = 8;
constexpr int kProjectRowDelegateLineGap = 2;
constexpr qreal kProjectRowDelegateRadius = 6;

// An absent description and an empty one both come back as nullopt, so callers make one test and
// an empty text takes neither a line nor a gap.
std::optional<QString> descriptionOf(const Project& project) {
    return project.description && !project.description->isEmpty() ? project.description : std::nullopt;
}

// Lays `text` out in at most `maxLines` lines of `width`, the last one elided; returns their texts.
QStringList projectRowDelegateWrapped(const QString& text, const QFont& font, qreal width, int maxLines) {
    // Each line is requested from the layout one at a time. The loop ends when the text runs out
    // or maxLines is reached, so a short text gives fewer lines than allowed.
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The width must be set before the line's length is read, because setting it is what
        // decides where the line breaks.
        line.setLineWidth(width);
        const bool last = lines.size() == maxLines - 1;
        const QString part =
            last ? text.mid(line.textStart()) : text.mid(line.textStart(), line.textLength());
        lines.append(last ? elidedText(part.simplified(), font, width) : part.trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

QSize ProjectRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const Project project = index.data(ProjectListModel::ProjectRole).value<Project>();
    const qreal nameHeight = QFontMetricsF(DesignTokens::font(FontRole::body)).height();
    const qreal countsHeight = QFontMetricsF(DesignTokens::font(FontRole::caption2)).height();
    qreal height = nameHeight + kProjectRowDelegateLineGap + countsHeight;
    if (const auto description = descriptionOf(project)) {
        const QFont font = DesignTokens::font(FontRole::callout);
        // A 270 px wide rect leaves 270 - 20 - 9 - 8 = 233 px for the description. A rect without
        // width would give -37, which the floor of 60 below replaces before wrapping.
        const qreal width = option.rect.width() - 2 * kProjectRowDelegatePaddingX - kProjectRowDelegateDot -
                            kProjectRowDelegateGap;
        const int lines =
            int(projectRowDelegateWrapped(*description, font, std::max<qreal>(width, 60), 2).size());
        height += kProjectRowDelegateLineGap + lines * QFontMetricsF(font).height();
    }
    // The fractional height is rounded up before the padding is added, so the last line is not
    // cut. With font heights of 17 for the name, 15 for the description and 13 for the counts, two
    // description lines give 17 + 2 + 13 + 2 + 30 = 64, plus 14 of padding, so 78.
    return QSize(option.rect.width(), int(std::ceil(height)) + 2 * kProjectRowDelegatePaddingY);
}

// Paints everything itself without calling the base class, so the style's own selection, hover and
// text drawing do not appear. The painter is shared with the other rows, hence the save and
// restore around the changes.
void ProjectRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const DesignTokens& tokens = DesignTokens::shared();
    const Project project = index.data(ProjectListModel::ProjectRole).value<Project>();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF row = QRectF(option.rect).adjusted(4, 1, -4, -1);
    // Selection wins over hover, so a selected row does not change colour under the pointer.
    if (option.state & QStyle::State_Selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(tokens.color(ColorRole::accentSoft));
        painter->drawRoundedRect(row, kProjectRowDelegateRadius, kProjectRowDelegateRadius);
    } else if (option.state & QStyle::State_MouseOver) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(tokens.color(ColorRole::surface2));
        painter->drawRoundedRect(row, kProjectRowDelegateRadius, kProjectRowDelegateRadius);
    }

    const QFont nameFont = DesignTokens::font(FontRole::body);
    const QFontMetricsF nameMetrics(nameFont);
    qreal left = option.rect.left() + kProjectRowDelegatePaddingX;
    qreal top = option.rect.top() + kProjectRowDelegatePaddingY;
    // The dot sits on the name's first line.
    painter->setPen(Qt::NoPen);
    painter->setBrush(ProjectColorPicker::displayColor(project.color));
    // Centres the dot on the name's ascent rather than on its full height, then moves it down 1
    // px. With an ascent of 13 it starts (13 - 9) / 2 + 1 = 3 px below the top.
    painter->drawEllipse(QRectF(left, top + (nameMetrics.ascent() - kProjectRowDelegateDot) / 2 + 1,
                                kProjectRowDelegateDot, kProjectRowDelegateDot));
    left += kProjectRowDelegateDot + kProjectRowDelegateGap;
    const qreal width = option.rect.right() - kProjectRowDelegatePaddingX - left;

    painter->setPen(tokens.color(ColorRole::text));
    painter->setFont(nameFont);
    painter->drawText(QRectF(left, top, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      elidedText(project.name, nameMetrics, width));
    top += nameMetrics.height() + kProjectRowDelegateLineGap;

    // Each line moves top down by its height, and one gap follows the last line. Without a
    // description top stays put and the counts come directly under the name.
    if (const auto description = descriptionOf(project)) {
        const QFont font = DesignTokens::font(FontRole::callout);
        const qreal lineHeight = QFontMetricsF(font).height();
        painter->setFont(font);
        painter->setPen(tokens.color(ColorRole::text2));
        for (const QString& line :
             projectRowDelegateWrapped(*description, font, std::max<qreal>(width, 60), 2)) {
            painter->drawText(QRectF(left, top, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
            top += lineHeight;
        }
        top += kProjectRowDelegateLineGap;
    }

    const QFont countsFont = DesignTokens::font(FontRole::caption2);
    painter->setPen(tokens.color(ColorRole::muted));
    FigureText::draw(*painter, QRectF(left, top, width, QFontMetricsF(countsFont).height()),
                     FigureText::elided(ProjectTexts::countsLine(project), countsFont, width), countsFont);
    painter->restore();
}

} // namespace parlane
