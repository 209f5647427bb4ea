#include "panels/FileLineList.h"

#include "design/DesignTokens.h"
#include "design/PlainText.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace parlane {

FileLineList::FileLineList(QList<FileLine> lines, QWidget* parent)
    : QWidget(parent)
    , m_lines(std::move(lines))
    , m_lineHeight(FileLine::height()) {
    AccessibleItems::install(this, QAccessible::List, QAccessible::StaticText);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QRect FileLineList::lineRect(qsizetype index) const {
    return QRect(0, int(index) * (m_lineHeight + spacing), width(), m_lineHeight);
}

std::optional<qsizetype> FileLineList::lineAt(const QPoint& point) const {
    if (point.y() < 0 || point.x() < 0 || point.x() >= width()) {
        return std::nullopt;
    }
    const qsizetype index = point.y() / (m_lineHeight + spacing);
    if (index >= m_lines.size() || !lineRect(index).contains(point)) {
        return std::nullopt; // below the last line, or in the gap between two
    }
    return index;
}

QString FileLineList::displayedName(qsizetype index) const {
    return m_lines.at(index).displayedName(width());
}

int FileLineList::contentHeight() const {
    const qsizetype count = m_lines.size();
    return count == 0 ? 0 : int(count) * m_lineHeight + int(count - 1) * spacing;
}

QSize FileLineList::sizeHint() const {
    return minimumSizeHint();
}

QSize FileLineList::minimumSizeHint() const {
    if (!m_minimumWidth) {
        qreal widest = 0;
        for (const FileLine& line : m_lines) {
            widest = std::max(widest, line.minimumWidth());
        }
        m_minimumWidth = int(std::ceil(widest));
    }
    return QSize(*m_minimumWidth, contentHeight());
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
    const int pitch = m_lineHeight + spacing;
    const qsizetype first = std::max(0, dirty.top() / pitch);
    const qsizetype last = std::min<qsizetype>(m_lines.size() - 1, dirty.bottom() / pitch);
    for (qsizetype index = first; index <= last; ++index) {
        m_lines.at(index).paint(painter, lineRect(index));
    }
}

} // namespace parlane
