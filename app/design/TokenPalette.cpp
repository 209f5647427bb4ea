/*
 * Binds a widget's palette roles, style sheet and callbacks to the tokens through one child object
 * per widget. The static calls find or create that binding, record what is asked and apply it at
 * once. A change of appearance then replays everything recorded: the palette first, then the
 * sheet, then the followers in the order they were added.
 */
#include "design/TokenPalette.h"

#include "design/IconTable.h"

#include <QLabel>
#include <QWidget>

namespace parlane {

TokenPalette::TokenPalette(QWidget* widget)
    : QObject(widget)
    , m_widget(widget) {
    setObjectName(QStringLiteral("token-palette"));
    // With the widget as parent, the connection ends when the widget goes.
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, this, &TokenPalette::applyAll);
}

const TokenPalette* TokenPalette::find(const QWidget* widget) {
    return widget->findChild<TokenPalette*>(QString(), Qt::FindDirectChildrenOnly);
}

TokenPalette* TokenPalette::of(QWidget* widget) {
    Q_ASSERT(widget != nullptr);
    // Only direct children count: a deeper search could return the binding of a child widget and
    // tint that one instead.
    if (auto* binding = widget->findChild<TokenPalette*>(QString(), Qt::FindDirectChildrenOnly)) {
        return binding;
    }
    return new TokenPalette(widget);
}

void TokenPalette::tint(QWidget* widget, QPalette::ColorRole paletteRole, ColorRole token) {
    of(widget)->add({std::nullopt, paletteRole, token, {}});
}

void TokenPalette::tint(QWidget* widget,
                        std::initializer_list<std::pair<QPalette::ColorRole, ColorRole>> roles) {
    // Replaces entries as `add` does for a role in every group, but sets the palette once for the
    // whole list. A role listed twice keeps its last token.
    TokenPalette* binding = of(widget);
    for (const auto& [paletteRole, token] : roles) {
        binding->m_entries.removeIf([&](const Entry& entry) { return entry.role == paletteRole; });
        binding->m_entries.append({std::nullopt, paletteRole, token, {}});
    }
    binding->applyPalette();
}

void TokenPalette::tint(QWidget* widget, QPalette::ColorGroup group, QPalette::ColorRole paletteRole,
                        ColorRole token) {
    of(widget)->add({group, paletteRole, token, {}});
}

void TokenPalette::tint(QWidget* widget, QPalette::ColorRole paletteRole, ColorSource source) {
    // Without a token in the entry, `tokenOf` gives nothing for this role.
    of(widget)->add({std::nullopt, paletteRole, std::nullopt, std::move(source)});
}

void TokenPalette::followStyleSheet(QWidget* widget, SheetSource sheet) {
    TokenPalette* binding = of(widget);
    // A later sheet replaces the earlier one. `sheet` must hold a callable, since it is called
    // right away.
    binding->m_sheet = std::move(sheet);
    widget->setStyleSheet(binding->m_sheet());
}

void TokenPalette::follow(QWidget* widget, std::function<void()> apply) {
    // Runs before the move below, after which `apply` can no longer be relied on. Followers add up
    // instead of replacing one another.
    apply();
    of(widget)->m_followers.append(std::move(apply));
}

void TokenPalette::symbol(QLabel* label, const QString& symbolName, int size, ColorRole token) {
    // The bare `label` pointer is sound in the callback because the binding that keeps it is the
    // label's own child. The pixel ratio is read anew at each run.
    follow(label, [label, symbolName, size, token] {
        label->setPixmap(IconTable::pixmap(symbolName, size, DesignTokens::shared().color(token),
                                           label->devicePixelRatioF()));
    });
}

std::optional<ColorRole> TokenPalette::tokenOf(const QWidget* widget, QPalette::ColorRole paletteRole) {
    const TokenPalette* binding = find(widget);
    if (binding == nullptr) {
        return std::nullopt;
    }
    for (const Entry& entry : binding->m_entries) {
        // An entry for a single group does not answer for the role as a whole, so it is passed
        // over.
        if (entry.role == paletteRole && !entry.group) {
            return entry.token;
        }
    }
    return std::nullopt;
}

void TokenPalette::add(Entry entry) {
    // A role set for every group replaces what any group had; one group replaces only itself.
    m_entries.removeIf([&](const Entry& old) {
        return old.role == entry.role && (!entry.group || old.group == entry.group);
    });
    m_entries.append(std::move(entry));
    applyPalette();
}

void TokenPalette::applyPalette() {
    // A widget that only follows a sheet or a callback keeps its palette untouched, with no
    // explicit roles set on it.
    if (m_entries.isEmpty()) {
        return;
    }
    const DesignTokens& tokens = DesignTokens::shared();
    // Starting from the widget's present palette keeps the roles that have no entry.
    QPalette palette = m_widget->palette();
    // Entries for every group come first in effect, so a group's own colour (added later or earlier)
    // wins over them.
    for (bool groupEntries : {false, true}) {
        for (const Entry& entry : std::as_const(m_entries)) {
            if (entry.group.has_value() != groupEntries) {
                continue;
            }
            // Each entry is made with either a token or a source, so the source is called only
            // where there is no token.
            const QColor color = entry.token ? tokens.color(*entry.token) : entry.source();
            if (entry.group) {
                palette.setColor(*entry.group, entry.role, color);
            } else {
                palette.setColor(entry.role, color);
            }
        }
    }
    m_widget->setPalette(palette);
}

void TokenPalette::applyAll() {
    applyPalette();
    if (m_sheet) {
        m_widget->setStyleSheet(m_sheet());
    }
    // The list is walked in place, so a follower must not call `follow` for the same widget.
    for (const std::function<void()>& apply : std::as_const(m_followers)) {
        apply();
    }
}

} // namespace parlane
