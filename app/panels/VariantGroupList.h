#pragma once
// The body of the branches tab's "Variantes des tours" section: for each turn that exists in several
// versions, its heading (who the versions are and the start of the message they hang from, on at most
// two lines) and one VariantRow per version, in the tree's order. The rows reach `outset` past the
// section's text on both sides, so that their own margins line their text up with it. Headings find
// their message through an index of the chat's loaded conversation, built once per detail.
//
// Laid out by hand (a heading, 4 px, the rows 2 px apart, then 4 px and the section's spacing before
// the next group). Every group is measured without widgets (heights kept per width); when the list
// follows a scroll area, only the groups within half a screen of its viewport have their heading and
// rows, made as they come near and dropped as they leave.
#include "models/ConversationDetail.h"
#include "models/ConversationTree.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractScrollArea;

namespace parlane {

class CatalogStore;
class ElidedLabel;
class VariantRow;

class VariantGroupList : public QWidget {
    Q_OBJECT

public:
    static constexpr int outset = 8;
    static constexpr int headingGap = 4;
    static constexpr int rowSpacing = 2;
    static constexpr int groupBottom = 4;
    static constexpr int groupSpacing = 8;

    // `detail` (may be null) is read only while building.
    VariantGroupList(const QList<ConversationTree::VariantGroup>& groups, const ConversationDetail* detail,
                     const CatalogStore& catalog, QWidget* parent = nullptr);

    // Makes only the groups near `area`'s viewport (an ancestor of the list), following its scrolling.
    void followViewport(QAbstractScrollArea* area);

    // Retitles the groups from another loaded conversation (null: none).
    void setDetail(const ConversationDetail* detail);
    // The row whose id is `busyId` shows its spinner; switching is held back while `disabled`.
    void setStates(const std::optional<QString>& busyId, bool disabled);

    int groupCount() const { return int(m_groups.size()); }
    QString title(int group) const { return m_groups[group].title; }
    // The headings and rows made (the groups near the viewport), in the tree's order.
    QList<ElidedLabel*> headings() const;
    QList<VariantRow*> rows() const;
    VariantRow* row(const QString& optionId) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void activateRequested(const parlane::ConversationTree::VariantGroup::Option& option);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    struct Group {
        std::optional<QString> parentId;
        QString role;
        QString title;
        QList<ConversationTree::VariantGroup::Option> options;
        // What each option's row height depends on, with the texts' one-line widths once measured.
        QList<QString> previews;
        QList<int> chipHeights;
        mutable QList<std::optional<qreal>> previewWidths;
        mutable std::optional<qreal> titleWidth;
        // Made only near the viewport.
        ElidedLabel* heading = nullptr;
        QList<VariantRow*> rows;
    };
    // Where the groups stand at one width.
    struct Layout {
        QList<int> tops;
        QList<int> headingHeights;
        QList<QList<int>> rowHeights;
        int height = 0;
    };

    const Layout& layoutAt(int width) const;
    // Forgets the heights measured: a title or a row's room changed.
    void remeasure();
    // Makes the groups near the viewport, drops the others and places what is made.
    void placeGroups();
    void placeOnce();
    bool holdsFocus(const Group& group) const;
    void build(Group& group);
    void release(Group& group);
    // The part of the list that should have widgets, in its own coordinates.
    QRect wantedArea() const;

    const CatalogStore& m_catalog;
    QList<Group> m_groups;
    mutable QHash<int, Layout> m_layouts; // per width
    QPointer<QWidget> m_viewport;
    std::optional<QString> m_busyId;
    bool m_disabled = false;
    bool m_placing = false;
    bool m_placeAgain = false;
};

} // namespace parlane
