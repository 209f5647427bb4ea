/*
 * Stacks file lines in a single widget and finds them again for painting, tooltips and
 * accessibility. The tops in m_tops are computed for the current width by the constructor and
 * again at each resize, because a narrower line may take two lines of text and push down those
 * below it. lineRect joins a stored top to a freshly measured height, and hit testing and painting
 * both go through it. The lines are set at construction and not changed afterwards, which is what
 * lets the minimum width be kept.
 */
#include "panels/FileLineList.h"

#include "design/DesignTokens.h"
#include "design/PlainText.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace parlane {

FileLineList::FileLineList(QList<FileLine> lines, QWidget* parent)
    : QWidget(parent)
    , m_lines(std::move(lines)) {
    AccessibleItems::install(this, QAccessible::List, QAccessible::StaticText);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_tops = topsAt(width(), nullptr);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QList<int> FileLineList::topsAt(int width, int* height) const {
    QList<int> tops;
    int y = 0;
    for (const FileLine& line : m_lines) {
        tops.append(y);
        y += line.heightAt(width) + spacing;
    }
    if (height != nullptr) {
        *height = m_lines.isEmpty() ? 0 : y - spacing;
    }
    return tops;
}

void FileLineList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_tops = topsAt(width(), nullptr);
}

// The index must be a valid one: at() does not accept one out of range.
QRect FileLineList::lineRect(qsizetype index) const {
    return QRect(0, m_tops.value(index), width(), m_lines.at(index).heightAt(width()));
}

std::optional<qsizetype> FileLineList::lineAt(const QPoint& point) const {
    if (point.y() < 0 || point.x() < 0 || point.x() >= width()) {
        return std::nullopt;
    }
    // The last line that starts above the point, when the point is on it and not in a gap.
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), point.y());
    const qsizetype index = (after - m_tops.cbegin()) - 1;
    if (index < 0 || index >= m_lines.size() || !lineRect(index).contains(point)) {
        return std::nullopt;
    }
    return index;
}

QString FileLineList::displayedName(qsizetype index) const {
    return m_lines.at(index).displayedName(width());
}

int FileLineList::heightForWidth(int width) const {
    int height = 0;
    topsAt(width, &height);
    return height;
}

QSize FileLineList::sizeHint() const {
    // Every file on one line, its name whole beside its detail.
    qreal widest = 0;
    for (const FileLine& line : m_lines) {
        widest = std::max(widest, line.minimumWidth() +
                                      QFontMetricsF(FileLine::nameFont()).horizontalAdvance(line.name));
    }
    // An empty list has no widest line, and both widths are then 0.
    const int width = std::max(int(std::ceil(widest)), minimumSizeHint().width());
    return QSize(width, heightForWidth(width));
}

QSize FileLineList::minimumSizeHint() const {
    if (!m_minimumWidth) {
        qreal widest = 0;
        for (const FileLine& line : m_lines) {
            widest = std::max(widest, line.minimumWidth());
        }
        m_minimumWidth = int(std::ceil(widest));
    }
    return QSize(*m_minimumWidth, heightForWidth(*m_minimumWidth));
}

AccessibleItems::Item FileLineList::accessibleItem(int index) const {
    return {m_lines.at(index).accessibleName(), QString(), lineRect(index)};
}

bool FileLineList::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const std::optional<qsizetype> index = lineAt(help->pos())) {
            QToolTip::showText(help->globalPos(), PlainText::toolTip(m_lines.at(*index).name), this,
                               lineRect(*index));
        } else {
            QToolTip::hideText();
            // An ignored help event goes on to the parent widget, which may have a tooltip of its
            // own.
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void FileLineList::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect dirty = event->rect();
    for (qsizetype index = 0; index < m_lines.size(); ++index) {
        const QRect line = lineRect(index);
        // Tops only grow, so the lines after this one are below the dirty area too.
        if (line.top() > dirty.bottom()) {
            break;
        }
        if (line.intersects(dirty)) {
            m_lines.at(index).paint(painter, line);
        }
    }
}

} // namespace parlane
