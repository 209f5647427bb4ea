/*
 * Lays out one preset as a card and offers its actions twice, as buttons and as a context menu.
 * The constructor puts the symbol, the column from buildText() and the buttons into one row, which
 * it hands to a CardFrame. Both routes end in presetRowCall() with the callbacks given at
 * construction. The texts are set once from the row's own copy of the preset, so a changed preset
 * needs a new row.
 */
#include "library/PresetRow.h"

#include "design/CardFrame.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/StatusPill.h"
#include "design/TokenPalette.h"
#include "library/PresetSummary.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

ElidedLabel* textLine(const QString& text, int lines, FontRole font, ColorRole color, const QString& name,
                      QWidget* parent) {
    auto* label = new ElidedLabel(text, lines, parent);
    label->setObjectName(name);
    label->setFont(DesignTokens::font(font));
    label->setColorRole(color);
    return label;
}

// Calling an empty std::function throws std::bad_function_call; with this check a row can be given
// no callback for an action.
void presetRowCall(const std::function<void()>& action) {
    if (action) {
        action();
    }
}

} // namespace

PresetRow::PresetRow(Preset preset, std::optional<QString> modelName, std::function<void()> onEdit,
                     std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent)
    , m_preset(std::move(preset))
    , m_modelName(std::move(modelName))
    , m_onEdit(std::move(onEdit))
    , m_onDelete(std::move(onDelete)) {
    setObjectName(u"preset-row"_s);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* symbol = new QLabel(content);
    TokenPalette::symbol(symbol, u"slider.horizontal.3"_s, 20, ColorRole::accent);
    symbol->setFixedWidth(26);
    symbol->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(symbol, 0, Qt::AlignTop);
    // buildText() returns a widget without a parent; adding it to the layout makes it a child of
    // `content`. The stretch of 1 gives it the width left by the symbol and the buttons.
    row->addWidget(buildText(), 1);
    m_edit = new IconButton(
        u"pencil"_s, u"Modifier le profil "_s + m_preset.name, IconButton::Role::none,
        [this] { presetRowCall(m_onEdit); }, content);
    row->addWidget(m_edit, 0, Qt::AlignTop);
    // For a built-in preset m_delete stays null, so users of deleteButton() have to check it.
    if (!m_preset.builtin) {
        m_delete = new IconButton(
            u"trash"_s, u"Supprimer le profil "_s + m_preset.name, IconButton::Role::destructive,
            [this] { presetRowCall(m_onDelete); }, content);
        row->addWidget(m_delete, 0, Qt::AlignTop);
    }
    auto* card = new CardFrame(content, padding, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
}

QWidget* PresetRow::buildText() {
    auto* text = new QWidget;
    auto* column = new QVBoxLayout(text);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    nameLine->addWidget(
        textLine(m_preset.name, 1, FontRole::headline, ColorRole::text, u"preset-name"_s, text), 1);
    if (m_preset.builtin) {
        auto* pill = new StatusPill(u"intégré"_s, ColorRole::text2, u"lock"_s, text);
        pill->setObjectName(u"preset-builtin"_s);
        nameLine->addWidget(pill);
    }
    column->addLayout(nameLine);
    // The description may be absent or present but empty; in both cases no label is added, which
    // also avoids an extra gap of the column's spacing.
    if (m_preset.description && !m_preset.description->isEmpty()) {
        column->addWidget(textLine(*m_preset.description, 2, FontRole::callout, ColorRole::text2,
                                   u"preset-description"_s, text));
    }
    column->addWidget(
        textLine(summary(), 2, FontRole::caption2, ColorRole::text2, u"preset-summary"_s, text));
    if (m_preset.systemPrompt && !m_preset.systemPrompt->isEmpty()) {
        column->addWidget(textLine(*m_preset.systemPrompt, 2, FontRole::caption2, ColorRole::muted,
                                   u"preset-system-prompt"_s, text));
    }
    return text;
}

QString PresetRow::summary() const {
    return PresetSummary::summary(m_preset, m_modelName);
}

// The caller decides the menu's lifetime through `parent`; with a null parent it has to delete the
// menu itself.
QMenu* PresetRow::makeMenu(QWidget* parent) const {
    auto* menu = new QMenu(parent);
    // The actions hold copies of the callbacks and not `this`, so a menu with another parent still
    // works after the row is gone.
    const auto onEdit = m_onEdit;
    const auto onDelete = m_onDelete;
    menu->addAction(u"Modifier…"_s, [onEdit] { presetRowCall(onEdit); });
    if (!m_preset.builtin) {
        menu->addSeparator();
        menu->addAction(u"Supprimer…"_s, [onDelete] { presetRowCall(onDelete); });
    }
    return menu;
}

void PresetRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeMenu(this);
    // popup() returns at once, so the menu has to live on the heap and delete itself on closing.
    // Without this attribute each right click would leave one more menu attached to the row.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace parlane
