/*
 * Lets a host widget's context menu stand in for those of the texts inside it. Hosts are marked
 * with a dynamic property, which covers() looks for by climbing from a text through its parents.
 * When the host builds its menu, addSelectionItems() finds the text concerned and puts a copy
 * action for its selection first. Both kinds of text, InlineTextView and QTextEdit, are handled by
 * casting.
 */
#include "rendering/ContextMenuHost.h"

#include "rendering/InlineTextView.h"

#include <QApplication>
#include <QMenu>
#include <QTextEdit>

namespace parlane::ContextMenuHost {

namespace {

constexpr char kHostProperty[] = "parlaneContextMenuHost";

// The selectable text `widget` is or stands in (a text edit's viewport), up to `host`.
QWidget* textOf(QWidget* widget, const QWidget* host) {
    // `host` itself is not tested, and a null `widget`, as childAt() returns where there is no
    // child, ends the loop at once.
    for (; widget != nullptr && widget != host; widget = widget->parentWidget()) {
        if (qobject_cast<InlineTextView*>(widget) != nullptr || qobject_cast<QTextEdit*>(widget) != nullptr) {
            return widget;
        }
    }
    return nullptr;
}

bool hasSelection(const QWidget* text) {
    if (const auto* run = qobject_cast<const InlineTextView*>(text)) {
        return run->hasSelection();
    }
    const auto* edit = qobject_cast<const QTextEdit*>(text);
    return edit != nullptr && edit->textCursor().hasSelection();
}

void copySelection(QWidget* text) {
    if (const auto* run = qobject_cast<const InlineTextView*>(text)) {
        run->copy();
    } else if (auto* edit = qobject_cast<QTextEdit*>(text)) {
        edit->copy();
    }
}

} // namespace

void install(QWidget* host) {
    host->setProperty(kHostProperty, true);
}

bool covers(const QWidget* text) {
    // Starts at the parent, so a host does not cover itself. The window's own property is tested
    // before the climb stops there.
    for (const QWidget* widget = text->parentWidget(); widget != nullptr; widget = widget->parentWidget()) {
        if (widget->property(kHostProperty).toBool()) {
            return true;
        }
        if (widget->isWindow()) {
            break;
        }
    }
    return false;
}

void addSelectionItems(QWidget* host, const QPoint& position, QMenu* menu) {
    QWidget* text = textOf(host->childAt(position), host);
    if (text == nullptr || !hasSelection(text)) {
        QWidget* focused = QApplication::focusWidget();
        // The focused widget counts only inside `host`, so a selection elsewhere in the window is
        // not offered.
        text = focused != nullptr && host->isAncestorOf(focused) ? textOf(focused, host) : nullptr;
    }
    if (text == nullptr || !hasSelection(text)) {
        return;
    }
    // Null for an empty menu: insertAction() then appends, and no separator is added as nothing
    // follows it.
    QAction* first = menu->actions().value(0);
    auto* copy = new QAction(QStringLiteral("Copier la sélection"), menu);
    // Bound to the text, which may go while the menu is open (a streamed chunk laid again).
    QObject::connect(copy, &QAction::triggered, text, [text] { copySelection(text); });
    menu->insertAction(first, copy);
    if (first != nullptr) {
        menu->insertSeparator(first);
    }
}

} // namespace parlane::ContextMenuHost
