// The yardstick of the application's start (bench_StartupBench): a bare Qt Widgets program showing one
// window of the main window's default size with a line of text, nothing else.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("Parlane"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(1120, 760);
    window.show();
    return QApplication::exec();
}
