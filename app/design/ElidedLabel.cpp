#include "design/ElidedLabel.h"

#include "design/PlainText.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

constexpr QChar kLineSeparator(0x2028);

bool isLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == u'\u000B' || c == u'\u000C' || c == u'\u0085' || c == u'\u2029' ||
           c == kLineSeparator;
}

// Every line break of the text as the one character QTextLayout breaks lines at.
QString withLineSeparators(const QString& text) {
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QString(kLineSeparator));
    for (QChar& c : result) {
        if (isLineBreak(c)) {
            c = kLineSeparator;
        }
    }
    return result;
}

// The last line shown: the rest of the text from `start`, cut to `width`. When the rest holds a line
// break, the text up to it ends with "…" even if it fits, since more follows.
QString lastLine(const QString& text, qsizetype start, const QFontMetricsF& metrics, qreal width,
                 Qt::TextElideMode mode) {
    const QString rest = text.mid(start);
    const qsizetype breakAt = rest.indexOf(kLineSeparator);
    if (breakAt < 0) {
        return metrics.elidedText(rest, mode, width);
    }
    return metrics.elidedText(rest.left(breakAt) + u'…', Qt::ElideRight, width);
}

struct WrappedText {
    QStringList lines;
    bool elided = false;
};

// The lines of `source` at `width`, at most `maxLines`, and whether text was left over.
WrappedText wrapLines(const QString& source, const QFont& font, int width, int maxLines,
                      Qt::TextElideMode mode) {
    const QFontMetricsF metrics(font);
    const QString text = withLineSeparators(source);
    if (text.isEmpty() || width <= 0) {
        return {{QString()}, !text.isEmpty()};
    }
    if (maxLines == 1) {
        const QString shown = lastLine(text, 0, metrics, width, mode);
        return {{shown}, shown != text};
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    WrappedText result;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (result.lines.size() == maxLines - 1) {
            const QString shown = lastLine(text, line.textStart(), metrics, width, Qt::ElideRight);
            result.elided = shown != QStringView(text).mid(line.textStart());
            result.lines << shown;
            break;
        }
        QString shown = text.mid(line.textStart(), line.textLength());
        // The blank or break a line ends on is not drawn.
        while (!shown.isEmpty() && (shown.back().isSpace() || shown.back() == kLineSeparator)) {
            shown.chop(1);
        }
        result.lines << shown;
    }
    layout.endLayout();
    return result;
}

// The same, telling the elision observer when text is left over.
WrappedText wrap(const QString& source, const QFont& font, int width, int maxLines, Qt::TextElideMode mode,
                 TextCut cut) {
    WrappedText wrapped = wrapLines(source, font, width, maxLines, mode);
    if (wrapped.elided) {
        reportElision(source, wrapped.lines.join(u'\n'), cut);
    }
    return wrapped;
}

bool holdsLineBreak(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), isLineBreak);
}

// Within this distance of the width, rounding may tip a line either way: such a text is laid out.
constexpr qreal kUncertainWidth = 1.0;

// How far kerning and ligatures may move a Latin text's width from the sum of its characters'
// advances: well beyond what they do, so that an estimate past it never disagrees with the shaping.
constexpr qreal kEstimateMargin = 0.1;

// The sum of the characters' own advances (each measured once per font), for texts of Latin
// characters and punctuation only (precomposed accents included), whose shaped width stays close to
// it; none for others (controls, tabs, soft hyphens, combining marks, other scripts). Main thread only.
std::optional<qreal> advanceSum(const QString& text, const QFont& font) {
    static QHash<QString, QHash<char16_t, qreal>> perFont;
    // Lists ask for one font many times in a row.
    static QFont lastFont;
    static QHash<char16_t, qreal>* lastAdvances = nullptr;
    if (lastAdvances == nullptr || !(font == lastFont)) {
        lastFont = font;
        lastAdvances = &perFont[font.key()];
    }
    QHash<char16_t, qreal>& advances = *lastAdvances;
    std::optional<QFontMetricsF> metrics;
    // A line's trailing blanks never push it onto the next one.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace()) {
        --end;
    }
    qreal sum = 0;
    for (const QChar c : QStringView(text).left(end)) {
        const char16_t code = c.unicode();
        // Latin letters and their punctuation (dashes, quotes, "…", the narrow no-break space).
        const bool latin = (code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code < 0x0250 && code != 0xAD);
        const bool punctuation = (code >= 0x2010 && code <= 0x2027) || (code >= 0x202F && code <= 0x205E);
        if (!latin && !punctuation) {
            return std::nullopt;
        }
        auto found = advances.constFind(code);
        if (found == advances.cend()) {
            if (!metrics) {
                metrics.emplace(font);
            }
            found = advances.insert(code, metrics->horizontalAdvance(c));
        }
        sum += *found;
    }
    return sum;
}

int lineHeight(const QFontMetricsF& metrics) {
    return int(std::ceil(metrics.height()));
}

} // namespace

