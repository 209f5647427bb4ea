/*
 * Builds a list of entries whose titles and subtitles are computed at once, while their closures
 * run later, when the state may have changed. The closures therefore hold the window, the chat and
 * the environment through QPointer and test them first; the preferences and the conversation store
 * are held by plain pointer and must outlive the entries. paletteActions() sets the order by
 * appending what each helper returns, and calls the two chat helpers only when the context has a
 * chat. The "panel." ids and "quick" are read back by PaletteAvailability::offers(), so they can't
 * be renamed here alone.
 */
#include "palette/PaletteActions.h"

#include "catalog/CatalogStore.h"
#include "chat/ChatViewModel.h"
#include "chat/ConversationStore.h"
#include "services/AppEnvironment.h"
#include "services/AppShortcuts.h"
#include "shell/LibrarySection.h"
#include "shell/Preferences.h"
#include "shell/SessionStore.h"
#include "shell/WindowModel.h"

namespace parlane {

namespace {

using Section = PaletteItem::Section;

// The values are positional, so a change in the order of PaletteItem's fields has to be repeated
// here. The strings and the closure come by value and are moved into the item.
PaletteItem action(QString id, QString title, QString subtitle, QString symbol, std::function<void()> run) {
    return PaletteItem{std::move(id),     Section::actions, std::move(title), std::move(subtitle),
                       std::move(symbol), std::nullopt,     std::move(run)};
}

// The shortcut's text is fixed when the list is built, so a key changed later shows only in a list
// built after that.
QString keyOf(ShortcutAction shortcut) {
    return AppShortcuts::keyText(AppShortcuts::key(shortcut));
}

// Changes the chat's next-turn settings through `edit`, read when the action runs.
std::function<void()> paletteActionsChangeSettings(const QPointer<ChatViewModel>& chat,
                                                   std::function<void(TurnSettings&)> edit) {
    // The edit works on a copy of the whole settings, which then goes back through setSettings(),
    // so fields the edit leaves alone keep their present values. A toggle flips what it finds at
    // that moment: webSearch false becomes true, whatever the title was built from. With the chat
    // gone, nothing happens.
    return [chat, edit = std::move(edit)] {
        if (chat) {
            TurnSettings settings = chat->settings();
            edit(settings);
            chat->setSettings(settings);
        }
    };
}

// Needs a live chat: its settings are read below without a test, and paletteActions() checks for
// one before the call.
QList<PaletteItem> chatActions(const PaletteContext& context) {
    const QPointer<ChatViewModel> chat = context.chat;
    const QPointer<WindowModel> window = &context.window;
    // This reference serves only to word the titles. The closures must not capture it, because
    // they run long after this function has returned; they go back to the chat instead.
    const TurnSettings& settings = chat->settings();
    return {
        action(QStringLiteral("web"),
               settings.webSearch ? QStringLiteral("Désactiver la recherche web")
                                  : QStringLiteral("Activer la recherche web"),
               keyOf(ShortcutAction::webSearch) + QStringLiteral(" · prochain tour"), QStringLiteral("globe"),
               paletteActionsChangeSettings(
                   chat, [](TurnSettings& changed) { changed.webSearch = !changed.webSearch; })),
        action(QStringLiteral("tools"),
               settings.toolsEnabled ? QStringLiteral("Désactiver les outils")
                                     : QStringLiteral("Activer les outils"),
               QStringLiteral("prochain tour"), QStringLiteral("wrench.and.screwdriver"),
               paletteActionsChangeSettings(
                   chat, [](TurnSettings& changed) { changed.toolsEnabled = !changed.toolsEnabled; })),
        action(QStringLiteral("pick"), QStringLiteral("Choisir le modèle…"),
               keyOf(ShortcutAction::modelPicker), QStringLiteral("cpu"),
               [window] {
                   if (window) {
                       window->requestModelPicker();
                   }
               }),
    };
}

// Works without a chat too, unlike chatActions(): the subtitle then stays general and no model is
// preselected.
PaletteItem arenaAction(const PaletteContext& context) {
    const QPointer<ChatViewModel> chat = context.chat;
    const QPointer<WindowModel> window = &context.window;
    QString subtitle = QStringLiteral("comparer des modèles");
    if (chat) {
        // Finds nothing when the chat's model isn't in the catalog, in which case the general
        // subtitle stands.
        if (const std::optional<AIModel> model =
                context.environment.catalog().model(chat->settings().modelId)) {
            subtitle = QStringLiteral("avec ") + model->shortName();
        }
    }
    return action(QStringLiteral("arena"), QStringLiteral("Démarrer une Arena"), subtitle,
                  QStringLiteral("rectangle.split.3x1"), [chat, window] {
                      if (!window) {
                          return;
                      }
                      // The chat's model is read now: it may have changed since the list was built.
                      QStringList preselected;
                      if (chat && chat->settings().modelId) {
                          preselected.append(*chat->settings().modelId);
                      }
                      // The ids are set before the destination, so they are in place by the time
                      // the compare section is shown. The list holds one id, or is empty when the
                      // chat is gone or has no model, and is passed on even then.
                      window->setArenaModelIds(preselected);
                      window->setDestination(Destination::library(LibrarySection::compare));
                  });
}

QList<PaletteItem> panelActions(const PaletteContext& context) {
    struct Panel {
        const char* id;
        const char* title;
        ShortcutAction key;
        const char* symbol;
        PanelTab tab;
    };
    // What follows "panel." must be the tab's raw value, since offers() cuts off those six
    // characters and parses the rest: "panel.lens" gives "lens". A row whose id doesn't parse is
    // not offered. Adding a row is enough for another panel entry, because the loop below takes
    // everything from the table.
    static constexpr Panel panels[] = {
        {"panel.inspector", "Panneau : contexte", ShortcutAction::panelInspector,
         "gauge.with.dots.needle.33percent", PanelTab::inspector},
        {"panel.timeline", "Panneau : chronologie et relecture", ShortcutAction::panelTimeline,
         "clock.arrow.circlepath", PanelTab::timeline},
        {"panel.lens", "Panneau : Vovodavi Voru", ShortcutAction::panelLens, "camera.aperture",
         PanelTab::lens},
        {"panel.branches", "Panneau : branches", ShortcutAction::panelBranches, "arrow.triangle.branch",
         PanelTab::branches},
    };
    const QPointer<WindowModel> window = &context.window;
    Preferences* preferences = &context.environment.preferences();
    QList<PaletteItem> entries;
    for (const Panel& panel : panels) {
        // Titles hold accented letters and are decoded as UTF-8, while ids and symbol names are
        // plain ASCII. The tab is copied into the closure, so each entry keeps its own.
        entries.append(action(QString::fromLatin1(panel.id), QString::fromUtf8(panel.title), keyOf(panel.key),
                              QString::fromLatin1(panel.symbol), [window, preferences, tab = panel.tab] {
                                  if (window) {
                                      window->openPanel(tab, *preferences);
                                  }
                              }));
    }
    return entries;
}

// These entries depend on neither the window nor the chat. Each title names the opposite of the
// current state, and each closure negates the value it reads when it runs.
QList<PaletteItem> displayActions(const PaletteContext& context) {
    Preferences* preferences = &context.environment.preferences();
    return {
        action(QStringLiteral("reasoning"),
               preferences->showReasoning() ? QStringLiteral("Masquer le raisonnement")
                                            : QStringLiteral("Afficher le raisonnement"),
               QStringLiteral("Affichage"), QStringLiteral("brain"),
               [preferences] { preferences->setShowReasoning(!preferences->showReasoning()); }),
        action(QStringLiteral("dock"),
               preferences->showDock() ? QStringLiteral("Masquer le dock des modèles")
                                       : QStringLiteral("Afficher le dock des modèles"),
               QStringLiteral("Affichage"), QStringLiteral("dock.rectangle"),
               [preferences] { preferences->setShowDock(!preferences->showDock()); }),
    };
}

PaletteItem lockAction(const PaletteContext& context) {
    const QPointer<AppEnvironment> environment = &context.environment;
    return action(QStringLiteral("lock"), QStringLiteral("Se déconnecter de cet ordinateur"),
                  QStringLiteral("Compte"), QStringLiteral("lock"), [environment] {
                      if (!environment) {
                          return;
                      }
                      // The session ends here whatever the server says; a refusal is told, since the
                      // server's session then stays open until revoked.
                      environment->session().signOut({}, [environment](const APIError&) {
                          // The failure is reported by a later callback, and the environment may
                          // have gone in the meantime, so the pointer is tested a second time.
                          if (environment) {
                              environment->toasts().show(signOutFailureText(), true);
                          }
                      });
                  });
}

QList<PaletteItem> routeActions(const PaletteContext& context) {
    const QPointer<ChatViewModel> chat = context.chat;
    QList<PaletteItem> entries;
    for (RoutingMode mode : allRoutingModes()) {
        // In manual mode the server doesn't choose the model, which is what each of these entries
        // promises in its subtitle.
        if (mode == RoutingMode::manual) {
            continue;
        }
        entries.append(action(QStringLiteral("route:") + rawValue(mode),
                              QStringLiteral("Routage : ") + label(mode),
                              QStringLiteral("le serveur choisit le modèle"),
                              QStringLiteral("arrow.triangle.branch"), [chat, mode] {
                                  if (!chat) {
                                      return;
                                  }
                                  // Two changes, each announced: a preset would override the mode.
                                  TurnSettings settings = chat->settings();
                                  settings.presetId.reset();
                                  chat->setSettings(settings);
                                  // Continues with the same local copy, so the second call still
                                  // carries the cleared preset along with the new mode.
                                  settings.routingMode = mode;
                                  chat->setSettings(settings);
                              }));
    }
    return entries;
}

// Ids are "lib:" plus the section's raw value, and titles and symbols come from the section
// itself, so a section added to allLibrarySections() gets its entry without a change here.
QList<PaletteItem> libraryActions(const PaletteContext& context) {
    const QPointer<WindowModel> window = &context.window;
    QList<PaletteItem> entries;
    for (LibrarySection section : allLibrarySections()) {
        if (section == LibrarySection::models) {
            continue; // the explorer action leads there
        }
        entries.append(action(QStringLiteral("lib:") + rawValue(section), title(section),
                              QStringLiteral("Espace de travail"), symbol(section), [window, section] {
                                  if (window) {
                                      window->setDestination(Destination::library(section));
                                  }
                              }));
    }
    return entries;
}

} // namespace

// Kept out of the unnamed namespace because the header declares it for use elsewhere; lockAction()
// shows it when signing out fails.
QString signOutFailureText() {
    return QStringLiteral("Le serveur n'a pas pu fermer la session : elle reste ouverte sur le serveur. "
                          "Révoquez-la dans Réglages > Sécurité > Sessions.");
}

// The order of the appends is the order of the list. Thirteen entries are fixed: two at the start,
// Arena, explorer, four panels, two display toggles, refresh, quick chat and sign-out. The library
// sections come on top, and a chat adds its three entries plus one for each routing mode other
// than manual.
QList<PaletteItem> paletteActions(const PaletteContext& context) {
    const QPointer<WindowModel> window = &context.window;
    AppEnvironment& environment = context.environment;
    QList<PaletteItem> entries;
    entries.append(action(QStringLiteral("new"), QStringLiteral("Nouvelle conversation"),
                          keyOf(ShortcutAction::newConversation), QStringLiteral("square.and.pencil"),
                          [window] {
                              if (window) {
                                  window->newConversation();
                              }
                          }));
    entries.append(action(QStringLiteral("search"), QStringLiteral("Rechercher dans les conversations"),
                          keyOf(ShortcutAction::search), QStringLiteral("magnifyingglass"), [window] {
                              if (window) {
                                  window->requestSearchFocus();
                              }
                          }));
    // The chat's entries go in right after the search, while its routing entries wait until after
    // sign-out, hence the two separate tests.
    if (context.chat) {
        entries += chatActions(context);
    }
    entries.append(arenaAction(context));
    entries.append(
        action(QStringLiteral("explorer"), QStringLiteral("Explorer le catalogue de modèles"),
               QString::number(environment.catalog().selectableModels().size()) + QStringLiteral(" modèles"),
               QStringLiteral("square.grid.2x2"), [window] {
                   if (window) {
                       window->setDestination(Destination::library(LibrarySection::models));
                   }
               }));
    entries += panelActions(context);
    entries += displayActions(context);
    // The closure captures the store itself and not the context, whose references it could
    // outlive.
    ConversationStore* conversations = &environment.conversations();
    entries.append(action(QStringLiteral("refresh"), QStringLiteral("Actualiser les conversations"),
                          keyOf(ShortcutAction::refresh), QStringLiteral("arrow.clockwise"),
                          [conversations] { conversations->refresh(); }));
    entries.append(action(QStringLiteral("quick"), QStringLiteral("Chat rapide"),
                          keyOf(ShortcutAction::quickChat), QStringLiteral("bolt.horizontal"),
                          [toggle = context.toggleQuickPanel] {
                              // The function is copied out of the context and may be empty;
                              // calling an empty std::function throws.
                              if (toggle) {
                                  toggle();
                              }
                          }));
    entries.append(lockAction(context));
    if (context.chat) {
        entries += routeActions(context);
    }
    entries += libraryActions(context);
    return entries;
}

} // namespace parlane
