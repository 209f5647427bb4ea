#pragma once
// ArenaHistoryRow: one past comparison in the Arena's history sheet, a flat button: the prompt on at
// most two lines, then the marks of its first six models, its age, its cost and the preferred model.
// Its spoken label names every model. The comparison on display lies on the soft accent. Main thread
// only.
#include "arena/ArenaHistoryItem.h"

#include <QAbstractButton>
#include <QDateTime>

namespace parlane {

class CatalogStore;
class ElidedLabel;

class ArenaHistoryRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr qsizetype maxMarks = 6;

    // `now` measures the age.
    ArenaHistoryRow(const ArenaHistoryItem& item, const CatalogStore& catalog, const QDateTime& now,
                    QWidget* parent = nullptr);

    const ArenaHistoryItem& item() const { return m_item; }
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }

    // The prompt, then every model's name.
    static QString accessibilityText(const ArenaHistoryItem& item, const CatalogStore& catalog);

    ElidedLabel* promptLabel() const { return m_prompt; }
    // The marks' model ids, in order.
    QStringList markIds() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QWidget* buildFacts(const CatalogStore& catalog, const QDateTime& now);

    ArenaHistoryItem m_item;
    ElidedLabel* m_prompt;
    QWidget* m_facts = nullptr;
    bool m_current = false;
    bool m_hovered = false;
};

} // namespace parlane
