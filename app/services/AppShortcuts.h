#pragma once
// The application's one key map. Menu actions take their shortcuts from here and the shortcuts sheet
// renders its key texts from the same sequences, so the two never drift apart.
//
// Linux keys for the desktop's usual ones: Ctrl for the command key, Alt for option, Shift for shift.
// Where Ctrl+Alt+key is commonly taken by desktops (T opens a terminal, L locks the screen), the key is
// Ctrl+Shift+key instead; full screen is F11.
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

namespace parlane {

enum class ShortcutAction {
    newConversation,
    newWindow,
    search,
    palette,
    settings,
    send,
    sendAlternate,
    newLine,
    stop,
    regenerate,
    copyLastAnswer,
    modelPicker,
    webSearch,
    attachFiles,
    focusComposer,
    panelInspector,
    panelTimeline,
    panelLens,
    panelBranches,
    explorer,
    arena,
    constellation,
    exportMarkdown,
    exportPdf,
    openInNewWindow,
    quickChat,
    textBigger,
    textSmaller,
    textActual,
    fullScreen,
    shortcuts,
    refresh,
};

class AppShortcuts {
public:
    // One way to press a row's shortcut: the keys pressed together ("Ctrl", "Maj", "T"), or
    // alternatives joined by a word ("/" et "@"), and, when the row's label lists several things,
    // the one this key does.
    struct KeyLine {
        QStringList keys;
        QString separator; // the word between alternatives; empty for keys pressed together
        QString hint;
        QString text() const;
        bool operator==(const KeyLine&) const = default;
    };

    // One row of the shortcuts sheet: what it does, and one line per key that does it. `keys` is
    // the row's keys written out ("Ctrl+Alt+E / Ctrl+Alt+A / Ctrl+Alt+G"): its identity and its
    // spoken form.
    struct SheetRow {
        QString keys;
        QString label;
        QList<KeyLine> lines;
        bool operator==(const SheetRow&) const = default;
    };

    static QKeySequence key(ShortcutAction action);
    // The key of the library section at `position` (1 to 9) of the sections list.
    static QKeySequence sectionKey(int position);
    // The keys of a sequence's first combination as the person using it names them: the modifiers
    // in the platform's order, then the key, in Qt's translated names ("Ctrl", "Maj", "T"), except
    // that Return is called "Entrée" like the key it sits beside on French keyboards.
    static QStringList keyNames(const QKeySequence& sequence);
    // The same keys joined with "+" ("Ctrl+Maj+T"), for tooltips and menus.
    static QString keyText(const QKeySequence& sequence);
    // The sheet's 23 rows in order, their keys made from the sequences above.
    static QList<SheetRow> sheetRows();
};

} // namespace parlane
