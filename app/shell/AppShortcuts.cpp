/*
 * Maps actions and workspace sections to key sequences, and turns those sequences into the text of
 * the shortcuts sheet. The two lookups are the source: sheetRows() reaches them through the
 * file-local helpers, which pass each sequence through keyText(). A changed key therefore shows up
 * in the sheet without further edits, while a new action needs its own case and, if it is to be
 * listed, a row. Nothing is stored between calls.
 */
#include "shell/AppShortcuts.h"

#include <QStringList>

#include <initializer_list>

namespace parlane {

namespace {

// Keeps the order of the list, which has to match the order of the words in the row's label. With
// send and sendAlternate, Qt's untranslated Linux names give "Return / Ctrl+Return".
QString joined(std::initializer_list<ShortcutAction> actions) {
    QStringList texts;
    for (const ShortcutAction action : actions) {
        texts.append(AppShortcuts::keyText(AppShortcuts::key(action)));
    }
    return texts.join(QStringLiteral(" / "));
}

// "Ctrl+Alt+1…9": the first key in full, then what differs in the last one.
QString sectionRange() {
    const QString first = AppShortcuts::keyText(AppShortcuts::sectionKey(1));
    const QString last = AppShortcuts::keyText(AppShortcuts::sectionKey(9));
    qsizetype common = 0;
    // Finds the length of the shared prefix, checking both sizes first so that neither index runs
    // past its end. "Ctrl+Alt+1" and "Ctrl+Alt+9" agree on 9 characters, so last.mid(9) leaves
    // just "9" to follow the ellipsis.
    while (common < first.size() && common < last.size() && first[common] == last[common]) {
        ++common;
    }
    return first + QStringLiteral("…") + last.mid(common);
}

} // namespace

// The switch has no default, so a compiler that checks enum switches can point out an action added
// without a key. A value outside the enumerators falls through to the empty sequence. Some letters
// serve two actions told apart by their modifiers alone, as Ctrl+R refreshes and Ctrl+Shift+R
// regenerates, so compare all the cases before giving out a key.
QKeySequence AppShortcuts::key(ShortcutAction action) {
    using A = ShortcutAction;
    switch (action) {
    case A::newConversation:
        return QKeySequence(Qt::CTRL | Qt::Key_N);
    case A::newWindow:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
    case A::search:
        return QKeySequence(Qt::CTRL | Qt::Key_F);
    case A::palette:
        return QKeySequence(Qt::CTRL | Qt::Key_K);
    case A::settings:
        return QKeySequence(Qt::CTRL | Qt::Key_Comma);
    case A::send:
        // Key_Return is the main key; the keypad's is Key_Enter, a separate code that this
        // sequence does not match.
        return QKeySequence(Qt::Key_Return);
    case A::sendAlternate:
        return QKeySequence(Qt::CTRL | Qt::Key_Return);
    case A::newLine:
        return QKeySequence(Qt::SHIFT | Qt::Key_Return);
    case A::stop:
        return QKeySequence(Qt::CTRL | Qt::Key_Period);
    case A::regenerate:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
    case A::copyLastAnswer:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    case A::modelPicker:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
    case A::webSearch:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I);
    case A::attachFiles:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A);
    case A::focusComposer:
        return QKeySequence(Qt::CTRL | Qt::Key_L);
    case A::panelInspector:
        return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I);
    case A::panelTimeline:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
    case A::panelLens:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L);
    case A::panelBranches:
        return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B);
    case A::explorer:
        return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E);
    case A::arena:
        return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A);
    case A::constellation:
        return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G);
    case A::exportMarkdown:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
    case A::exportPdf:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
    case A::openInNewWindow:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
    case A::quickChat:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Space);
    case A::textBigger:
        return QKeySequence(Qt::CTRL | Qt::Key_Plus);
    case A::textSmaller:
        return QKeySequence(Qt::CTRL | Qt::Key_Minus);
    case A::textActual:
        return QKeySequence(Qt::CTRL | Qt::Key_0);
    case A::fullScreen:
        return QKeySequence(Qt::Key_F11);
    case A::shortcuts:
        return QKeySequence(Qt::CTRL | Qt::Key_Slash);
    case A::refresh:
        return QKeySequence(Qt::CTRL | Qt::Key_R);
    }
    return {};
}

// Positions outside 1 to 9 give an empty sequence, since there is one digit key for each section
// and 0 is already used with Ctrl for the text size.
QKeySequence AppShortcuts::sectionKey(int position) {
    if (position < 1 || position > 9) {
        return {};
    }
    // Qt's digit key codes are consecutive, so position 3 gives Key_0 + 3, which is Key_3, and the
    // result is Ctrl+Alt+3.
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(Qt::Key_0 + position));
}

// The text follows the platform and the translation, so it is for display and not for storing or
// comparing.
QString AppShortcuts::keyText(const QKeySequence& sequence) {
    return sequence.toString(QKeySequence::NativeText);
}

// The texts are made anew on each call. In rows that group several actions, the order inside
// joined() follows the label: inspector, timeline, lens and branches stand for "contexte,
// chronologie, Lens, branches". The "/ et @" row is a literal because those are characters typed
// in a message, with no sequence behind them.
QList<AppShortcuts::SheetRow> AppShortcuts::sheetRows() {
    using A = ShortcutAction;
    return {
        {joined({A::newConversation}), QStringLiteral("Nouvelle conversation")},
        {joined({A::newWindow}), QStringLiteral("Nouvelle fenêtre")},
        {joined({A::search}), QStringLiteral("Rechercher")},
        {joined({A::palette}), QStringLiteral("Centre de commandes")},
        {joined({A::settings}), QStringLiteral("Réglages")},
        {joined({A::send, A::sendAlternate}), QStringLiteral("Envoyer (selon le réglage)")},
        {joined({A::newLine}), QStringLiteral("Saut de ligne")},
        {joined({A::stop}), QStringLiteral("Arrêter la génération")},
        {joined({A::regenerate}), QStringLiteral("Régénérer la dernière réponse")},
        {joined({A::copyLastAnswer}), QStringLiteral("Copier la dernière réponse")},
        {joined({A::modelPicker}), QStringLiteral("Choisir le modèle")},
        {joined({A::webSearch}), QStringLiteral("Recherche web")},
        {QStringLiteral("/ et @"), QStringLiteral("Commandes et modèles dans le message")},
        {joined({A::attachFiles}), QStringLiteral("Joindre des fichiers")},
        {joined({A::focusComposer}), QStringLiteral("Curseur dans le message")},
        {joined({A::panelInspector, A::panelTimeline, A::panelLens, A::panelBranches}),
         QStringLiteral("Panneau : contexte, chronologie, Lens, branches")},
        {joined({A::explorer, A::arena, A::constellation}),
         QStringLiteral("Explorateur, Arena, Constellation")},
        {joined({A::exportMarkdown, A::exportPdf}), QStringLiteral("Exporter en Markdown / PDF")},
        {joined({A::openInNewWindow}), QStringLiteral("Ouvrir dans une nouvelle fenêtre")},
        {joined({A::quickChat}), QStringLiteral("Chat rapide")},
        {joined({A::textBigger, A::textSmaller, A::textActual}), QStringLiteral("Taille du texte")},
        {sectionRange(), QStringLiteral("Sections de l'espace de travail")},
        {joined({A::fullScreen}), QStringLiteral("Plein écran")},
    };
}

} // namespace parlane
