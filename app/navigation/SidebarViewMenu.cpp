// SidebarView: the row menu of a conversation and its two dialogs.
#include "navigation/SidebarView.h"

#include "cache/SearchText.h"
#include "design/AlertDialog.h"
#include "design/DesignTokens.h"
#include "design/PlainText.h"
#include "design/TokenPalette.h"
#include "navigation/RenameDialog.h"
#include "services/AppEnvironment.h"
#include "shell/WindowModel.h"

#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace parlane {

namespace {

// A change of one field of the conversation, shown at once and taken back when refused.
SidebarView::Action change(ConversationStore& store, const QString& id, const ConversationPatch& patch) {
    // The store is held by reference and must outlive the action; the id and the patch are copies,
    // so the menu and the conversation they came from may be gone when it runs.
    return [&store, id, patch](QObject* context, auto done) { store.update(id, patch, context, done); };
}

// A move to a project (or out of any), then the list again, from the server, once it is accepted.
SidebarView::Action moveTo(ConversationStore& store, const QString& id, Nullable<QString> projectId) {
    ConversationPatch patch;
    patch.projectId = std::move(projectId);
    // Two server calls in a row under one `done`: each branch ends in a single call of it, so
    // perform() hears of the move once. Both calls are bound to the same `context`.
    return [&store, id, patch](QObject* context, auto done) {
        store.update(id, patch, context, [&store, context, done](Result<void, APIError> result) {
            // A refused move ends here with the update's error, and the list is not fetched again.
            if (!result.ok()) {
                done(result);
                return;
            }
            // The refresh callback carries no result, so what is reported here is the success of
            // the move itself.
            store.refresh(context, [done] { done(Result<void, APIError>()); });
        });
    };
}

// A plain entry that runs `act` when chosen, while `receiver` lives.
template <typename Act> QAction* addEntry(QMenu* menu, const QString& title, QObject* receiver, Act act) {
    QAction* action = menu->addAction(title);
    // With `receiver` as the context object, Qt drops the connection when it is destroyed, so
    // `act` may capture the view's `this`.
    QObject::connect(action, &QAction::triggered, receiver, std::move(act));
    return action;
}

} // namespace

// Titles and patches are both fixed from `conversation` as it is now. The lambdas hold copies,
// since the reference may no longer be valid when an entry is chosen.
QMenu* SidebarView::rowMenu(const Conversation& conversation, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("row-menu"));
    ConversationStore& store = m_environment.conversations();
    const QString id = conversation.id;

    addEntry(menu, QStringLiteral("Ouvrir dans une nouvelle fenêtre"), this, [this, id] {
        // Calling an empty std::function throws, hence the check at the moment of the click.
        if (m_openWindow) {
            m_openWindow(id);
        }
    });
    menu->addSeparator();
    addEntry(menu, QStringLiteral("Renommer…"), this, [this, conversation] { rename(conversation); });

    ConversationPatch pin;
    // The patch holds the target value, not a toggle: a conversation pinned when the menu is built
    // gets "Désépingler" and sends pinned = false, whatever has changed since.
    pin.pinned = !conversation.pinned;
    addEntry(menu, conversation.pinned ? QStringLiteral("Désépingler") : QStringLiteral("Épingler"), this,
             [this, action = change(store, id, pin)] { perform(action); });
    ConversationPatch favorite;
    favorite.favorite = !conversation.favorite;
    addEntry(menu,
             conversation.favorite ? QStringLiteral("Retirer des favoris")
                                   : QStringLiteral("Ajouter aux favoris"),
             this, [this, action = change(store, id, favorite)] { perform(action); });

    QMenu* projects = menu->addMenu(QStringLiteral("Déplacer vers un projet"));
    projects->setObjectName(QStringLiteral("row-menu-projects"));
    // An explicit null takes the conversation out of its project; the pin, favourite and archive
    // patches leave projectId at its default instead.
    addEntry(projects, QStringLiteral("Aucun projet"), this,
             [this, action = moveTo(store, id, Nullable<QString>::null())] { perform(action); });
    for (const Project& project : m_environment.catalog().projects()) {
        // QMenu reads an ampersand in a title as a mnemonic mark, so a name typed by a user goes
        // through menuText, unlike the fixed titles.
        addEntry(projects, PlainText::menuText(project.name), this,
                 [this, action = moveTo(store, id, Nullable<QString>::of(project.id))] { perform(action); });
    }

    ConversationPatch archive;
    archive.archived = !conversation.isArchived();
    addEntry(menu, conversation.isArchived() ? QStringLiteral("Désarchiver") : QStringLiteral("Archiver"),
             this, [this, action = change(store, id, archive)] { perform(action); });
    menu->addSeparator();
    // Only opens the confirmation; the server is not called before commitDelete.
    QAction* remove = addEntry(menu, QStringLiteral("Supprimer…"), this,
                               [this, conversation] { confirmDelete(conversation); });
    remove->setObjectName(QStringLiteral("row-menu-delete"));
    return menu;
}

