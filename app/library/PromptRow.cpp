/*
 * Builds a card for one prompt: a header with buttons, a preview of the text, its variables and a
 * footer with tags and usage. The row works on its own copy of the prompt and does not change it.
 * Buttons, tag chips and context menu entries all forward to the callbacks in m_actions, so the
 * effect of each is up to the host. The button set and the menu share their labels and null checks
 * through the small helpers at the top.
 */
#include "library/PromptRow.h"

#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "design/Tag.h"
#include "design/TokenPalette.h"
#include "library/ClampedTextLabel.h"
#include "library/PromptRowText.h"
#include "library/PromptTags.h"
#include "library/TagChip.h"
#include "text/PromptTemplate.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

QLabel* symbolLabel(const QString& name, int size, ColorRole color, QWidget* parent) {
    auto* label = new QLabel(parent);
    TokenPalette::symbol(label, name, size, color);
    label->setFixedSize(size, size);
    return label;
}

// Calling an empty std::function throws, so this check lets a host leave out the actions it does
// not need.
void promptRowCall(const std::function<void()>& action) {
    if (action) {
        action();
    }
}

// Names what a click will do, not the present state: a prompt that is a favourite gets the label
// for removing it. The header button and the menu share it, so their wording stays the same.
QString favoriteLabel(bool favorite) {
    return favorite ? u"Retirer des favoris"_s : u"Ajouter aux favoris"_s;
}

} // namespace

// The build functions read m_prompt, m_selectedTag and m_actions, so these are set in the
// initialiser list before any of them runs. The widgets they return have no parent until the
// column layout adds them to content.
PromptRow::PromptRow(Prompt prompt, std::optional<QString> selectedTag, Actions actions, const QDateTime& now,
                     QWidget* parent)
    : QWidget(parent)
    , m_prompt(std::move(prompt))
    , m_selectedTag(std::move(selectedTag))
    , m_actions(std::move(actions)) {
    setObjectName(u"prompt-row"_s);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    column->addWidget(buildHeader());
    auto* preview = new ClampedTextLabel(m_prompt.body, 3, DesignTokens::font(FontRole::callout),
                                         ColorRole::text2, content);
    preview->setObjectName(u"prompt-preview"_s);
    column->addWidget(preview);
    // A prompt without variables yields null, and skipping it avoids an empty line with its 7 px
    // of spacing.
    if (QWidget* variables = buildVariables()) {
        column->addWidget(variables);
    }
    column->addWidget(buildFooter(now));
    auto* card = new CardFrame(content, padding, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
}

// The title has the only stretch, so it takes the free width and pushes the buttons to the right
// edge.
QWidget* PromptRow::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    if (m_prompt.favorite) {
        QLabel* star = symbolLabel(u"star.fill"_s, 12, ColorRole::accent, header);
        star->setObjectName(u"prompt-favorite-mark"_s);
        star->setAccessibleName(u"Favori"_s);
        row->addWidget(star);
    }
    auto* title = new ElidedLabel(m_prompt.title, 1, header);
    title->setObjectName(u"prompt-title"_s);
    title->setFont(DesignTokens::font(FontRole::headline));
    row->addWidget(title, 1);
    struct Button {
        QString symbol;
        QString label;
        IconButton::Role role;
        std::function<void()> action;
    };
    // The order here is both the order on screen and the order in m_iconButtons: favourite, copy,
    // edit, delete. Code that picks a button by position depends on it.
    const Button buttons[] = {
        {m_prompt.favorite ? u"star.slash"_s : u"star"_s, favoriteLabel(m_prompt.favorite),
         IconButton::Role::none, m_actions.onFavorite},
        {u"doc.on.doc"_s, u"Copier le prompt"_s, IconButton::Role::none, m_actions.onCopy},
        {u"pencil"_s, u"Modifier le prompt"_s, IconButton::Role::none, m_actions.onEdit},
        {u"trash"_s, u"Supprimer le prompt"_s, IconButton::Role::destructive, m_actions.onDelete},
    };
    for (const Button& button : buttons) {
        // The callback is copied out of the array because the array is local and gone before any
        // click.
        auto* icon = new IconButton(
            button.symbol, button.label, button.role, [action = button.action] { promptRowCall(action); },
            header);
        m_iconButtons.append(icon);
        row->addWidget(icon);
    }
    m_use = new QPushButton(u"Utiliser"_s, header);
    m_use->setObjectName(u"prompt-use"_s);
    m_use->setToolTip(
        u"Ouvre une nouvelle conversation avec ce texte dans la zone de saisie, sans l'envoyer"_s);
    m_use->setFont(DesignTokens::font(FontRole::label));
    // Unlike the icon buttons, this one looks up the callback through the row at the moment of the
    // click. The row is the connection's context, so the link ends with it.
    connect(m_use, &QPushButton::clicked, this, [this] { promptRowCall(m_actions.onUse); });
    row->addWidget(m_use);
    return header;
}

