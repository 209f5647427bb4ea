/*
 * Lays out a row whose text sits between two groups of widgets or drops to a second line,
 * depending on the width. TailRow only forwards to its Layout, where tailUnderAt makes the choice
 * and arrange turns it into rectangles and a height. Measuring and placing both run through
 * arrange, so the height reported for a width is the one taken when the parts are placed at it.
 * Until setTail is called, the row holds just its head and end.
 */
#include "design/TailRow.h"

#include "design/ElidedLabel.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QWidgetItem>

#include <QList>

#include <algorithm>
#include <initializer_list>

namespace parlane {

// Places the leading widgets, the tail and the trailing widgets on one line when the tail keeps its
// least width there, else the leading and trailing widgets on the line and the tail under them.
class TailRow::Layout final : public QLayout {
public:
    Layout(int spacing, QWidget* parent)
        : QLayout(parent)
        , m_head(new QHBoxLayout)
        , m_end(new QHBoxLayout) {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(spacing);
        for (QHBoxLayout* part : {m_head, m_end}) {
            part->setContentsMargins(0, 0, 0, 0);
            part->setSpacing(spacing);
            addChildLayout(part);
        }
    }
    ~Layout() override {
        // Each part's destructor takes it out of this layout first (takeAt).
        for (QLayoutItem* part : parts()) {
            delete part;
        }
    }

    QHBoxLayout* head() const { return m_head; }
    QHBoxLayout* end() const { return m_end; }

    void setTail(QWidget* tail, int least, Qt::Alignment under) {
        addChildWidget(tail);
        // Deletes only the layout item; a QWidgetItem does not own its widget.
        delete m_tail;
        m_tail = new QWidgetItem(tail);
        m_least = least;
        m_under = under;
        invalidate();
    }

    bool tailUnderAt(int width) const {
        if (m_tail == nullptr) {
            return false;
        }
        // othersWidth() already counts one gap, and the second is taken off here: at 300 wide with
        // a head of 80, an end of 60 and a spacing of 8, the room is 300 - 148 - 8 = 144, so a
        // least width of 150 sends the tail under.
        const int room = width - othersWidth() - spacing();
        if (room < m_least) {
            return true;
        }
        // A text that would lose words beside the widgets, its lines too few there, goes under them.
        const auto* label = qobject_cast<const ElidedLabel*>(m_tail->widget());
        // A greater height once one more line is allowed means the text needs more than maxLines
        // in this room.
        return label != nullptr &&
               ElidedLabel::heightFor(label->text(), label->font(), room, label->maxLines() + 1) >
                   ElidedLabel::heightFor(label->text(), label->font(), room, label->maxLines());
    }

    // ---- QLayout ----
    void addItem(QLayoutItem* item) override { m_head->addItem(item); }
    int count() const override { return int(parts().size()); }
    QLayoutItem* itemAt(int index) const override {
        const QList<QLayoutItem*> all = parts();
        return index >= 0 && index < all.size() ? all[index] : nullptr;
    }
    // Hands the item over without deleting it and clears its member, so the indexes after it move
    // down by one. An index out of range gives null and takes nothing.
    QLayoutItem* takeAt(int index) override {
        QLayoutItem* item = itemAt(index);
        if (item == m_head) {
            m_head = nullptr;
        } else if (item == m_end) {
            m_end = nullptr;
        } else if (item != nullptr) {
            m_tail = nullptr;
        }
        invalidate();
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    // A dry run: nothing is moved, so it may be asked for any width.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override {
        // The width that holds everything on one line at its natural size: 80 + 8 + 60, then 8 +
        // 120 for the tail, makes 276.
        const int width = othersWidth() + (m_tail != nullptr ? spacing() + m_tail->sizeHint().width() : 0);
        return {width, heightForWidth(width)};
    }
    QSize minimumSize() const override {
        const int line = leastOf(m_head).width() + spacing() + leastOf(m_end).width();
        // The wider of the two lines, not their sum, because the tail can go under. Adding the
        // tail to the line would keep the row from ever becoming narrow enough to wrap.
        const int width = std::max(line, leastOf(m_tail).width());
        return {width, heightForWidth(width)};
    }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

private:
    // The head, the tail and the end, those that are left.
    QList<QLayoutItem*> parts() const {
        QList<QLayoutItem*> all;
        const std::initializer_list<QLayoutItem*> order{m_head, m_tail, m_end};
        for (QLayoutItem* part : order) {
            if (part != nullptr) {
                all.append(part);
            }
        }
        return all;
    }

