// parlane: the desktop application.
#include "shell/ParlaneApp.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Parlane"));
    QApplication::setDesktopFileName(QStringLiteral("parlane"));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    // Qt's own texts (key names such as "Maj", standard buttons) in French.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::French, QLocale::Canada), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }
    parlane::ParlaneApp app;
    return app.run(QApplication::arguments());
}
