#include "design/TextElision.h"

#include "design/PlainText.h"

#include <QAbstractItemView>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QHelpEvent>
#include <QToolTip>

#include <utility>

namespace parlane {

namespace {

std::function<void(const Elision&)>& elisionObserver() {
    static std::function<void(const Elision&)> observer;
    return observer;
}

// Beyond this many cut texts the kept ones start over: rows show a bounded set of texts at a time.
constexpr qsizetype keptElisions = 4096;

struct ElisionKey {
    QString text;
    QFont font;
    qreal width;
    Qt::TextElideMode mode;
    bool operator==(const ElisionKey&) const = default;
};

size_t qHash(const ElisionKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.text, key.font, key.width, int(key.mode));
}

} // namespace

QString elidedText(const QString& text, const QFont& font, qreal width, Qt::TextElideMode mode, TextCut cut) {
    // Delegates cut the same texts at every repaint (a list's rows under a pulsing dot, 60 times a
    // second): what a text shows at a width is kept, and laid out only the first time.
    static auto* kept = new QHash<ElisionKey, QString>; // kept for the process's life
    ElisionKey key{text, font, width, mode};
    auto found = kept->constFind(key);
    if (found == kept->cend()) {
        if (kept->size() >= keptElisions) {
            kept->clear();
        }
        found = kept->insert(std::move(key), QFontMetricsF(font).elidedText(text, mode, width));
    }
    if (*found != text) {
        reportElision(text, *found, cut);
    }
    return *found;
}

QString elidedText(const QString& text, const QFontMetricsF& metrics, qreal width, Qt::TextElideMode mode,
                   TextCut cut) {
    QString shown = metrics.elidedText(text, mode, width);
    if (shown != text) {
        reportElision(text, shown, cut);
    }
    return shown;
}

QStringList linesAtSeparators(const QString& text, qreal width,
                              const std::function<qreal(const QString&)>& advance) {
    if (advance(text) <= width) {
        return {text};
    }
    const QString separator = QStringLiteral(" · ");
    QStringList lines;
    for (const QString& part : text.split(separator)) {
        if (!lines.isEmpty()) {
            QString joined = lines.last() + separator + part;
            if (advance(joined) <= width) {
                lines.last() = std::move(joined);
                continue;
            }
        }
        lines.append(part);
    }
    return lines;
}

void reportElision(const QString& text, const QString& shown, TextCut cut) {
    if (elisionObserver()) {
        elisionObserver()({text, shown, cut});
    }
}

bool showCutText(QHelpEvent* event, QAbstractItemView* view, const QRect& area, const QString& text,
                 const QFont& font, qreal room) {
    if (text.isEmpty() || !area.contains(event->pos()) ||
        QFontMetricsF(font).horizontalAdvance(text) <= room) {
        return false;
    }
    QToolTip::showText(event->globalPos(), PlainText::toolTip(text), view->viewport(), area);
    return true;
}

bool elisionObserved() {
    return bool(elisionObserver());
}

std::function<void(const Elision&)> setElisionObserver(std::function<void(const Elision&)> observer) {
    return std::exchange(elisionObserver(), std::move(observer));
}

} // namespace parlane
