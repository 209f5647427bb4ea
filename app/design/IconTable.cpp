/*
 * Turns a symbol name into a tinted picture on a painter. `paint` works out the size and pixel
 * ratio and asks `pixmap`, which looks in Qt's pixmap cache and, on a miss, draws the SVG held by
 * `renderer`; that one finds its file through `filePath`, the name table and `locate`. Parsed SVGs
 * are kept until the process ends, while the pixmap cache may drop entries at any time. A symbol
 * that cannot be resolved gives an empty path, a null renderer, a null pixmap and finally nothing
 * drawn, with no error raised.
 */
#include "design/IconTable.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStandardPaths>
#include <QSvgRenderer>

#include <cmath>

namespace parlane {

namespace {

// Symbol name → "context/icon" of Adwaita's scalable symbolic icons, or ":name" for our own SVG
// (resource ":/parlane/design/icons/<name>.svg"). Add names here as screens need them.
const QHash<QString, QString>& table() {
    // Built on the first call and then reused, so iterators taken from separate calls belong to
    // the same hash. The list is inserted in order, so a name given twice keeps its later entry.
    // Several names may share one icon: "key" and "key.horizontal" both give
    // "status/dialog-password", though each gets its own renderer and pixmaps, as those are keyed
    // by symbol name.
    static const QHash<QString, QString> entries = {
        {QStringLiteral("archivebox"), QStringLiteral(":archivebox")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("actions/view-refresh")},
        {QStringLiteral("arrow.left.and.right.text.vertical"),
         QStringLiteral(":arrow.left.and.right.text.vertical")},
        {QStringLiteral("arrow.triangle.branch"), QStringLiteral(":arrow.triangle.branch")},
        {QStringLiteral("arrow.down"), QStringLiteral("actions/go-down")},
        {QStringLiteral("arrow.up"), QStringLiteral("actions/go-up")},
        {QStringLiteral("brain"), QStringLiteral(":brain")},
        {QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("actions/chat-message-new")},
        {QStringLiteral("checkmark"), QStringLiteral("actions/object-select")},
        {QStringLiteral("checkmark.circle"), QStringLiteral(":checkmark.circle")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral(":checkmark.circle.fill")},
        {QStringLiteral("hourglass"), QStringLiteral(":hourglass")},
        {QStringLiteral("sparkles"), QStringLiteral(":sparkles")},
        {QStringLiteral("square.and.arrow.down"), QStringLiteral("actions/document-save")},
        {QStringLiteral("arrow.uturn.backward"), QStringLiteral("actions/edit-undo")},
        {QStringLiteral("wand.and.stars"), QStringLiteral(":wand.and.stars")},
        {QStringLiteral("checkmark.square.fill"), QStringLiteral("ui/checkbox-checked")},
        {QStringLiteral("chevron.down"), QStringLiteral(":chevron.down")},
        {QStringLiteral("chevron.left"), QStringLiteral(":chevron.left")},
        {QStringLiteral("chevron.right"), QStringLiteral(":chevron.right")},
        {QStringLiteral("chevron.up"), QStringLiteral(":chevron.up")},
        {QStringLiteral("chevron.up.chevron.down"), QStringLiteral(":chevron.up.chevron.down")},
        {QStringLiteral("circle"), QStringLiteral(":circle")},
        {QStringLiteral("circle.slash"), QStringLiteral(":circle.slash")},
        {QStringLiteral("clock"), QStringLiteral("actions/document-open-recent")},
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral(":clock.arrow.circlepath")},
        {QStringLiteral("command"), QStringLiteral("devices/input-keyboard")},
        {QStringLiteral("curlybraces"), QStringLiteral(":curlybraces")},
        {QStringLiteral("dollarsign.circle"), QStringLiteral(":dollarsign.circle")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("actions/edit-copy")},
        {QStringLiteral("dot.radiowaves.left.and.right"), QStringLiteral(":dot.radiowaves.left.and.right")},
        {QStringLiteral("ellipsis"), QStringLiteral("actions/view-more")},
        {QStringLiteral("ellipsis.circle"), QStringLiteral(":ellipsis.circle")},
        {QStringLiteral("exclamationmark.bubble"), QStringLiteral(":exclamationmark.bubble")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral(":exclamationmark.triangle")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("status/dialog-warning")},
        {QStringLiteral("externaldrive"), QStringLiteral("devices/drive-harddisk")},
        {QStringLiteral("eye"), QStringLiteral("actions/view-reveal")},
        {QStringLiteral("folder"), QStringLiteral("places/folder")},
        {QStringLiteral("folder.badge.plus"), QStringLiteral(":folder.badge.plus")},
        {QStringLiteral("gauge.with.dots.needle.33percent"),
         QStringLiteral(":gauge.with.dots.needle.33percent")},
        {QStringLiteral("function"), QStringLiteral(":function")},
        {QStringLiteral("gearshape"), QStringLiteral("emblems/emblem-system")},
        {QStringLiteral("globe"), QStringLiteral("legacy/web-browser")},
        {QStringLiteral("info.circle"), QStringLiteral(":info.circle")},
        {QStringLiteral("key"), QStringLiteral("status/dialog-password")},
        {QStringLiteral("key.horizontal"), QStringLiteral("status/dialog-password")},
        {QStringLiteral("lightbulb"), QStringLiteral(":lightbulb")},
        {QStringLiteral("link"), QStringLiteral(":link")},
        {QStringLiteral("list.bullet.clipboard"), QStringLiteral("actions/view-list-bullet")},
        {QStringLiteral("lock"), QStringLiteral("status/changes-prevent")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("actions/system-search")},
        {QStringLiteral("mic"), QStringLiteral("devices/audio-input-microphone")},
        {QStringLiteral("mic.fill"), QStringLiteral("devices/audio-input-microphone")},
        {QStringLiteral("minus"), QStringLiteral(":minus")},
        {QStringLiteral("minus.circle"), QStringLiteral(":minus.circle")},
        {QStringLiteral("paperclip"), QStringLiteral("status/mail-attachment")},
        {QStringLiteral("pencil"), QStringLiteral("actions/document-edit")},
        {QStringLiteral("photo"), QStringLiteral("mimetypes/image-x-generic")},
        {QStringLiteral("photo.badge.exclamationmark"), QStringLiteral("status/image-missing")},
        {QStringLiteral("play.fill"), QStringLiteral("actions/media-playback-start")},
        {QStringLiteral("pause.fill"), QStringLiteral("actions/media-playback-pause")},
        {QStringLiteral("backward.end.fill"), QStringLiteral("actions/media-skip-backward")},
        {QStringLiteral("forward.end.fill"), QStringLiteral("actions/media-skip-forward")},
        {QStringLiteral("person"), QStringLiteral("status/avatar-default")},
        {QStringLiteral("sparkle"), QStringLiteral(":sparkle")},
        {QStringLiteral("arrow.left.arrow.right"), QStringLiteral(":arrow.left.arrow.right")},
        {QStringLiteral("circle.dotted"), QStringLiteral(":circle.dotted")},
        {QStringLiteral("arrow.right"), QStringLiteral("actions/go-next")},
        {QStringLiteral("plus"), QStringLiteral("actions/list-add")},
        {QStringLiteral("trophy.fill"), QStringLiteral(":trophy.fill")},
        {QStringLiteral("scalemass"), QStringLiteral(":scalemass")},
        {QStringLiteral("plus.circle"), QStringLiteral(":plus.circle")},
        {QStringLiteral("plus.bubble"), QStringLiteral(":plus.bubble")},
        {QStringLiteral("rectangle.split.3x1"), QStringLiteral("actions/view-continuous")},
        {QStringLiteral("sidebar.left"), QStringLiteral("actions/sidebar-show")},
        {QStringLiteral("sidebar.trailing"), QStringLiteral("actions/sidebar-show-right")},
        {QStringLiteral("sparkles"), QStringLiteral("status/starred")},
        {QStringLiteral("speaker.wave.2"), QStringLiteral("status/audio-volume-high")},
        {QStringLiteral("square"), QStringLiteral("ui/checkbox")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("actions/send-to")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("actions/view-grid")},
        {QStringLiteral("star"), QStringLiteral("status/non-starred")},
        {QStringLiteral("star.fill"), QStringLiteral("status/starred")},
        {QStringLiteral("star.slash"), QStringLiteral(":star.slash")},
        {QStringLiteral("stop.fill"), QStringLiteral("actions/media-playback-stop")},
        {QStringLiteral("text.word.spacing"), QStringLiteral("actions/format-justify-left")},
        {QStringLiteral("trash"), QStringLiteral("places/user-trash")},
        {QStringLiteral("wrench.and.screwdriver"), QStringLiteral(":wrench.and.screwdriver")},
        {QStringLiteral("xmark"), QStringLiteral("ui/window-close")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral(":xmark.circle.fill")},
        {QStringLiteral("xmark.octagon"), QStringLiteral(":xmark.octagon")},
        {QStringLiteral("bolt.horizontal"), QStringLiteral(":bolt.horizontal")},
        {QStringLiteral("bubble.left"), QStringLiteral(":bubble.left")},
        {QStringLiteral("bubble.left.and.text.bubble.right"),
         QStringLiteral(":bubble.left.and.text.bubble.right")},
        {QStringLiteral("lock.open"), QStringLiteral(":lock.open")},
        {QStringLiteral("lock.shield"), QStringLiteral("status/security-high")},
        {QStringLiteral("person.badge.key.fill"), QStringLiteral(":person.badge.key.fill")},
        {QStringLiteral("power"), QStringLiteral("actions/system-shutdown")},
        {QStringLiteral("square.and.pencil"), QStringLiteral(":square.and.pencil")},
        {QStringLiteral("wifi.slash"), QStringLiteral("status/network-wireless-offline")},
        {QStringLiteral("stop.circle"), QStringLiteral(":stop.circle")},
        {QStringLiteral("exclamationmark.circle"), QStringLiteral(":exclamationmark.circle")},
        {QStringLiteral("arrow.turn.down.right"), QStringLiteral(":arrow.turn.down.right")},
        {QStringLiteral("camera.aperture"), QStringLiteral(":camera.aperture")},
        {QStringLiteral("doc"), QStringLiteral(":doc")},
        {QStringLiteral("doc.richtext"), QStringLiteral(":doc.richtext")},
        {QStringLiteral("doc.text"), QStringLiteral(":doc.text")},
        {QStringLiteral("doc.plaintext"), QStringLiteral(":doc.plaintext")},
        {QStringLiteral("tablecells"), QStringLiteral(":tablecells")},
        {QStringLiteral("waveform"), QStringLiteral(":waveform")},
        {QStringLiteral("safari"), QStringLiteral(":safari")},
        {QStringLiteral("square.on.circle"), QStringLiteral(":square.on.circle")},
        {QStringLiteral("atom"), QStringLiteral(":atom")},
        {QStringLiteral("point.3.connected.trianglepath.dotted"),
         QStringLiteral(":point.3.connected.trianglepath.dotted")},
        {QStringLiteral("terminal"), QStringLiteral("legacy/utilities-terminal")},
        // The library screens and the conversation rows' badges.
        {QStringLiteral("text.quote"), QStringLiteral("actions/insert-text")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral(":slider.horizontal.3")},
        {QStringLiteral("brain.head.profile"), QStringLiteral(":brain")},
        {QStringLiteral("cpu"), QStringLiteral(":cpu")},
        {QStringLiteral("chart.bar.xaxis"), QStringLiteral(":chart.bar.xaxis")},
        {QStringLiteral("rectangle.split.2x1"), QStringLiteral("actions/view-dual")},
        {QStringLiteral("doc.text.magnifyingglass"), QStringLiteral("actions/edit-find")},
        {QStringLiteral("photo.on.rectangle.angled"), QStringLiteral("mimetypes/image-x-generic")},
        {QStringLiteral("point.3.filled.connected.trianglepath.dotted"),
         QStringLiteral(":point.3.filled.connected.trianglepath.dotted")},
        {QStringLiteral("pencil.line"), QStringLiteral("actions/document-edit")},
        {QStringLiteral("pin.fill"), QStringLiteral("actions/view-pin")},
        {QStringLiteral("minus.magnifyingglass"), QStringLiteral(":minus.magnifyingglass")},
        {QStringLiteral("plus.magnifyingglass"), QStringLiteral(":plus.magnifyingglass")},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"),
         QStringLiteral(":arrow.up.left.and.arrow.down.right")},
        {QStringLiteral("line.3.horizontal.decrease"), QStringLiteral(":line.3.horizontal.decrease")},
        {QStringLiteral("line.3.horizontal.decrease.circle.fill"),
         QStringLiteral(":line.3.horizontal.decrease.circle.fill")},
        {QStringLiteral("arrow.up.forward.app"), QStringLiteral(":arrow.up.forward.app")},
        {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral(":arrow.triangle.2.circlepath")},
        {QStringLiteral("arrow.up.arrow.down"), QStringLiteral(":arrow.up.arrow.down")},
        {QStringLiteral("bolt"), QStringLiteral(":bolt")},
        {QStringLiteral("books.vertical"), QStringLiteral(":books.vertical")},
        {QStringLiteral("checkmark.rectangle.stack.fill"), QStringLiteral(":checkmark.rectangle.stack.fill")},
        {QStringLiteral("checkmark.seal"), QStringLiteral(":checkmark.seal")},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"),
         QStringLiteral(":chevron.left.forwardslash.chevron.right")},
        {QStringLiteral("desktopcomputer"), QStringLiteral("devices/computer")},
        {QStringLiteral("dock.rectangle"), QStringLiteral(":dock.rectangle")},
        {QStringLiteral("eye.slash"), QStringLiteral("actions/view-conceal")},
        {QStringLiteral("gift"), QStringLiteral(":gift")},
        {QStringLiteral("largecircle.fill.circle"), QStringLiteral("ui/radio-checked")},
        {QStringLiteral("nosign"), QStringLiteral("actions/action-unavailable")},
        {QStringLiteral("pencil.and.outline"), QStringLiteral("actions/document-edit")},
        {QStringLiteral("questionmark.circle"), QStringLiteral(":questionmark.circle")},
        {QStringLiteral("rectangle.stack.badge.plus"), QStringLiteral(":rectangle.stack.badge.plus")},
        {QStringLiteral("tag"), QStringLiteral(":tag")},
        {QStringLiteral("text.justify.leading"), QStringLiteral("actions/format-justify-left")},
        {QStringLiteral("xmark.circle"), QStringLiteral(":xmark.circle")},
        // The memories' origin "manuel".
        {QStringLiteral("hand.raised"), QStringLiteral("status/user-available")},
        // The settings' providers and security tabs.
        {QStringLiteral("icloud"), QStringLiteral(":icloud")},
        {QStringLiteral("iphone"), QStringLiteral(":iphone")},
        {QStringLiteral("laptopcomputer"), QStringLiteral(":laptopcomputer")},
        {QStringLiteral("xmark.octagon.fill"), QStringLiteral(":xmark.octagon.fill")},
        {QStringLiteral("trophy"), QStringLiteral(":trophy")},
    };
    return entries;
}

