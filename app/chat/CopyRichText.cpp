/*
 * Puts a text on the clipboard in two forms, plain and HTML. The HTML comes from a clone of the
 * document in which each image's name is replaced by a data URL holding its PNG bytes, so the
 * caller's document stays unchanged. The conversion is all or nothing: one image that cannot be
 * resolved or encoded drops the HTML, and the plain text goes out alone.
 */
#include "chat/CopyRichText.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <memory>
#include <vector>

namespace parlane {

namespace {

// The parent of the working copy. A document whose parent is a document never reads a resource
// from a file, and this one loads nothing itself: the copy sees only the images added to it.
class NoLoadingDocument : public QTextDocument {
protected:
    // An image that was not added to the document resolves to an empty value here, which later
    // makes the conversion give up.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// A resource may be stored as an image, a pixmap or encoded bytes. Another type, or bytes that do
// not decode, leaves the image null and gives none.
std::optional<QImage> imageOf(const QVariant& resource) {
    QImage image;
    if (resource.typeId() == QMetaType::QImage) {
        image = resource.value<QImage>();
    } else if (resource.typeId() == QMetaType::QPixmap) {
        image = resource.value<QPixmap>().toImage();
    } else if (resource.typeId() == QMetaType::QByteArray) {
        image = QImage::fromData(resource.toByteArray());
    }
    if (image.isNull()) {
        return std::nullopt;
    }
    return image;
}

std::optional<QString> pngDataURL(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return std::nullopt;
    }
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// The length matters because neighbouring images with the same format share one fragment, one
// character each.
struct ImageRun {
    int position = 0;
    int length = 0;
    QTextImageFormat format;
};

std::vector<ImageRun> imageRuns(const QTextDocument& document) {
    std::vector<ImageRun> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat()) {
                runs.push_back(
                    {fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
            }
        }
    }
    return runs;
}

} // namespace

std::optional<QString> richTextHTML(const QTextDocument& attributed) {
    NoLoadingDocument owner;
    QTextDocument* copy = attributed.clone(&owner); // resources come along; deleted with `owner`
    // The runs are listed before the first change. Only formats change afterwards, so the
    // positions hold.
    for (ImageRun& run : imageRuns(*copy)) {
        const std::optional<QImage> image =
            imageOf(copy->resource(QTextDocument::ImageResource, QUrl(run.format.name())));
        const std::optional<QString> url = image ? pngDataURL(*image) : std::nullopt;
        // Stopping here avoids HTML with a broken image in it.
        if (!url) {
            return std::nullopt;
        }
        // A formula bitmap holds two pixels per point: the pasted image keeps the size it was shown at.
        const QSizeF points = image->deviceIndependentSize();
        // A size set in the format is kept; a missing one is filled in from the image. A bitmap of
        // 200 × 80 pixels at ratio 2 gives 100 × 40. Without this the paste would go by the PNG's
        // pixels, twice as large.
        if (run.format.width() <= 0) {
            run.format.setWidth(points.width());
        }
        if (run.format.height() <= 0) {
            run.format.setHeight(points.height());
        }
        run.format.setName(*url);
        QTextCursor cursor(copy);
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.format);
    }
    return copy->toHtml();
}

// The plain text is set whether or not the HTML could be made, so a paste has something to use.
void copyRichText(const QString& plain, const QTextDocument& attributed, QClipboard* clipboard) {
    if (clipboard == nullptr) {
        clipboard = QGuiApplication::clipboard();
    }
    clipboard->clear();
    auto* data = new QMimeData;
    data->setText(plain);
    if (const std::optional<QString> html = richTextHTML(attributed)) {
        data->setHtml(*html);
    }
    clipboard->setMimeData(data);
}

} // namespace parlane
