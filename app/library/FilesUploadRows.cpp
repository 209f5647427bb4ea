/*
 * Mirrors the upload queue as a column of row widgets. The queue's changed signal is the one
 * trigger: rebuild reads the whole list again, makes new rows if the count differs, then fills row
 * i from item i. No item id is kept in a row, so the match rests on position alone.
 */
#include "library/FilesUploadRows.h"

#include "design/ActivityIndicator.h"
#include "design/DesignTokens.h"
#include "design/PlainText.h"
#include "design/TextElision.h"
#include "library/FilesTexts.h"
#include "library/FilesUploadQueue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace parlane {

FilesUploadRows::FilesUploadRows(std::shared_ptr<FilesUploadQueue> queue, QWidget* parent)
    : QWidget(parent)
    , m_queue(std::move(queue))
    , m_column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("files-uploads"));
    m_column->setContentsMargins(16, 0, 16, 10);
    m_column->setSpacing(6);
    connect(m_queue.get(), &FilesUploadQueue::changed, this, &FilesUploadRows::rebuild);
    // Shows items that were queued before this widget existed, and hides it at once if there are
    // none.
    rebuild();
}

QList<QWidget*> FilesUploadRows::rows() const {
    QList<QWidget*> found;
    for (int i = 0; i < m_column->count(); ++i) {
        // Layout items that hold no widget, such as spacers, return null here and are skipped.
        if (QWidget* row = m_column->itemAt(i)->widget()) {
            found.append(row);
        }
    }
    return found;
}

void FilesUploadRows::rebuild() {
    const QList<FilesUploadQueue::Item>& items = m_queue->items();
    // Rows are few (one per file in flight); they are rebuilt when their count changes and updated in
    // place otherwise, so a progress report only sets a bar and a text.
    QList<QWidget*> shown = rows();
    if (shown.size() != items.size()) {
        for (QWidget* row : shown) {
            // Deleted at once rather than with deleteLater: the layout drops a destroyed widget,
            // whereas one waiting for deletion would still be found by rows() on the next change.
            delete row;
        }
        shown.clear();
        for (qsizetype i = 0; i < items.size(); ++i) {
            auto* row = new QWidget(this);
            row->setObjectName(QStringLiteral("files-upload-row"));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(10);
            line->addWidget(new ActivityIndicator(14, row));
            auto* name = new QLabel(row);
            // The object names are how the update loop below finds the labels again, so both
            // places must change together.
            name->setObjectName(QStringLiteral("name"));
            name->setTextFormat(Qt::PlainText);
            name->setFont(DesignTokens::font(FontRole::callout));
            name->setMaximumWidth(320);
            line->addWidget(name);
            auto* bar = new QProgressBar(row);
            bar->setRange(0, 1000);
            bar->setTextVisible(false);
            bar->setFixedHeight(6);
            line->addWidget(bar, 1);
            auto* figure = new QLabel(row);
            figure->setObjectName(QStringLiteral("percent"));
            figure->setFont(DesignTokens::font(FontRole::label));
            figure->setForegroundRole(QPalette::PlaceholderText);
            figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            figure->setFixedWidth(44);
            line->addWidget(figure);
            m_column->addWidget(row);
            shown.append(row);
        }
    }
    // Names are rewritten too, not just progress, since after a change in the list the same
    // position may hold another file.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const FilesUploadQueue::Item& item = items[i];
        QWidget* row = shown[i];
        auto* name = row->findChild<QLabel*>(QStringLiteral("name"));
        // Cut to the maximum width, not the current one, because a new row has not been laid out
        // yet. The tooltip keeps the full name.
        name->setText(elidedText(item.name, name->fontMetrics(), name->maximumWidth(), Qt::ElideMiddle));
        PlainText::setToolTip(name, item.name);
        // The bar's range is 0 to 1000, finer than the text: 0.426 sets 426 while the label shows
        // 42 %.
        row->findChild<QProgressBar*>()->setValue(int(item.progress * 1000));
        row->findChild<QLabel*>(QStringLiteral("percent"))
            ->setText(QString::number(FilesTexts::percent(item.progress)) + QStringLiteral(" %"));
        row->setAccessibleName(FilesTexts::uploadAccessibleName(item.name, item.progress));
    }
    setVisible(!items.isEmpty());
}

} // namespace parlane
