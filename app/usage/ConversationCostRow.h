#pragma once
// One of the costliest conversations: a flat button across the card (the whole padded row, gaps
// included, takes clicks and hover) showing the conversation's title (or "Sans titre"), a bar scaled
// to the costliest conversation, its requests, when it was last used and its cost, with a chevron
// that brightens while the pointer is over the row. The figures' boxes have their widths, wider when a
// figure needs more (a count of thousands); the title gives way, whole in the tooltip when cut.
// Clicking it (or Space while it has the focus) opens the conversation.
#include "models/UsageReport.h"

#include <QAbstractButton>
#include <QDateTime>

namespace parlane {

class ConversationCostRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int paddingX = 8;
    static constexpr int paddingY = 7;
    static constexpr int spacing = 12;
    static constexpr int shareWidth = 140;
    static constexpr int requestsWidth = 56;
    static constexpr int dateWidth = 64;
    static constexpr int costWidth = 78;

    ConversationCostRow(const UsageReport::ByConversation& row, double fraction, const QDateTime& now,
                        QWidget* parent = nullptr);

    const UsageReport::ByConversation& row() const { return m_row; }
    double fraction() const { return m_fraction; }
    bool isHovered() const { return m_hover; }

    // ---- the texts, pure ----
    static QString title(const UsageReport::ByConversation& row);
    static QString dateText(const UsageReport::ByConversation& row, const QDateTime& now);
    static QString accessibleText(const UsageReport::ByConversation& row);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The figures' texts and their boxes' widths, each at least its own width.
    QString requestsText() const;
    int requestsBoxWidth() const;
    int dateBoxWidth() const;
    int costBoxWidth() const;
    // The room the figures leave the title at `width`.
    qreal titleRoom(int width) const;

    UsageReport::ByConversation m_row;
    double m_fraction;
    QString m_date;
    bool m_hover = false;
};

} // namespace parlane
