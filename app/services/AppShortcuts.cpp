/*
 * Holds the application's key map and turns its sequences into the key names people read. Each
 * action leads to one fixed QKeySequence; keyNames splits a sequence into translated names, and
 * KeyLine::text or keyText joins them again for display. The shortcuts sheet is assembled from the
 * same lookups, so changing a sequence in the map changes its text on the sheet too. Nothing is
 * cached or stored: texts are made on each call, in the language Qt's translations give at that
 * moment.
 */
#include "services/AppShortcuts.h"

#include <QStringList>

namespace parlane {

namespace {

using KeyLine = AppShortcuts::KeyLine;
using SheetRow = AppShortcuts::SheetRow;

// The separator stays empty, which marks the keys as pressed together, so text() joins them with
// "+".
KeyLine lineOf(ShortcutAction action, const QString& hint = {}) {
    return {AppShortcuts::keyNames(AppShortcuts::key(action)), QString(), hint};
}

// Joins the lines' texts into the row's identity, so two rows must not be given the same keys.
// Hints stay in the lines and do not enter that text: the export row reads as its two combinations
// with " / " between them, without "Markdown" or "PDF".
SheetRow row(const QList<KeyLine>& lines, const QString& label) {
    QStringList texts;
    for (const KeyLine& line : lines) {
        texts.append(line.text());
    }
    return {texts.join(QStringLiteral(" / ")), label, lines};
}

SheetRow row(ShortcutAction action, const QString& label) {
    return row({lineOf(action)}, label);
}

// "Ctrl+Alt+1…9": the modifiers once, then the range of keys.
KeyLine sectionRange() {
    QStringList keys = AppShortcuts::keyNames(AppShortcuts::sectionKey(1));
    // Only the last name of section 9 is used, which relies on sectionKey giving both ends the
    // same modifiers: "Ctrl", "Alt", "1" becomes "Ctrl", "Alt", "1…9". Both positions are in
    // range, so neither list is empty when last() is called.
    keys.last() += QStringLiteral("…") + AppShortcuts::keyNames(AppShortcuts::sectionKey(9)).last();
    return {keys, QString(), QString()};
}

QString nameOfKey(Qt::Key key) {
    return QKeySequence(key).toString(QKeySequence::NativeText);
}

// Qt names a modifier only inside a combination: the text of modifier+A, less its "+A".
QString nameOfModifier(Qt::KeyboardModifier modifier) {
    const QString combined =
        QKeySequence(QKeyCombination(modifier, Qt::Key_A)).toString(QKeySequence::NativeText);
    // For Control, "Ctrl+A" has 6 characters; less 1 for "A" and 1 for the "+", the first 4
    // remain: "Ctrl". Measuring the key's name instead of searching for "+" keeps this independent
    // of the translation.
    return combined.left(combined.size() - nameOfKey(Qt::Key_A).size() - 1);
}

} // namespace

QString AppShortcuts::KeyLine::text() const {
    // Alternatives get spaces around their word, as in "/ et @"; keys pressed together get a bare
    // "+".
    return keys.join(separator.isEmpty() ? QStringLiteral("+") : u' ' + separator + u' ');
}

// The sequences must stay distinct, from each other and from sectionKey's Ctrl+Alt+digit: Qt
// triggers neither of two shortcuts active in the same context with the same keys. Several letters
// serve two actions and differ only by modifier, such as Ctrl+R for refresh and Ctrl+Shift+R for
// regenerate.
QKeySequence AppShortcuts::key(ShortcutAction action) {
    using A = ShortcutAction;
    // There is no default case, so a compiler that checks enum switches can point out an action
    // added without a key.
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
        // Return and Ctrl+Return are fixed to the two send actions here; no preference is read.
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
    // Reached only by a value outside the enumerators; the empty sequence then gives no key names.
    return {};
}

QKeySequence AppShortcuts::sectionKey(int position) {
    // Position 0 would otherwise give the 0 key, and 10 the character after "9", which is not a
    // digit.
    if (position < 1 || position > 9) {
        return {};
    }
    // Qt's digit keys have consecutive codes, so position 3 gives Key_0 + 3, which is Key_3.
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(Qt::Key_0 + position));
}