// Returns null when the text has no variables, which the constructor checks for.
QWidget* PromptRow::buildVariables() {
    const QList<QString> variables = PromptTemplate::variables(m_prompt.body);
    if (variables.isEmpty()) {
        return nullptr;
    }
    m_variables = new QWidget;
    m_variables->setObjectName(u"prompt-variables"_s);
    // The accessible name is made from the full list, although only the first few variables get a
    // tag below.
    m_variables->setAccessibleName(PromptRowText::variablesLabel(variables));
    auto* row = new QHBoxLayout(m_variables);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(symbolLabel(u"curlybraces"_s, 11, ColorRole::accent, m_variables));
    // mid() simply returns the whole list when it is shorter than the limit, so no length check is
    // needed.
    for (const QString& name : variables.mid(0, PromptRowText::shownVariables)) {
        row->addWidget(new Tag(name, ColorRole::accent, m_variables));
    }
    row->addStretch(1);
    return m_variables;
}

QWidget* PromptRow::buildFooter(const QDateTime& now) {
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (const QString& tag : m_prompt.tags) {
        // Without a selected tag no chip is marked. The comparison goes through PromptTags::same
        // rather than plain equality, so the tag rules stay in one place.
        const bool selected = m_selectedTag && PromptTags::same(*m_selectedTag, tag);
        // The hash sign is only for display: a tag "mail" shows as "#mail", while onTag receives
        // "mail". The tag is captured by value, since the loop's reference ends before a click can
        // come.
        auto* chip = new TagChip(
            u"#"_s + tag, selected,
            [this, tag] {
                if (m_actions.onTag) {
                    m_actions.onTag(tag);
                }
            },
            footer);
        m_tagChips.append(chip);
        row->addWidget(chip);
    }
    // Keeps the chips on the left and the usage text on the right, even when the prompt has no
    // tags.
    row->addStretch(1);
    m_usage = new QLabel(footer);
    m_usage->setObjectName(u"prompt-usage"_s);
    // The time comes in from the caller, so rows built with the same value measure usage from the
    // same moment.
    PlainText::setLabelText(m_usage, PromptRowText::usageText(m_prompt, now));
    m_usage->setFont(DesignTokens::font(FontRole::caption2));
    TokenPalette::tint(m_usage, QPalette::WindowText, ColorRole::muted);
    row->addWidget(m_usage);
    return footer;
}

// Builds the menu without showing it; the given parent owns it.
QMenu* PromptRow::makeMenu(QWidget* parent) const {
    auto* menu = new QMenu(parent);
    // The entries hold their own copy of the callbacks instead of the row. An action may lead the
    // host to replace the row, and the callback must not depend on the row while it runs.
    const Actions actions = m_actions;
    menu->addAction(u"Utiliser"_s, [actions] { promptRowCall(actions.onUse); });
    menu->addAction(u"Copier"_s, [actions] { promptRowCall(actions.onCopy); });
    menu->addAction(favoriteLabel(m_prompt.favorite), [actions] { promptRowCall(actions.onFavorite); });
    menu->addAction(u"Modifier…"_s, [actions] { promptRowCall(actions.onEdit); });
    menu->addSeparator();
    menu->addAction(u"Supprimer…"_s, [actions] { promptRowCall(actions.onDelete); });
    return menu;
}

// popup() returns while the menu is still open, so the menu lives on the heap and deletes itself
// on closing. Without that attribute each right click would leave another menu behind as a child
// of the row. Accepting the event keeps it from going on to the parent widget.
void PromptRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace parlane
