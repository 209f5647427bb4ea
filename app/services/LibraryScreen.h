#pragma once
// The detail column of a window whose destination is a library section: the section's own screen,
// titled with the section's name, filling the column on the window background. The section screens
// register a factory here as they are built; a section without one shows its name and symbol.
#include "shell/LibrarySection.h"

#include <QWidget>

#include <functional>

namespace parlane {

class WindowModel;

class LibraryScreen : public QWidget {
    Q_OBJECT
public:
    // Builds a section's screen for a window; the screen owns whatever state it keeps (its view
    // model included), so leaving the section and coming back starts it afresh.
    using ScreenFactory = std::function<QWidget*(WindowModel& window, QWidget* parent)>;

    LibraryScreen(LibrarySection section, WindowModel& window, QWidget* parent = nullptr);

    LibrarySection section() const { return m_section; }
    // The window's title while this screen shows: the section's title, as plain text.
    QString navigationTitle() const;
    QWidget* screen() const { return m_screen; }

    static void setScreenFactory(LibrarySection section, ScreenFactory factory);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LibrarySection m_section;
    QWidget* m_screen = nullptr;
};

} // namespace parlane
