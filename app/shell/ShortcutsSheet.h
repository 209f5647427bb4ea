#pragma once
// The keyboard shortcuts sheet: a read-only list of what each shortcut does, one line per key, the
// keys drawn as keycaps; closed by "Fermer" (the default button, so Return closes it too). On a
// screen too short for the whole list, the rows scroll between the title and the button.
#include "services/AppShortcuts.h"

#include <QDialog>
#include <QList>

class QScrollArea;

namespace parlane {

class ShortcutsSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 440;
    static constexpr int padding = 22;
    static constexpr int columnSpacing = 18;

    explicit ShortcutsSheet(const QList<AppShortcuts::SheetRow>& rows, QWidget* parent = nullptr);

    const QList<AppShortcuts::SheetRow>& rows() const { return m_rows; }

    // Makes the sheet at most `availableHeight` high, the rows scrolling when they need more; the
    // constructor fits it to its screen.
    void fitToScreen(int availableHeight);

private:
    QWidget* buildRows();
    QWidget* buildKeysCell(const AppShortcuts::SheetRow& row, int number, QWidget* parent);

    QList<AppShortcuts::SheetRow> m_rows;
    QScrollArea* m_scroll = nullptr;
};

} // namespace parlane
