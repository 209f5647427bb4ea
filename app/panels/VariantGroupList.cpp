/*
 * Shows groups of message variants, a heading over its rows, with widgets only for the groups near
 * the visible part of a scroll area. The constructor keeps each group's title, previews and chip
 * heights, from which `layoutAt` computes every position at a width without any widget. On show,
 * move, resize and scroll, `placeGroups` builds, positions or releases groups from that layout. A
 * new title or busy row drops the kept layouts and places again. A click on an inactive row is
 * only reported by a signal: the list switches nothing itself.
 */
#include "panels/VariantGroupList.h"

#include "catalog/CatalogIdentity.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "panels/VariantRow.h"
#include "text/VariantGroupTitle.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>

#include <algorithm>

namespace parlane {

namespace {

// The first message of each id, as the headings look their parent up.
QHash<QString, const Message*> indexById(const ConversationDetail* detail) {
    // Holds pointers into the conversation's messages, so it is good only while that list stays
    // unchanged; its users keep it as a local.
    QHash<QString, const Message*> index;
    if (detail != nullptr) {
        index.reserve(detail->messages.size());
        for (const Message& message : detail->messages) {
            // Inserting a repeated id would replace the first message with the later one.
            if (!index.contains(message.id)) {
                index.insert(message.id, &message);
            }
        }
    }
    return index;
}

QString titleFrom(const QHash<QString, const Message*>& index, const std::optional<QString>& parentId,
                  const QString& role) {
    // A missing parent id and an id not in the index both pass a null message.
    return variantGroupTitle(role, parentId ? index.value(*parentId) : nullptr);
}

// Used both to measure in `layoutAt` and to draw in `build`; two different fonts would give
// headings the wrong height.
QFont headingFont() {
    return DesignTokens::uiFont(11.5, QFont::Medium);
}

} // namespace

VariantGroupList::VariantGroupList(const QList<ConversationTree::VariantGroup>& groups,
                                   const ConversationDetail* detail, const CatalogStore& catalog,
                                   QWidget* parent)
    : QWidget(parent)
    , m_catalog(catalog) {
    setObjectName(QStringLiteral("branch-variants"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true); // also for a scroll area holding the list itself
    setSizePolicy(policy);
    const QHash<QString, const Message*> index = indexById(detail);
    QHash<QString, int> chipHeights; // per model id: the route badge may change it
    m_groups.reserve(groups.size());
    for (const ConversationTree::VariantGroup& group : groups) {
        Group kept;
        kept.parentId = group.parentId;
        kept.role = group.role;
        kept.title = titleFrom(index, group.parentId, group.role);
        kept.options = group.options;
        const bool isUser = group.role == u"user";
        for (const ConversationTree::VariantGroup::Option& option : group.options) {
            kept.previews.append(VariantRow::previewText(option));
            // Stays 0 for a user's group and for an option without a model.
            int chip = 0;
            if (option.model && !isUser) {
                auto found = chipHeights.constFind(*option.model);
                if (found == chipHeights.cend()) {
                    found = chipHeights.insert(
                        *option.model,
                        VariantRow::chipHeight(CatalogIdentity::identity(catalog, option.model, true)));
                }
                chip = *found;
            }
            kept.chipHeights.append(chip);
            // An empty slot that `layoutAt` hands to the row's measurement. Previews, chip heights
            // and these widths are read with the option's index, so each option must add one entry
            // to all three.
            kept.previewWidths.append(std::nullopt);
        }
        m_groups.append(std::move(kept));
    }
}

// Without this call the whole list counts as wanted, and every group gets its widgets.
void VariantGroupList::followViewport(QAbstractScrollArea* area) {
    m_viewport = area->viewport();
    QScrollBar* bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &VariantGroupList::placeGroups);
    // The viewport's height changes the range.
    connect(bar, &QScrollBar::rangeChanged, this, &VariantGroupList::placeGroups);
    placeGroups();
}

// Refreshes the titles only: the groups and their options stay those given to the constructor.
void VariantGroupList::setDetail(const ConversationDetail* detail) {
    const QHash<QString, const Message*> index = indexById(detail);
    bool changed = false;
    for (Group& group : m_groups) {
        const QString text = titleFrom(index, group.parentId, group.role);
        if (text != group.title) {
            group.title = text;
            // This width was kept for the old text.
            group.titleWidth.reset();
            if (group.heading != nullptr) {
                group.heading->setText(text);
            }
            changed = true;
        }
    }
    if (changed) {
        remeasure();
    }
}

void VariantGroupList::setStates(const std::optional<QString>& busyId, bool disabled) {
    // A spinner narrows its row's text, which may take another line.
    const bool resized = busyId != m_busyId;
    m_busyId = busyId;
    m_disabled = disabled;
    // Reaches only the rows that exist now; `build` gives the same two states to rows made later.
    // With no busy id the comparison is false for every row.
    for (const Group& group : std::as_const(m_groups)) {
        for (VariantRow* row : group.rows) {
            row->setBusy(busyId == row->option().id);
            row->setSwitchingDisabled(disabled);
        }
    }
    // Disabling alone does not enter into the heights, so it needs no new measurement.
    if (resized) {
        remeasure();
    }
}

QList<ElidedLabel*> VariantGroupList::headings() const {
    QList<ElidedLabel*> made;
    for (const Group& group : m_groups) {
        if (group.heading != nullptr) {
            made.append(group.heading);
        }
    }
    return made;
}

// The rows that exist at the moment, in group order. Scrolling or resizing may release them, so
// the pointers are not for keeping.
QList<VariantRow*> VariantGroupList::rows() const {
    QList<VariantRow*> made;
    for (const Group& group : m_groups) {
        made.append(group.rows);
    }
    return made;
}

// Null also when the option's group has no widgets at present, so a null result does not mean that
// the id is unknown.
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

// Stacks the groups from 0: spacing before each but the first, the heading and its gap, the rows,
// then the bottom margin. `placeOnce` repeats the heading gap and row spacing, so a change here
// must be made there too. The reference points into the kept layouts and may not outlive the next
// measurement.
const VariantGroupList::Layout& VariantGroupList::layoutAt(int width) const {
    auto found = m_layouts.constFind(width);
    if (found != m_layouts.cend()) {
        return *found;
    }
    Layout layout;
    layout.tops.reserve(m_groups.size());
    layout.headingHeights.reserve(m_groups.size());
    layout.rowHeights.reserve(m_groups.size());
    // At least 1, so that a list narrower than its two outsets is not measured at a zero or
    // negative width.
    const int headingWidth = std::max(1, width - 2 * outset);
    const QFont font = headingFont();
    int top = 0;
    for (qsizetype at = 0; at < m_groups.size(); ++at) {
        const Group& group = m_groups[at];
        if (at > 0) {
            top += groupSpacing;
        }
        layout.tops.append(top);
        // The 2 must match the one given to the label in `build`, or the height measured and the
        // heading drawn may disagree.
        const int heading = ElidedLabel::heightFor(group.title, font, headingWidth, 2, &group.titleWidth);
        layout.headingHeights.append(heading);
        top += heading + headingGap;
        QList<int> rowHeights;
        rowHeights.reserve(group.options.size());
        for (qsizetype index = 0; index < group.options.size(); ++index) {
            const int height =
                VariantRow::heightFor(group.previews[index], group.chipHeights[index], width,
                                      m_busyId == group.options[index].id, &group.previewWidths[index]);
            rowHeights.append(height);
            // Spacing goes between rows only: heights of 40, 40 and 60 add 140 plus two spacings.
            top += height + (index + 1 < group.options.size() ? rowSpacing : 0);
        }
        layout.rowHeights.append(std::move(rowHeights));
        top += groupBottom;
    }
    layout.height = top;
    // Reached only for a width not yet kept, so at most eight layouts are held; the insertion
    // comes after the clearing, which keeps the returned entry alive.
    if (m_layouts.size() >= 8) {
        m_layouts.clear(); // a panel being resized: only the latest widths matter
    }
    return *m_layouts.insert(width, std::move(layout));
}

void VariantGroupList::remeasure() {
    // Cleared first, so that neither the parent's layout nor the placing below reads the old
    // heights.
    m_layouts.clear();
    updateGeometry();
    placeGroups();
}

QRect VariantGroupList::wantedArea() const {
    if (m_viewport == nullptr || !m_viewport->isAncestorOf(this)) {
        // The layout's height counts as well, since the widget may not have been resized to it
        // yet.
        return QRect(0, 0, width(), std::max(height(), layoutAt(width()).height));
    }
    // The viewport in the list's own coordinates: scrolled down by 300 in a viewport 400 high, it
    // spans 300 to 700, and the margin below widens that to 100 to 900. The mapping needs the
    // viewport to be an ancestor, as checked above.
    const QRect shown(mapFrom(m_viewport.data(), QPoint(0, 0)), m_viewport->size());
    // Half a screen above and below, so that a short scroll shows groups already made.
    return shown.adjusted(0, -shown.height() / 2, 0, shown.height() / 2);
}

void VariantGroupList::placeGroups() {
    // Not laid out yet: its width would be a guess, and measuring every group at it wasted.
    if (!isVisible()) {
        return;
    }
    // Hiding a row may move the focus, and the scroll area along with it, which asks again.
    if (m_placing) {
        // A nested call only leaves this mark, so the pass under way never has its groups' rows
        // changed by another one.
        m_placeAgain = true;
        return;
    }
    m_placing = true;
    do {
        // Reset before the pass, not after, so that a request made during it leads to one more.
        m_placeAgain = false;
        placeOnce();
    } while (m_placeAgain);
    m_placing = false;
}

void VariantGroupList::placeOnce() {
    const int width = this->width();
    // A copy (its lists are shared, not copied): placing children may measure the list at another
    // width, and the kept layouts may change meanwhile.
    const Layout layout = layoutAt(width);
    const QRect wanted = wantedArea();
    const int headingWidth = std::max(1, width - 2 * outset);
    for (qsizetype at = 0; at < m_groups.size(); ++at) {
        Group& group = m_groups[at];
        const int top = layout.tops[at];
        // Up to the next group's top, spacing included. In the test below, `QRect::bottom()` is
        // one less than the real edge, hence the + 1: for an area from 100 to 900 it returns 899,
        // and a group starting at 900 is outside.
        const int bottom = at + 1 < m_groups.size() ? layout.tops[at + 1] : layout.height;
        // The group holding the focus stays: keyboard users keep their place.
        if ((top >= wanted.bottom() + 1 || bottom <= wanted.top()) && !holdsFocus(group)) {
            release(group);
            continue;
        }
        if (group.heading == nullptr) {
            build(group);
        }
        group.heading->setGeometry(outset, top, headingWidth, layout.headingHeights[at]);
        int rowTop = top + layout.headingHeights[at] + headingGap;
        for (qsizetype index = 0; index < group.rows.size(); ++index) {
            // `build` makes one row per option, in order, so the rows and the measured heights
            // share their index.
            const int height = layout.rowHeights[at][index];
            group.rows[index]->setGeometry(0, rowTop, width, height);
            rowTop += height + rowSpacing;
        }
    }
}

bool VariantGroupList::holdsFocus(const Group& group) const {
    const QWidget* focused = QApplication::focusWidget();
    // A group without a heading has no rows either.
    if (focused == nullptr || group.heading == nullptr) {
        return false;
    }
    return std::any_of(group.rows.begin(), group.rows.end(), [focused](const VariantRow* row) {
        // `isAncestorOf` is false for the widget itself, so the row is compared separately.
        return row == focused || row->isAncestorOf(focused);
    });
}

// Expects a group without widgets. The heading marks a group as built, and `placeOnce` calls this
// only when it is null. The new widgets get their geometry there, right afterwards.
void VariantGroupList::build(Group& group) {
    group.heading = new ElidedLabel(group.title, 2, this);
    group.heading->setFont(headingFont());
    group.heading->setColorRole(ColorRole::text2);
    // The group's title quotes the turn's question: prose, whole in its tooltip when cut.
    group.heading->setCut(TextCut::prose);
    // A child added to a parent already visible stays hidden until it is shown.
    group.heading->show();
    const bool isUser = group.role == u"user";
    for (qsizetype at = 0; at < group.options.size(); ++at) {
        auto* row = new VariantRow(group.options[at], at + 1, group.options.size(), isUser, m_catalog, this);
        // The states set while this group had no rows.
        row->setBusy(m_busyId == row->option().id);
        row->setSwitchingDisabled(m_disabled);
        connect(row, &QAbstractButton::clicked, this, [this, row] {
            // The version shown is already in the thread: its click does nothing.
            if (!row->option().active) {
                emit activateRequested(row->option());
            }
        });
        row->show();
        group.rows.append(row);
    }
}

void VariantGroupList::release(Group& group) {
    // Makes repeated calls harmless: each pass calls this for every group out of range, built or
    // not.
    if (group.heading == nullptr) {
        return;
    }
    // Later: the list may be placing its groups from inside one of these rows' handlers.
    group.heading->hide();
    group.heading->deleteLater();
    // Forgotten at once, though deleted later, so that `headings`, `rows` and `build` no longer
    // see the old widgets. The texts and measured widths remain for building the group again.
    group.heading = nullptr;
    for (VariantRow* row : std::as_const(group.rows)) {
        row->hide();
        row->deleteLater();
    }
    group.rows.clear();
}

int VariantGroupList::heightForWidth(int width) const {
    return layoutAt(width).height;
}

QSize VariantGroupList::sizeHint() const {
    // Layouts ask the height for the width they give; a hint measures nothing.
    const auto measured = m_layouts.constFind(width());
    // The height is 0 until a layout is kept for the current width.
    return QSize(300, measured != m_layouts.cend() ? measured->height : 0);
}

QSize VariantGroupList::minimumSizeHint() const {
    return QSize(120, 0);
}

void VariantGroupList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Calls made while the list was hidden did nothing, so they are made up for here.
    placeGroups();
}

void VariantGroupList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeGroups();
}

void VariantGroupList::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // A scroll area that holds the list directly scrolls by moving it. When an ancestor moves
    // instead, no event comes here, and the scroll bar's signals do this work.
    placeGroups();
}

} // namespace parlane