// The dialog deletes itself when closed, so the returned pointer is good only while it is open.
RenameDialog* SidebarView::rename(const Conversation& conversation) {
    auto* dialog = new RenameDialog(conversation.title, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Deletion on close is deferred to the event loop, so the dialog still exists and its text can
    // be read while `accepted` is handled.
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, conversation] { commitRename(conversation, dialog->text()); });
    dialog->open();
    return dialog;
}

// The text is not compared with the old title: accepting the dialog unchanged still sends an
// update.
void SidebarView::commitRename(const Conversation& conversation, const QString& text) {
    // Blanks at the ends go (tabs and every space separator, not line breaks); nothing else is checked.
    ConversationPatch patch;
    patch.title = SearchText::trimmed(text);
    perform(change(m_environment.conversations(), conversation.id, patch));
}

QMessageBox* SidebarView::confirmDelete(const Conversation& conversation) {
    const QString title = QStringLiteral("Supprimer « ") + conversation.title + QStringLiteral(" » ?");
    auto* box =
        new AlertDialog(title,
                        QStringLiteral("Les messages, fichiers et vecteurs de cette conversation seront "
                                       "effacés du serveur. Cette action est irréversible."),
                        this);
    box->setObjectName(QStringLiteral("delete-dialog"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton* confirm =
        box->addButton(QStringLiteral("Supprimer définitivement"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("delete-confirm"));
    QPushButton* cancel = box->addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("delete-cancel"));
    // Return in the freshly opened box therefore cancels; deleting takes a deliberate choice.
    box->setDefaultButton(cancel);
    // A destructive button is not an accept button, so the answer is found by comparing the
    // clicked button with `confirm`. Any other button just closes the box.
    connect(box, &QMessageBox::buttonClicked, this, [this, confirm, conversation](QAbstractButton* button) {
        if (button == confirm) {
            commitDelete(conversation);
        }
    });
    box->open();
    return box;
}

void SidebarView::commitDelete(const Conversation& conversation) {
    const QString id = conversation.id;
    ConversationStore& store = m_environment.conversations();
    // The answer may arrive after the environment has gone, so the callback checks this pointer
    // before it touches the chat registry.
    QPointer<AppEnvironment> environment(&m_environment);
    perform([&store, id, environment](QObject* context, auto done) {
        store.deleteConversation(id, context, [id, environment, done](Result<void, APIError> result) {
            // The chat stops only once the server has confirmed; a refusal leaves it registered.
            if (result.ok() && environment) {
                environment->dropChat(id);
            }
            // Passed on for both outcomes, so that perform() can report a refusal.
            done(result);
        });
    });
    // This window leaves the conversation at once; other windows stay where they are.
    if (m_window.destination() == Destination::chat(id)) {
        // Runs as soon as the request has been handed over, without waiting for the answer;
        // nothing here leads the window back if the server refuses.
        m_window.newConversation();
    }
}

} // namespace parlane
