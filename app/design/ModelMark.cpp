/*
 * Draws a maker's mark as letters in a rounded square and keeps each rendering as a pixmap. In
 * paint(), contentFor() asks look() which of three looks applies and gathers letters and colours;
 * these, with size and pixel ratio, form a MarkKey, and renderMark() runs when the cache lacks
 * that key. The widget's paintEvent() goes through the same static paint() and adds the breathing
 * opacity, which stays out of the key. The cache is shared by all marks and has no lock, so
 * painting must stay on one thread.
 */
#include "design/ModelMark.h"

#include "design/DesignTokens.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <cmath>

namespace parlane {

namespace {

// The monogram's ring: a hairline in `text`, fainter than the letters.
constexpr float kRingOpacity = 0.45f;

// Punctuation and the blanks of a line (tabs and space separators, not line breaks).
bool isTrimmed(char32_t codePoint) {
    // Unicode classes a tab as a control character, not a space separator, so the switch below
    // would miss it.
    if (codePoint == U'\t') {
        return true;
    }
    switch (QChar::category(codePoint)) {
    case QChar::Separator_Space:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

// The letter path of `text` in `font`, centred on `center` by its ink, not by the font's line metrics.
QPainterPath letterPath(const QString& text, const QFont& font, QPointF center) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF ink = path.boundingRect();
    // addText() put the baseline at the origin; this moves the middle of the ink to `center`. Ink
    // from x = 1 to 9 has its middle at 5, so a centre at 9 shifts it by 4.
    path.translate(center - ink.center());
    return path;
}

// Dark letters on a light maker colour, white ones otherwise.
QColor letterColorOn(const QColor& fill) {
    const qreal luminance = 0.2126 * fill.redF() + 0.7152 * fill.greenF() + 0.0722 * fill.blueF();
    // Full yellow has luminance 0.2126 + 0.7152 = 0.9278 and gets dark letters; full red, at
    // 0.2126, gets white ones.
    return luminance > 0.6 ? QColor(0x16, 0x16, 0x1B) : QColor(Qt::white);
}

// What renderMark() draws, with the colours already resolved. A monogram has a transparent fill
// and its ring colour in `outline`; a coloured monogram leaves `outline` invalid, which
// renderMark() takes as no edge.
struct MarkContent {
    ModelMark::Look look;
    QString letters;
    QColor fill;
    QColor ink;
    QColor outline; // the initials tile only
};

MarkContent contentFor(const std::optional<QString>& logo, const QString& name, bool colored) {
    const LogoRegistry& registry = LogoRegistry::shared();
    const DesignTokens& tokens = DesignTokens::shared();
    const ModelMark::Look look = ModelMark::look(logo, colored, registry);
    if (look == ModelMark::Look::initials) {
        return {look, ModelMark::initials(name), tokens.color(ColorRole::surface2),
                tokens.color(ColorRole::text2), tokens.color(ColorRole::border)};
    }
    // The key is present here, since look() answers `initials` whenever the registry has none for
    // this logo. The code relies on the registry having an entry for a key it returns.
    const LogoRegistry::MakerEntry* maker = registry.entry(*registry.logoKey(logo));
    const QString letters = ModelMark::monogram(*maker);
    if (look == ModelMark::Look::coloredMonogram) {
        return {look, letters, *maker->tint, letterColorOn(*maker->tint), QColor()};
    }
    // Like a template image: one colour, `text`, and nothing filled behind the letters.
    QColor ring = tokens.color(ColorRole::text);
    ring.setAlphaF(kRingOpacity);
    return {look, letters, QColor(Qt::transparent), tokens.color(ColorRole::text), ring};
}

QPixmap renderMark(const MarkContent& content, qreal size, qreal ratio) {
    // A size of 18 at ratio 1.25 is 22.5, so 23 pixels. At least one pixel is kept because a
    // QPainter cannot draw on an empty image.
    const int pixels = std::max(1, int(std::ceil(size * ratio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that all drawing below is in logical units from 0 to
    // `size`, whatever the ratio.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(0, 0, size, size);
    const qreal radius = 0.26 * size;
    // Two letters take a smaller size, so that both fit the square with room around them.
    const qreal letterSize = (content.letters.size() > 1 ? 0.40 : 0.52) * size;
    const QFont font = DesignTokens::uiFont(letterSize, QFont::DemiBold);
    QPainterPath letters = letterPath(content.letters, font, square.center());
    if (content.look == ModelMark::Look::monogram) {
        // A hairline ring around the letters, inside the square's edge.
        QPainterPath ring;
        // A pen 1 wide reaches half a unit to each side of its path; insetting by 0.5 keeps the
        // whole stroke inside the square. The radius shrinks by the same 0.5 so the corners stay
        // parallel to the edge.
        ring.addRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        painter.strokePath(ring, QPen(content.outline, 1));
        painter.fillPath(letters, content.ink);
    } else {
        QPainterPath tile;
        tile.addRoundedRect(square, radius, radius);
        painter.fillPath(tile, content.fill);
        if (content.outline.isValid()) {
            // A 1-pixel outline inside the tile's edge.
            QPainterPath edge;
            edge.addRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
            painter.strokePath(edge, QPen(content.outline, 1));
        }
        painter.fillPath(letters, content.ink);
    }
    // The painter has to let go of the image before the image is moved into the pixmap.
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// Holds everything that decides the pixels, so makers with equal letters and colours share one
// pixmap. A new input to renderMark() must be added here and to qHash(), or marks that differ
// would share a rendering.
struct MarkKey {
    int look;
    QString letters;
    qreal size;
    QRgb fill;
    QRgb ink;
    QRgb outline;
    qreal ratio;
    bool operator==(const MarkKey&) const = default;
};

size_t qHash(const MarkKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.look, key.letters, key.size, key.fill, key.ink, key.outline, key.ratio);
}

// Beyond this many marks the cache starts over: a screen shows a bounded set of makers and sizes.
constexpr qsizetype kMarkCacheCapacity = 512;

} // namespace

ModelMark::ModelMark(const std::optional<QString>& logo, const QString& name, qreal size, bool colored,
                     bool breathing, QWidget* parent)
    : QWidget(parent)
    , m_logo(logo)
    , m_name(name)
    , m_size(size)
    , m_colored(colored)
    , m_breathing(new MarkBreathing(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_breathing->setBreathing(breathing);
    // New token colours lead to a new key at the next paint, so the cache need not be cleared when
    // the tokens change.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QSize ModelMark::sizeHint() const {
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

// Trims both ends by whole code points, stepping two units over a surrogate pair, then takes the
// first visible character in upper case: "(north)" gives "N".
QString ModelMark::initials(const QString& name) {
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last) {
        const bool pair =
            first + 1 < last && name[first].isHighSurrogate() && name[first + 1].isLowSurrogate();
        const char32_t codePoint =
            pair ? QChar::surrogateToUcs4(name[first], name[first + 1]) : char32_t(name[first].unicode());
        if (!isTrimmed(codePoint)) {
            break;
        }
        first += pair ? 2 : 1;
    }
    while (last > first) {
        const bool pair =
            last - 2 >= first && name[last - 1].isLowSurrogate() && name[last - 2].isHighSurrogate();
        const char32_t codePoint = pair ? QChar::surrogateToUcs4(name[last - 2], name[last - 1])
                                        : char32_t(name[last - 1].unicode());
        if (!isTrimmed(codePoint)) {
            break;
        }
        last -= pair ? 2 : 1;
    }
    // The name was empty or held nothing but blanks and punctuation, such as "—".
    if (first == last) {
        return QStringLiteral("?");
    }
    const QString rest = name.mid(first, last - first);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, rest);
    // A grapheme boundary keeps a letter together with its combining accents. Upper-casing may
    // lengthen the result, as "ß" becomes "SS", and renderMark() then uses the smaller letter
    // size.
    const qsizetype end = graphemes.toNextBoundary();
    return rest.left(end > 0 ? end : 1).toUpper();
}

QString ModelMark::monogram(const LogoRegistry::MakerEntry& maker) {
    return maker.monogram ? maker.monogram->trimmed() : initials(maker.name);
}

ModelMark::Look ModelMark::look(const std::optional<QString>& logo, bool colored,
                                const LogoRegistry& registry) {
    const std::optional<QString> key = registry.logoKey(logo);
    if (!key) {
        return Look::initials;
    }
    const LogoRegistry::MakerEntry* maker = registry.entry(*key);
    // The coloured look needs all three: the caller's wish, the maker's `color` and a tint to fill
    // with. If one is absent, the plain monogram is used.
    return colored && maker->color && maker->tint ? Look::coloredMonogram : Look::monogram;
}

void ModelMark::paint(QPainter& painter, const QRectF& frame, qreal size, const std::optional<QString>& logo,
                      const QString& name, bool colored) {
    if (size <= 0) {
        return;
    }
    const MarkContent content = contentFor(logo, name, colored);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Marks repaint with every row of a list: each one is drawn once and kept.
    static auto* cache = new QHash<MarkKey, QPixmap>; // kept for the process's life
    // An invalid QColor reports opaque black from rgba(), so it is keyed as 0; otherwise a mark
    // without an outline could match one with a black outline.
    MarkKey key{int(content.look),
                content.letters,
                size,
                content.fill.rgba(),
                content.ink.isValid() ? content.ink.rgba() : 0u,
                content.outline.isValid() ? content.outline.rgba() : 0u,
                ratio};
    auto found = cache->constFind(key);
    if (found == cache->constEnd()) {
        // With 512 marks held, the next new one empties the whole cache. That invalidates `found`,
        // which insert() then sets afresh.
        if (cache->size() >= kMarkCacheCapacity) {
            cache->clear();
        }
        found = cache->insert(key, renderMark(content, size, ratio));
    }
    const QPixmap& pixmap = found.value();
    // Centred by `size`, so the frame may be larger than the mark. A mark of 15 in a frame 20 wide
    // would start at 2.5 and is rounded to 3, on a whole logical pixel.
    const QPointF topLeft(frame.center().x() - size / 2, frame.center().y() - size / 2);
    painter.drawPixmap(QPointF(std::round(topLeft.x()), std::round(topLeft.y())), pixmap);
}

void ModelMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Set on the painter, so that the finished pixmap fades as one and a pulse needs no cache
    // entry for each step.
    painter.setOpacity(m_breathing->opacity());
    paint(painter, QRectF(rect()), m_size, m_logo, m_name, m_colored);
}

} // namespace parlane