    // A part's size, none once taken out (while the layout is destroyed).
    static QSize hintOf(const QLayoutItem* part) { return part != nullptr ? part->sizeHint() : QSize(0, 0); }
    static QSize leastOf(const QLayoutItem* part) {
        return part != nullptr ? part->minimumSize() : QSize(0, 0);
    }

    int othersWidth() const { return hintOf(m_head).width() + spacing() + hintOf(m_end).width(); }

    // Places the parts in `rect` (when `place`) and returns the height they take.
    int arrange(const QRect& rect, bool place) const {
        const int width = rect.width();
        // Only while the layout is taken apart; both parts are used without a check further down.
        if (m_head == nullptr || m_end == nullptr) {
            return 0;
        }
        // The head is served first and the end takes what remains: in 100 pixels, a head of 80
        // leaves 20 to an end that wants 60.
        const int headWidth = std::min(hintOf(m_head).width(), width);
        const int endWidth = std::min(hintOf(m_end).width(), std::max(0, width - headWidth));
        const bool under = tailUnderAt(width);
        int tailWidth = 0;
        int tailHeight = 0;
        if (m_tail != nullptr) {
            // Under the widgets the tail takes no more than its natural width, which leaves
            // something to align; beside them it fills the whole gap.
            tailWidth = under ? std::min(width, m_tail->sizeHint().width())
                              : std::max(0, width - headWidth - endWidth - 2 * spacing());
            tailHeight =
                m_tail->hasHeightForWidth() ? m_tail->heightForWidth(tailWidth) : m_tail->sizeHint().height();
        }
        int lineHeight = std::max(hintOf(m_head).height(), hintOf(m_end).height());
        if (!under) {
            // Beside the widgets, a tall tail raises the line for all three parts; under them, its
            // height is added separately at the end.
            lineHeight = std::max(lineHeight, tailHeight);
        }
        if (place) {
            m_head->setGeometry(QRect(rect.left(), rect.top(), headWidth, lineHeight));
            // QRect::right() is left + width - 1, hence the + 1: in a row from 0, 300 wide, an end
            // of 60 starts at 240.
            m_end->setGeometry(QRect(rect.right() + 1 - endWidth, rect.top(), endWidth, lineHeight));
        }
        if (m_tail == nullptr) {
            return lineHeight;
        }
        if (!under) {
            if (place) {
                m_tail->setGeometry(
                    QRect(rect.left() + headWidth + spacing(), rect.top(), tailWidth, lineHeight));
            }
            return lineHeight;
        }
        if (place) {
            // Only the right flag is looked at; every other alignment places the tail at the left.
            const int left = m_under & Qt::AlignRight ? rect.right() + 1 - tailWidth : rect.left();
            m_tail->setGeometry(QRect(left, rect.top() + lineHeight + spacing(), tailWidth, tailHeight));
        }
        return lineHeight + spacing() + tailHeight;
    }

    QHBoxLayout* m_head;
    QHBoxLayout* m_end;
    // The item is owned here and replaced by setTail; null until the first one is set.
    QWidgetItem* m_tail = nullptr;
    int m_least = 0;
    Qt::Alignment m_under;
};

TailRow::TailRow(int spacing, QWidget* parent)
    : QWidget(parent)
    , m_layout(new Layout(spacing, this)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QHBoxLayout* TailRow::head() const {
    return m_layout->head();
}

QHBoxLayout* TailRow::end() const {
    return m_layout->end();
}

void TailRow::setTail(QWidget* tail, int least, Qt::Alignment under) {
    m_layout->setTail(tail, least, under);
}

bool TailRow::tailUnderAt(int width) const {
    return m_layout->tailUnderAt(width);
}

} // namespace parlane
