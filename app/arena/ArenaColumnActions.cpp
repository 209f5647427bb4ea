// The actions row of an Arena column: prefer, the adopt menu, copy.
#include "arena/ArenaColumnView.h"

#include "arena/ArenaSymbols.h"
#include "chat/ConversationStore.h"
#include "design/DesignTokens.h"
#include "design/IconButton.h"
#include "design/PlainText.h"
#include "design/ToastCenter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace parlane {

// Runs once, from the constructor. The prefer and adopt buttons get neither text nor icon here:
// updateActions and applyTokens set them, so one of these must run before the row is first shown.
// The constructor's call to applyTokens does both.
QWidget* ArenaColumnView::buildActions() {
    m_actions = new QWidget(this);
    m_actions->setObjectName(u"arena-column-actions"_s);
    auto* row = new QHBoxLayout(m_actions);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(6);

    m_prefer = new QPushButton(m_actions);
    m_prefer->setObjectName(u"arena-prefer"_s);
    m_prefer->setToolTip(u"Marquer cette réponse comme la préférée de la comparaison"_s);
    m_prefer->setFont(DesignTokens::font(FontRole::label));
    // The callback is tested at click time: an empty std::function would throw when called, so a
    // view built without one has a button that does nothing.
    connect(m_prefer, &QPushButton::clicked, this, [this] {
        if (m_actions_.prefer) {
            m_actions_.prefer();
        }
    });
    row->addWidget(m_prefer);

    m_adopt = new QToolButton(m_actions);
    m_adopt->setObjectName(u"arena-adopt"_s);
    m_adopt->setToolTip(
        u"Reprend cette réponse dans une conversation, avec ses mesures. Aucun modèle n'est rappelé."_s);
    m_adopt->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A press opens the menu at once; the button has no action of its own, so every adoption goes
    // through a menu entry.
    m_adopt->setPopupMode(QToolButton::InstantPopup);
    m_adopt->setFont(DesignTokens::font(FontRole::label));
    m_adoptMenu = new QMenu(m_adopt);
    m_adoptMenu->setObjectName(u"arena-adopt-menu"_s);
    m_adopt->setMenu(m_adoptMenu);
    connect(m_adoptMenu, &QMenu::aboutToShow, this, &ArenaColumnView::refreshAdoptMenu);
    row->addWidget(m_adopt);

    row->addStretch(1);
    m_copy = new IconButton(
        u"doc.on.doc"_s, u"Copier la réponse"_s, IconButton::Role::none, [this] { copyAnswer(); }, m_actions);
    m_copy->setObjectName(u"arena-copy"_s);
    row->addWidget(m_copy);
    // A first fill, so that adoptMenu() has its entries even before the menu has been opened.
    refreshAdoptMenu();
    return m_actions;
}

// The row needs a finished column with some text. An error then hides prefer and adopt but leaves
// copy: a column that is done with the text "Bonjour" and an error shows the copy button alone,
// while one with an error and no text shows no row at all.
void ArenaColumnView::updateActions() {
    const bool shown = m_column.done && !m_column.text.isEmpty();
    m_actionsRule->setVisible(shown);
    m_actions->setVisible(shown);
    const bool choices = !m_column.error.has_value();
    m_prefer->setVisible(choices);
    m_adopt->setVisible(choices);

    const QColor tint =
        DesignTokens::shared().color(m_state.isPreferred ? ColorRole::accent : ColorRole::text2);
    m_prefer->setText(m_state.isPreferred ? u"Préférée"_s : u"Préférer"_s);
    // Drawn again only when the symbol or its tint changes (columns are updated at every publication).
    const QString symbol = m_state.isPreferred ? u"trophy.fill"_s : u"trophy"_s;
    // The key joins the symbol's name and the tint with its alpha, as in "trophy #ffrrggbb".
    // applyTokens empties it to force a new drawing.
    const QString iconKey = symbol + u' ' + tint.name(QColor::HexArgb);
    if (iconKey != m_preferIconKey) {
        m_preferIconKey = iconKey;
        m_prefer->setIcon(ArenaSymbols::icon(symbol, 14, tint));
    }
    // The preferred column cannot be chosen again, and a click here does not withdraw the
    // preference.
    m_prefer->setEnabled(m_state.canAct && !m_state.isPreferred);

    // Its icon follows the appearance in applyTokens.
    m_adopt->setText(m_state.adopting ? u"Adoption…"_s : u"Adopter"_s);
    m_adopt->setEnabled(m_state.canAct && !m_state.adopting);
}

// Starts from an empty menu, because it runs again at each opening and would otherwise add the
// same entries twice. clear() also deletes the actions the menu owns, so no pointer to an entry
// may be kept from one opening to the next.
void ArenaColumnView::refreshAdoptMenu() {
    m_adoptMenu->clear();
    // Becomes null when the view is destroyed, so a handler that outlives it does nothing.
    QPointer<ArenaColumnView> self(this);
    // Makes one handler per target. The id is captured by value: the handler runs later, when the
    // loop's reference to the conversation is gone. std::nullopt stands for a new conversation.
    auto adoptInto = [self](const std::optional<QString>& conversationId) {
        return [self, conversationId] {
            if (self && self->m_actions_.adopt) {
                self->m_actions_.adopt(conversationId);
            }
        };
    };
    m_adoptMenu->addAction(u"Dans une nouvelle conversation"_s, this, adoptInto(std::nullopt));
    const QList<Conversation>& conversations = m_services.conversations.items();
    if (!conversations.isEmpty()) {
        const QString header = u"Dans une conversation existante"_s;
        // Styles that draw no section text show a separator alone: the header is then a disabled entry.
        if (m_adoptMenu->style()->styleHint(QStyle::SH_Menu_SupportsSections, nullptr, m_adoptMenu)) {
            m_adoptMenu->addSection(header);
        } else {
            m_adoptMenu->addSeparator();
            m_adoptMenu->addAction(header)->setEnabled(false);
        }
        // With 12 conversations only the first 8 get an entry; with 3, the list's size ends the
        // loop first.
        for (qsizetype index = 0; index < conversations.size() && index < adoptTargets; ++index) {
            const Conversation& conversation = conversations[index];
            const QString title = conversation.title.isEmpty() ? u"Sans titre"_s : conversation.title;
            m_adoptMenu->addAction(PlainText::menuText(title), this, adoptInto(conversation.id));
        }
    }
    m_adoptMenu->addSeparator();
    // This entry calls continueWithModel rather than adopt, and is offered even when there is no
    // conversation yet.
    m_adoptMenu->addAction(u"Nouvelle conversation vide avec ce modèle (invite copiée)"_s, this, [self] {
        if (self && self->m_actions_.continueWithModel) {
            self->m_actions_.continueWithModel();
        }
    });
}

// Takes the column's text as received, so Markdown marks are copied as typed; the reasoning and
// the error are left out.
void ArenaColumnView::copyAnswer() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_column.text);
    m_services.toasts.show(u"Réponse copiée"_s, false);
}

} // namespace parlane
