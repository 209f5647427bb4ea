// Entry point of every test executable: a Qt application object (widgets when the app library is
// linked, so screens can be built offscreen) and GoogleTest.
#include <QCoreApplication>
#include <QLocale>
#include <QtGlobal>
#include <gtest/gtest.h>

#ifdef PARLANE_TEST_WIDGETS
#include "shell/QtTranslation.h"

#include <QApplication>
using TestApplication = QApplication;
#else
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Marks the run as hosted by tests for launch options read from the process.
    qputenv("PARLANE_HOSTED_TEST", "1");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    TestApplication app(argc, argv);
#ifdef PARLANE_TEST_WIDGETS
    // Screens show Qt's texts (key names, standard buttons) in French, as the application does.
    parlane::QtTranslation::install();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