QStringList AppShortcuts::keyNames(const QKeySequence& sequence) {
    // An empty sequence has no first combination to name; the empty list makes keyText return an
    // empty string.
    if (sequence.isEmpty()) {
        return {};
    }
    const QKeyCombination combination = sequence[0];
    QStringList names;
    // The order Qt writes them in on Linux.
    for (const Qt::KeyboardModifier modifier :
         {Qt::MetaModifier, Qt::ControlModifier, Qt::AltModifier, Qt::ShiftModifier}) {
        if (combination.keyboardModifiers().testFlag(modifier)) {
            names.append(nameOfModifier(modifier));
        }
    }
    // Return and Enter are one key to the person typing, and French keyboards call it "Entrée"
    // (Qt's translation names Return "Retour", the key of the numeric keypad "Entrée").
    const Qt::Key key = combination.key();
    // Only the displayed name is swapped; the sequence itself still holds Key_Return.
    names.append(nameOfKey(key == Qt::Key_Return ? Qt::Key_Enter : key));
    return names;
}

QString AppShortcuts::keyText(const QKeySequence& sequence) {
    // The text is for reading, not for splitting back into keys: Ctrl with the plus key gives
    // "Ctrl++".
    return keyNames(sequence).join(u'+');
}

// A new action appears on the sheet only once a row is added here; shortcuts and refresh have keys
// but no row. The "/" and "@" row is written by hand because these are characters typed in the
// message, with no sequence in the map. Hints are given where one label covers several actions
// that each line must tell apart.
QList<AppShortcuts::SheetRow> AppShortcuts::sheetRows() {
    using A = ShortcutAction;
    return {
        row(A::newConversation, QStringLiteral("Nouvelle conversation")),
        row(A::newWindow, QStringLiteral("Nouvelle fenêtre")),
        row(A::search, QStringLiteral("Rechercher")),
        row(A::palette, QStringLiteral("Centre de commandes")),
        row(A::settings, QStringLiteral("Réglages")),
        row({lineOf(A::send), lineOf(A::sendAlternate)}, QStringLiteral("Envoyer (selon le réglage)")),
        row(A::newLine, QStringLiteral("Saut de ligne")),
        row(A::stop, QStringLiteral("Arrêter la génération")),
        row(A::regenerate, QStringLiteral("Régénérer la dernière réponse")),
        row(A::copyLastAnswer, QStringLiteral("Copier la dernière réponse")),
        row(A::modelPicker, QStringLiteral("Choisir le modèle")),
        row(A::webSearch, QStringLiteral("Recherche web")),
        row({{{QStringLiteral("/"), QStringLiteral("@")}, QStringLiteral("et"), QString()}},
            QStringLiteral("Commandes et modèles dans le message")),
        row(A::attachFiles, QStringLiteral("Joindre des fichiers")),
        row(A::focusComposer, QStringLiteral("Curseur dans le message")),
        row({lineOf(A::panelInspector, QStringLiteral("contexte")),
             lineOf(A::panelTimeline, QStringLiteral("chronologie")),
             lineOf(A::panelLens, QStringLiteral("Lens")),
             lineOf(A::panelBranches, QStringLiteral("branches"))},
            QStringLiteral("Panneau : contexte, chronologie, Lens, branches")),
        row({lineOf(A::explorer, QStringLiteral("Explorateur")), lineOf(A::arena, QStringLiteral("Arena")),
             lineOf(A::constellation, QStringLiteral("Constellation"))},
            QStringLiteral("Explorateur, Arena, Constellation")),
        row({lineOf(A::exportMarkdown, QStringLiteral("Markdown")),
             lineOf(A::exportPdf, QStringLiteral("PDF"))},
            QStringLiteral("Exporter en Markdown / PDF")),
        row(A::openInNewWindow, QStringLiteral("Ouvrir dans une nouvelle fenêtre")),
        row(A::quickChat, QStringLiteral("Chat rapide")),
        row({lineOf(A::textBigger), lineOf(A::textSmaller), lineOf(A::textActual)},
            QStringLiteral("Taille du texte")),
        row({sectionRange()}, QStringLiteral("Sections de l'espace de travail")),
        row(A::fullScreen, QStringLiteral("Plein écran")),
    };
}

} // namespace parlane
