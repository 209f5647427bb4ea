// parlane: the desktop application.
#include "shell/ParlaneApp.h"
#include "shell/QtTranslation.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Parlane"));
    QApplication::setDesktopFileName(QStringLiteral("parlane"));
    // Default-constructed QLocale objects use Canadian French from here on, whatever the system's
    // language, so this precedes the app's construction.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    parlane::QtTranslation::install();
    // Declared after `application`, so destroyed before it.
    parlane::ParlaneApp app;
    return app.run(QApplication::arguments());
}
