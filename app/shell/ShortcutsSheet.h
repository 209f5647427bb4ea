#pragma once
// The keyboard shortcuts sheet: a read-only list of key texts and what they do, closed by "Fermer"
// (the default button, so Return closes it too).
#include "shell/AppShortcuts.h"

#include <QDialog>
#include <QList>

namespace parlane {

class ShortcutsSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 440;
    static constexpr int keysColumnWidth = 176;

    explicit ShortcutsSheet(const QList<AppShortcuts::SheetRow>& rows, QWidget* parent = nullptr);

    const QList<AppShortcuts::SheetRow>& rows() const { return m_rows; }

private:
    QList<AppShortcuts::SheetRow> m_rows;
};

} // namespace parlane
