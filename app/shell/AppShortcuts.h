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
    // One row of the shortcuts sheet: the keys as shown, and what they do.
    struct SheetRow {
        QString keys;
        QString label;
        bool operator==(const SheetRow&) const = default;
    };

    static QKeySequence key(ShortcutAction action);
    // The key of the library section at `position` (1 to 9) of the sections list.
    static QKeySequence sectionKey(int position);
    // How a key is written for the person using it (the platform's native, translated names).
    static QString keyText(const QKeySequence& sequence);
    // The sheet's 23 rows in order, their key texts made from the sequences above.
    static QList<SheetRow> sheetRows();
};

} // namespace parlane