QString locate(const QString& entry) {
    // The colon is a marker of this table and is cut off by `mid(1)`: ":brain" becomes
    // ":/parlane/design/icons/brain.svg".
    if (entry.startsWith(u':')) {
        return QStringLiteral(":/parlane/design/icons/") + entry.mid(1) + QStringLiteral(".svg");
    }
    // The "-symbolic" suffix is added here, so entries leave it out: "actions/go-down" becomes
    // "icons/Adwaita/scalable/actions/go-down-symbolic.svg".
    const QString relative =
        QStringLiteral("icons/Adwaita/scalable/") + entry + QStringLiteral("-symbolic.svg");
    // Searches the shared data directories in order, the user's own first, and returns the first
    // match, or an empty string when none has the file. The icon theme chosen on the desktop plays
    // no part, as the path names Adwaita itself.
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
}

// The renderers, loaded once per symbol; a failed load is remembered as null.
QSvgRenderer* renderer(const QString& symbolName) {
    // The hash owns the renderers, which have no parent; callers borrow the pointer and must not
    // delete it.
    static auto* renderers = new QHash<QString, QSvgRenderer*>; // kept for the process's life
    auto found = renderers->constFind(symbolName);
    // Tests the iterator, not the value: a null value is a remembered failure and must be returned
    // as such, or a missing symbol would search the disk again at each paint.
    if (found != renderers->constEnd()) {
        return found.value();
    }
    // An unknown name and a missing theme file both give an empty path, so both end up stored as
    // null. A theme installed while the program runs is therefore not seen for names already
    // tried.
    const QString path = IconTable::filePath(symbolName);
    QSvgRenderer* loaded = nullptr;
    if (!path.isEmpty()) {
        loaded = new QSvgRenderer(path);
        // A file that exists but does not load as SVG counts as a failure like a missing one, so a
        // non-null result can be rendered without another check.
        if (!loaded->isValid()) {
            delete loaded;
            loaded = nullptr;
        }
    }
    renderers->insert(symbolName, loaded);
    return loaded;
}

} // namespace

