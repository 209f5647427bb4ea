#include "panels/VariantGroupList.h"

#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "panels/VariantRow.h"
#include "text/VariantGroupTitle.h"

namespace parlane {

namespace {

// The first message of each id, as the headings look their parent up.
QHash<QString, const Message*> indexById(const ConversationDetail* detail) {
    QHash<QString, const Message*> index;
    if (detail != nullptr) {
        index.reserve(detail->messages.size());
        for (const Message& message : detail->messages) {
            if (!index.contains(message.id)) {
                index.insert(message.id, &message);
            }
        }
    }
    return index;
}

QString title(const QHash<QString, const Message*>& index, const std::optional<QString>& parentId,
              const QString& role) {
    return variantGroupTitle(role, parentId ? index.value(*parentId) : nullptr);
}

} // namespace

VariantGroupList::VariantGroupList(const QList<ConversationTree::VariantGroup>& groups,
                                   const ConversationDetail* detail, const CatalogStore& catalog,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("branch-variants"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const QHash<QString, const Message*> index = indexById(detail);
    const QFont headingFont = DesignTokens::uiFont(11.5, QFont::Medium);
    m_groups.reserve(groups.size());
    for (const ConversationTree::VariantGroup& group : groups) {
        Group shown{group.parentId,
                    group.role,
                    new ElidedLabel(title(index, group.parentId, group.role), 2, this),
                    {}};
        shown.heading->setFont(headingFont);
        shown.heading->setColorRole(ColorRole::text2);
        m_headings.append(shown.heading);
        const bool isUser = group.role == u"user";
        for (qsizetype at = 0; at < group.options.size(); ++at) {
            auto* row =
                new VariantRow(group.options[at], at + 1, group.options.size(), isUser, catalog, this);
            connect(row, &QAbstractButton::clicked, this, [this, row] {
                // The version shown is already in the thread: its click does nothing.
                if (!row->option().active) {
                    emit activateRequested(row->option());
                }
            });
            shown.rows.append(row);
        }
        m_groups.append(std::move(shown));
    }
}

void VariantGroupList::setDetail(const ConversationDetail* detail) {
    const QHash<QString, const Message*> index = indexById(detail);
    bool changed = false;
    for (Group& group : m_groups) {
        const QString text = title(index, group.parentId, group.role);
        if (text != group.heading->text()) {
            group.heading->setText(text);
            group.headingWidth = -1;
            changed = true;
        }
    }
    if (changed) {
        remeasure();
    }
}

void VariantGroupList::remeasure() {
    m_measuredWidth = -1;
    updateGeometry();
    layoutAt(width(), true);
}

void VariantGroupList::setStates(const std::optional<QString>& busyId, bool disabled) {
    bool resized = false;
    for (const Group& group : std::as_const(m_groups)) {
        for (VariantRow* row : group.rows) {
            const bool busy = busyId == row->option().id;
            // A spinner narrows the row's text, which may take another line.
            resized = resized || busy != row->isBusy();
            row->setBusy(busy);
            row->setSwitchingDisabled(disabled);
        }
    }
    if (resized) {
        remeasure();
    }
}

QList<VariantRow*> VariantGroupList::rows() const {
    QList<VariantRow*> all;
    for (const Group& group : m_groups) {
        all.append(group.rows);
    }
    return all;
}

VariantRow* VariantGroupList::row(const QString& optionId) const {
    for (const Group& group : m_groups) {
        for (VariantRow* row : group.rows) {
            if (row->option().id == optionId) {
                return row;
            }
        }
    }
    return nullptr;
}

int VariantGroupList::layoutAt(int width, bool place) const {
    const int headingWidth = std::max(1, width - 2 * outset);
    int top = 0;
    for (qsizetype at = 0; at < m_groups.size(); ++at) {
        Group& group = m_groups[at];
        if (at > 0) {
            top += groupSpacing;
        }
        if (group.headingWidth != headingWidth) {
            group.headingHeight = group.heading->heightForWidth(headingWidth);
            group.headingWidth = headingWidth;
        }
        if (place) {
            group.heading->setGeometry(outset, top, headingWidth, group.headingHeight);
        }
        top += group.headingHeight + headingGap;
        for (qsizetype index = 0; index < group.rows.size(); ++index) {
            VariantRow* row = group.rows[index];
            const int rowHeight = row->heightForWidth(width);
            if (place) {
                row->setGeometry(0, top, width, rowHeight);
            }
            top += rowHeight + (index + 1 < group.rows.size() ? rowSpacing : 0);
        }
        top += groupBottom;
    }
    return top;
}

int VariantGroupList::heightForWidth(int width) const {
    if (width != m_measuredWidth) {
        m_measuredHeight = layoutAt(width, false);
        m_measuredWidth = width;
    }
    return m_measuredHeight;
}

QSize VariantGroupList::sizeHint() const {
    // Layouts ask the height for the width they give; a hint measures nothing.
    return QSize(300, m_measuredWidth >= 0 ? m_measuredHeight : 0);
}

QSize VariantGroupList::minimumSizeHint() const {
    return QSize(120, 0);
}

void VariantGroupList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutAt(width(), true);
}

} // namespace parlane
