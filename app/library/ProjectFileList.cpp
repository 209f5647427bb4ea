/*
 * Paints a project's files as rows and answers the tooltip for a name. The base class supplies the
 * row geometry and asks for each row through paintRow(), while setFiles() replaces the list and
 * reports the change. A row is filled from both ends inwards: the symbol on the left, the pill and
 * the size on the right, and the name in what remains.
 */
#include "library/ProjectFileList.h"

#include "design/DesignTokens.h"
#include "design/FigureText.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/StatusPill.h"
#include "design/TextElision.h"
#include "library/ProjectTexts.h"
#include "models/Format.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace parlane {

namespace {

constexpr int kProjectFileListSymbol = 14;
constexpr int kProjectFileListSpacing = 8;

// The secondary tone leaves the switch and takes the text2 colour at the end, as would any value
// without a case.
QColor toneColor(ProjectTexts::IndexBadge::Tone tone) {
    const DesignTokens& tokens = DesignTokens::shared();
    switch (tone) {
    case ProjectTexts::IndexBadge::Tone::ok:
        return tokens.color(ColorRole::ok);
    case ProjectTexts::IndexBadge::Tone::accent:
        return tokens.color(ColorRole::accent);
    case ProjectTexts::IndexBadge::Tone::danger:
        return tokens.color(ColorRole::danger);
    case ProjectTexts::IndexBadge::Tone::secondary:
        break;
    }
    return tokens.color(ColorRole::text2);
}

} // namespace

ProjectFileList::ProjectFileList(QWidget* parent)
    : ProjectContentRows(parent) {
    setObjectName(QStringLiteral("project-files"));
    setAccessibleName(QStringLiteral("Fichiers"));
}

void ProjectFileList::setFiles(const QList<Attachment>& files) {
    m_files = files;
    // Called after the list is replaced, so that count() already gives the new number of rows.
    rowsChanged();
}

void ProjectFileList::paintRow(QPainter& painter, const QRect& rect, int row, bool) const {
    const DesignTokens& tokens = DesignTokens::shared();
    const Attachment& file = m_files.at(row);
    const QRectF inner = QRectF(rect).adjusted(6, 0, -6, 0);
    const qreal middle = inner.center().y();
    IconTable::paint(painter,
                     QRectF(inner.left(), middle - kProjectFileListSymbol / 2.0, kProjectFileListSymbol,
                            kProjectFileListSymbol),
                     ProjectTexts::fileSymbol(file.mime), tokens.color(ColorRole::text2));

    const ProjectTexts::IndexBadge badge = ProjectTexts::indexBadge(file);
    const QSizeF pillSize = StatusPill::sizeFor(badge.text, true);
    const QRectF pill(inner.right() - pillSize.width(), middle - pillSize.height() / 2, pillSize.width(),
                      pillSize.height());
    StatusPill::paint(painter, pill, badge.text, toneColor(badge.tone), badge.symbol);

    // The right edge still free, moved left as items are placed. In a row 400 wide the inner area
    // runs from 6 to 394; a pill 80 wide starts at 314, which leaves 306. A size 40 wide takes 266
    // to 306 and leaves 258. The name starts at 6 + 14 + 8 = 28, so it gets 230.
    qreal right = pill.left() - kProjectFileListSpacing;
    const QString size = Format::bytes(file.sizeBytes);
    // With no size text the gap is not taken either, and the name runs up to the pill.
    if (!size.isEmpty()) {
        const QFont sizeFont = DesignTokens::font(FontRole::callout);
        const qreal sizeWidth = FigureText::width(size, sizeFont);
        painter.setPen(tokens.color(ColorRole::text2));
        FigureText::draw(painter, QRectF(right - sizeWidth, inner.top(), sizeWidth, inner.height()), size,
                         sizeFont);
        right -= sizeWidth + kProjectFileListSpacing;
    }

    const QFont nameFont = DesignTokens::font(FontRole::body);
    const qreal nameLeft = inner.left() + kProjectFileListSymbol + kProjectFileListSpacing;
    // In a very narrow row the pill and the size can reach past the name's start; the width then
    // stops at 0 instead of turning negative.
    const qreal nameWidth = std::max<qreal>(0, right - nameLeft);
    painter.setFont(nameFont);
    painter.setPen(tokens.color(ColorRole::text));
    painter.drawText(QRectF(nameLeft, inner.top(), nameWidth, inner.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     elidedText(file.filename, nameFont, nameWidth, Qt::ElideMiddle, TextCut::prose));
}

bool ProjectFileList::event(QEvent* event) {
    // A file's name shortened in the middle shows whole in the row's tooltip.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos());
        // A negative row means the pointer is over no row; a tooltip left from another row is then
        // hidden. The row's rectangle makes Qt drop the tooltip once the pointer leaves that row.
        if (row >= 0) {
            QToolTip::showText(help->globalPos(), PlainText::toolTip(m_files.at(row).filename), this,
                               rowRect(row));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return ProjectContentRows::event(event);
}

} // namespace parlane