// Looks at the table only, not at the disk: a name can be contained and still draw nothing when
// the Adwaita file is not installed. Test `filePath` for emptiness to learn whether there is a
// file.
bool IconTable::contains(const QString& symbolName) {
    return table().contains(symbolName);
}

QStringList IconTable::symbolNames() {
    QStringList names = table().keys();
    // A QHash gives its keys in no fixed order, which can change from run to run; sorting makes
    // the result repeatable.
    names.sort();
    return names;
}

QString IconTable::filePath(const QString& symbolName) {
    const auto found = table().constFind(symbolName);
    if (found == table().constEnd()) {
        return {};
    }
    const QString path = locate(found.value());
    // `exists` covers both kinds of path, since QFile also reads ":/" resource paths, and it is
    // false for the empty string `locate` returns on a failed search.
    return QFile::exists(path) ? path : QString();
}

// Three steps: a cache lookup, the parsed SVG on a miss, then a draw in device pixels recoloured
// with `color`. Null results are not cached as pixmaps, but `renderer` remembers the failure, so a
// repeat stays cheap.
QPixmap IconTable::pixmap(const QString& symbolName, int size, const QColor& color, qreal devicePixelRatio) {
    // Whatever changes the pixels must be in the key, or one variant would be handed out for
    // another. The prefix keeps these entries apart from others in the application-wide cache. The
    // colour is written as eight hex digits, alpha first, so opaque red gives "ffff0000". A new
    // appearance needs no clearing, as changed colours make new keys.
    const QString key = QStringLiteral("parlane-symbol:%1:%2:%3:%4")
                            .arg(symbolName)
                            .arg(size)
                            .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        return cached;
    }
    QSvgRenderer* svg = renderer(symbolName);
    // A rectangle less than one pixel wide makes `paint` ask for size 0, which would give a null
    // image that cannot be painted on.
    if (!svg || size <= 0) {
        return {};
    }
    // Rounded up so that a fractional ratio does not lose part of a pixel: at ratio 1.25, size 16
    // gives 20 pixels, while size 15 gives 18.75 and so 19.
    const int pixels = int(std::ceil(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory. It must be cleared to zero alpha, because the
    // recolouring below takes the alpha found in the image as the symbol's shape.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is moved into the pixmap; a painter
        // must not outlive the device it draws on.
        QPainter painter(&image);
        // The SVG is scaled to fill the square, so a drawing whose view box is not square is
        // stretched, as the renderer ignores the aspect ratio by default.
        svg->render(&painter, QRectF(0, 0, pixels, pixels));
        // Symbolic icons are one colour: keep their coverage, take the token's colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn multiplies the colour by the alpha already there: a pixel the symbol half
        // covers gets the colour at half strength, an empty one stays transparent. It has to come
        // after `render`, as on an empty image it would leave nothing.
        painter.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(std::move(image));
    // Without the ratio the pixmap would be drawn at its raw pixel size: 32 pixels at ratio 2 must
    // count as 16 logical ones.
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

// The painter's own opacity still applies to the symbol, which is how `IconButton::paintFace` dims
// a disabled button.
void IconTable::paint(QPainter& painter, const QRectF& rect, const QString& symbolName, const QColor& color) {
    // The shorter side, rounded down, so the symbol is no larger than the rectangle and the cache
    // key holds a whole number: 22 by 18.7 gives 18.
    const int side = int(std::floor(std::min(rect.width(), rect.height())));
    // Taken from the device being painted, so a 16-pixel symbol on a ratio-2 screen is drawn from
    // 32 pixels. A scale set on the painter is not counted. `device()` is null when the painter is
    // not active, hence the fallback.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap symbol = pixmap(symbolName, side, color, ratio);
    if (symbol.isNull()) {
        return;
    }
    const QPointF topLeft(rect.center().x() - side / 2.0, rect.center().y() - side / 2.0);
    // Whole logical coordinates help keep the edges crisp: a 15-pixel symbol centred in a 22-pixel
    // button would start at 3.5 and is moved to 4.
    painter.drawPixmap(QPointF(std::round(topLeft.x()), std::round(topLeft.y())), symbol);
}

} // namespace parlane