ElidedLabel::ElidedLabel(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_maxLines(std::max(1, maxLines)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(m_text);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

void ElidedLabel::setText(const QString& text) {
    if (text != m_text) {
        m_text = text;
        setAccessibleName(m_text);
        textChanged();
    }
}

void ElidedLabel::setMaxLines(int lines) {
    lines = std::max(1, lines);
    if (lines != m_maxLines) {
        m_maxLines = lines;
        textChanged();
    }
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode) {
    if (mode != m_elideMode) {
        m_elideMode = mode;
        update();
    }
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void ElidedLabel::setColorRole(ColorRole role) {
    if (role != m_colorRole) {
        m_colorRole = role;
        update();
    }
}

void ElidedLabel::setCut(TextCut cut) {
    if (cut != m_cut) {
        m_cut = cut;
        refreshToolTip();
    }
}

void ElidedLabel::textChanged() {
    m_singleLineWidth.reset();
    updateGeometry();
    update();
    refreshToolTip();
}

void ElidedLabel::refreshToolTip() {
    if (m_cut == TextCut::prose) {
        PlainText::setToolTip(
            this, wrapLines(m_text, font(), width(), m_maxLines, m_elideMode).elided ? m_text : QString());
    }
}

QStringList ElidedLabel::wrappedLines(const QString& text, const QFont& font, int width, int maxLines,
                                      Qt::TextElideMode mode, TextCut cut) {
    return wrap(text, font, width, std::max(1, maxLines), mode, cut).lines;
}

QStringList ElidedLabel::lines(int width) const {
    return wrappedLines(m_text, font(), width, m_maxLines, m_elideMode, m_cut);
}

bool ElidedLabel::isElided() const {
    return wrapLines(m_text, font(), width(), m_maxLines, m_elideMode).elided;
}

int ElidedLabel::lineCount(int width) const {
    return lineCountFor(m_text, font(), width, m_maxLines, m_elideMode, &m_singleLineWidth);
}

int ElidedLabel::lineCountFor(const QString& text, const QFont& font, int width, int maxLines,
                              Qt::TextElideMode mode, std::optional<qreal>* singleLineWidth, bool estimate) {
    if (maxLines == 1 || text.isEmpty() || width <= 0) {
        return 1;
    }
    std::optional<qreal> measured;
    std::optional<qreal>& oneLineWidth = singleLineWidth != nullptr ? *singleLineWidth : measured;
    if (!oneLineWidth && estimate && maxLines == 2) {
        // Far enough from the width, the characters' own advances settle it without shaping.
        if (const std::optional<qreal> sum = advanceSum(text, font)) {
            if (*sum * (1 + kEstimateMargin) <= width - kUncertainWidth) {
                return 1;
            }
            if (*sum * (1 - kEstimateMargin) > width + kUncertainWidth) {
                return 2;
            }
        }
    }
    if (!oneLineWidth) {
        // A line's trailing blanks never push it onto the next one.
        qsizetype end = text.size();
        while (end > 0 && text[end - 1].isSpace()) {
            --end;
        }
        oneLineWidth = holdsLineBreak(text)
                           ? -1.0
                           : QFontMetricsF(font).horizontalAdvance(QStringView(text).left(end).toString());
    }
    const qreal oneLine = *oneLineWidth;
    if (oneLine >= 0 && oneLine <= width - kUncertainWidth) {
        return 1;
    }
    // Too wide for one line, so it wraps: with two lines at most, it takes both.
    if (oneLine >= 0 && maxLines == 2 && oneLine > width + kUncertainWidth) {
        return 2;
    }
    return int(wrapLines(text, font, width, maxLines, mode).lines.size());
}

int ElidedLabel::heightFor(const QString& text, const QFont& font, int width, int maxLines,
                           std::optional<qreal>* singleLineWidth) {
    return lineCountFor(text, font, width, maxLines, Qt::ElideRight, singleLineWidth, true) *
           lineHeight(QFontMetricsF(font));
}

int ElidedLabel::heightForWidth(int width) const {
    return lineCount(width) * lineHeight(QFontMetricsF(font()));
}

QSize ElidedLabel::sizeHint() const {
    // The widest of the text's own lines, unwrapped.
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const QString& line : withLineSeparators(m_text).split(kLineSeparator)) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const int width = int(std::ceil(widest));
    return QSize(width, heightForWidth(std::max(width, 1)));
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(QStringLiteral("…")))), lineHeight(metrics));
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(DesignTokens::shared().color(m_colorRole));
    const int height = lineHeight(QFontMetricsF(font()));
    int y = 0;
    for (const QString& line : lines(width())) {
        painter.drawText(QRect(0, y, width(), height),
                         int(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine, line);
        y += height;
    }
}

void ElidedLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        textChanged();
    }
    QWidget::changeEvent(event);
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refreshToolTip();
}

} // namespace parlane
