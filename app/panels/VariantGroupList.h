#pragma once
// The body of the branches tab's "Variantes des tours" section: for each turn that exists in several
// versions, its heading (who the versions are and the start of the message they hang from, on at most
// two lines) and one VariantRow per version, in the tree's order. The rows reach `outset` past the
// section's text on both sides, so that their own margins line their text up with it. Headings find
// their message through an index of the chat's loaded conversation, built once per detail.
//
// Laid out by hand (a heading, 4 px, the rows 2 px apart, then 4 px and the section's spacing before
// the next group): hundreds of groups cost no layout object each.
#include "models/ConversationDetail.h"
#include "models/ConversationTree.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <optional>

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

    // Retitles the groups from another loaded conversation (null: none).
    void setDetail(const ConversationDetail* detail);
    // The row whose id is `busyId` shows its spinner; switching is held back while `disabled`.
    void setStates(const std::optional<QString>& busyId, bool disabled);

    const QList<ElidedLabel*>& headings() const { return m_headings; }
    QList<VariantRow*> rows() const;
    VariantRow* row(const QString& optionId) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void activateRequested(const parlane::ConversationTree::VariantGroup::Option& option);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Group {
        std::optional<QString> parentId;
        QString role;
        ElidedLabel* heading = nullptr;
        QList<VariantRow*> rows;
        // The heading's height last measured, and at which width.
        int headingWidth = -1;
        int headingHeight = 0;
    };
    // Places the children at `width` and gives the height they take; with `place` false only measures.
    int layoutAt(int width, bool place) const;

    // Forgets the measured height: a heading or a row's room changed.
    void remeasure();

    mutable QList<Group> m_groups;
    QList<ElidedLabel*> m_headings;
    // The last height measured, and at which width: layouts ask again and again.
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
};

} // namespace parlane
