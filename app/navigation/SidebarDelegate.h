#pragma once
// SidebarDelegate: paints the sidebar's rows from the list model's SidebarRow values — headers,
// library screens, conversations with their subtitle and badges, the search's status lines and hits.
// The list view asks only for the rows it shows, so a list of thousands costs what a screenful does.
#include "models/Conversation.h"
#include "models/SearchHit.h"

#include <QStyledItemDelegate>

class QTextLayout;

namespace parlane {

class CatalogStore;
class SidebarListModel;
struct SidebarRow;

class SidebarDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int sidePadding = 6; // between the list's edge and a row's background
    static constexpr int textInset = 10;  // between a row's background and its content
    static constexpr int conversationHeight = 44;
    static constexpr int libraryHeight = 30;
    static constexpr int headerHeight = 28;
    static constexpr int snippetLineLimit = 3;

    SidebarDelegate(const CatalogStore& catalog, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The least width of the list for its rows of library screens to show their names whole.
    static int leastWidth();

    // Where a conversation row draws its streaming dot, for repainting the dot alone.
    static QRect dotRect(const QRect& rowRect);
    // The lines a snippet takes at `width`: at most three, the last one ending in "…" when text is
    // left over. Highlighted runs are set bold.
    static QStringList snippetLines(const QList<SearchHit::Run>& runs, int width);

private:
    // Where a conversation's title ends: before its badges.
    static qreal titleRight(const QRectF& content, const Conversation& conversation, bool streaming);
    void paintHeader(QPainter& painter, const QRectF& rect, const SidebarRow& row, bool hovered,
                     bool expanded) const;
    void paintLibrary(QPainter& painter, const QRectF& rect, const SidebarRow& row) const;
    void paintConversation(QPainter& painter, const QRectF& rect, const Conversation& conversation,
                           bool streaming, const QDateTime& now) const;
    void paintState(QPainter& painter, const QRectF& rect, const SidebarRow& row) const;
    void paintMessageHit(QPainter& painter, const QRectF& rect, const SidebarRow& row) const;

    const CatalogStore& m_catalog;
};

} // namespace parlane
