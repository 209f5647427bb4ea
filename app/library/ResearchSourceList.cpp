#include "library/ResearchSourceList.h"

#include "design/ActivityIndicator.h"
#include "design/TokenLabel.h"
#include "design/WidgetVisibility.h"
#include "library/ResearchSourceRow.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QSet>
#include <QVBoxLayout>

namespace parlane {

// The box of rows: as tall as its rows, which the list places; a new width places them again.
class ResearchSourceList::Rows : public QWidget {
public:
    Rows(ResearchSourceList* list, QWidget* parent)
        : QWidget(parent)
        , m_list(list) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Rows already placed stay where they are when the box grows.
        setAttribute(Qt::WA_StaticContents);
    }

protected:
    // Rows take the box's width; a box that only grows taller leaves them where they are.
    void resizeEvent(QResizeEvent* event) override {
        if (event->oldSize().width() != width()) {
            m_list->placeRows(0);
        }
    }

private:
    ResearchSourceList* m_list;
};

ResearchSourceList::ResearchSourceList(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_notice(new QWidget(this))
    , m_spinner(new ActivityIndicator(14, m_notice))
    , m_noticeText(new TokenLabel(ColorRole::text2, DesignTokens::font(FontRole::callout), m_notice))
    , m_rowsBox(new Rows(this, this)) {
    setObjectName(QStringLiteral("research-sources"));
    setAttribute(Qt::WA_StaticContents);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto* noticeRow = new QHBoxLayout(m_notice);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    noticeRow->setSpacing(8);
    noticeRow->addWidget(m_spinner, 0, Qt::AlignVCenter);
    m_noticeText->setObjectName(QStringLiteral("research-sources-notice"));
    noticeRow->addWidget(m_noticeText, 1, Qt::AlignVCenter);
    m_column->addWidget(m_notice);
    m_rowsBox->setFixedHeight(0);
    m_column->addWidget(m_rowsBox);
    applyNotice(true, false);
}

void ResearchSourceList::setSources(const QList<ResearchSource>& sources, bool active) {
    // Rows whose number left the list go first, so that every row still held has a place below.
    QSet<qint64> numbers;
    numbers.reserve(sources.size());
    for (const ResearchSource& source : sources) {
        numbers.insert(source.n);
    }
    qsizetype firstMoved = m_rows.size();
    QList<ResearchSourceRow*> made;
    for (qsizetype index = m_rows.size() - 1; index >= 0; --index) {
        if (!numbers.contains(m_rows[index]->source().n)) {
            delete m_rows.takeAt(index);
            firstMoved = index;
        }
    }
    for (qsizetype index = 0; index < sources.size(); ++index) {
        const ResearchSource& source = sources[index];
        if (index < m_rows.size() && m_rows[index]->source().n == source.n) {
            m_rows[index]->setSource(source);
            continue;
        }
        // Sources come sorted by number, so a row held for this number further down is rare: only an
        // order the list never had before moves one.
        qsizetype held = -1;
        for (qsizetype later = index + 1; later < m_rows.size(); ++later) {
            if (m_rows[later]->source().n == source.n) {
                held = later;
                break;
            }
        }
        ResearchSourceRow* row = nullptr;
        if (held >= 0) {
            row = m_rows.takeAt(held);
            row->setSource(source);
        } else {
            // Shown once placed, so that it lays its address out once, at its own width.
            row = new ResearchSourceRow(source, m_rowsBox);
            made.append(row);
            ++m_rowsMade;
        }
        m_rows.insert(index, row);
        firstMoved = std::min(firstMoved, index);
    }
    if (firstMoved < m_rows.size() || m_rowsBox->height() != boxHeight(m_rows.size())) {
        placeRows(firstMoved);
    }
    for (ResearchSourceRow* row : made) {
        row->show();
    }
    applyNotice(sources.isEmpty(), active);
}

void ResearchSourceList::placeRows(qsizetype first) {
    const int step = ResearchSourceRow::rowHeight() + spacing;
    const int width = m_rowsBox->width();
    for (qsizetype index = first; index < m_rows.size(); ++index) {
        const QRect place(0, int(index) * step, width, ResearchSourceRow::rowHeight());
        if (m_rows[index]->geometry() != place) {
            m_rows[index]->setGeometry(place);
        }
    }
    const int height = boxHeight(m_rows.size());
    if (m_rowsBox->height() != height) {
        m_rowsBox->setFixedHeight(height);
    }
}

int ResearchSourceList::boxHeight(qsizetype rows) {
    return rows == 0 ? 0 : int(rows) * (ResearchSourceRow::rowHeight() + spacing) - spacing;
}

void ResearchSourceList::applyNotice(bool empty, bool active) {
    setShown(m_notice, empty);
    setShown(m_rowsBox, !empty);
    if (!empty) {
        return;
    }
    setShown(m_spinner, active);
    const QString text =
        active ? QStringLiteral("Recherche de sources en cours…") : QStringLiteral("Aucune source.");
    if (m_noticeText->text() != text) {
        m_noticeText->setText(text);
    }
}

} // namespace parlane
