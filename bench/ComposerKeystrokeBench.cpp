// What the composer's text field does per keystroke, with drafts of 100 and 20,000 characters:
// trigger detection (which must read a bounded window, so both sizes cost the same) for prose, a
// mention being typed and a long draft that starts with "/", and one typed character in the field
// itself (the edit, the text handed back, the height check). Goal: under 0.5 ms, and detection within
// 1.5x between the two sizes.
#include "chat/ComposerTextView.h"
#include "text/ComposerTrigger.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

namespace {

using namespace parlane;

// Prose of `length` code units in lines of about 80, ending as `ending` says.
QString draft(qsizetype length, const QString& start, const QString& ending) {
    const QString sentence =
        QStringLiteral("Le rapport trimestriel montre une hausse des ventes dans l'Ouest. ");
    QString text = start;
    while (text.size() < length - ending.size()) {
        text += sentence;
        if (text.size() % 160 < sentence.size()) {
            text += u'\n';
        }
    }
    text.truncate(length - ending.size());
    return text + ending;
}

void BM_DetectProse(benchmark::State& state) {
    const QString text = draft(state.range(0), QString(), QStringLiteral("ventes"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComposerTrigger::detect(text));
    }
}
BENCHMARK(BM_DetectProse)->Arg(100)->Arg(20000);

void BM_DetectMention(benchmark::State& state) {
    const QString text = draft(state.range(0), QString(), QStringLiteral(" @claude-son"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComposerTrigger::detect(text));
    }
}
BENCHMARK(BM_DetectMention)->Arg(100)->Arg(20000);

// A draft that starts with "/" and runs on one line: the character count stops at the window.
void BM_DetectLongSlash(benchmark::State& state) {
    QString text = draft(state.range(0), QStringLiteral("/usr/lib "), QStringLiteral("fin"));
    text.replace(u'\n', u' ');
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComposerTrigger::detect(text));
    }
}
BENCHMARK(BM_DetectLongSlash)->Arg(100)->Arg(20000);

// One character typed at the end of the draft and taken back, in a shown field.
void BM_FieldKeystroke(benchmark::State& state) {
    ComposerTextView view;
    view.resize(700, 220);
    view.setText(draft(state.range(0), QString(), QString()));
    view.show();
    view.moveCursor(QTextCursor::End);
    QApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent type(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&view, &type);
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(&view, &erase);
        QApplication::processEvents();
    }
    state.SetLabel("two keystrokes per iteration");
}
BENCHMARK(BM_FieldKeystroke)->Arg(100)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
