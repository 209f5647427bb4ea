// Getting a file ready to upload: names, types, the size limit and the re-encoding of large photos,
// on generated images.
#include "modules/HeifModule.h"
#include "services/AttachmentService.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstring>

#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

using Rejection = FileValidator::Rejection;
// The binary megabyte. The size limit passed to normalizeUpload and prepareUpload counts in this
// unit: with a limit of 1, 1,048,576 bytes pass and 1,048,577 do not.
constexpr qint64 mb = 1'048'576;

// Encodes in memory through a buffer that writes straight into `bytes`. A quality of -1 leaves the
// choice to Qt's default for the format.
QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A picture's own bytes followed by zeros up to `size`: decoders stop at the picture's end.
QByteArray padded(QByteArray bytes, qint64 size) {
    // `size` must be at least the length of `bytes`, since the difference is the number of zeros
    // added.
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// The format is recognised from the content. Bytes that cannot be read give a null image, and an
// EXIF rotation is not applied, so sizes are those stored in the file.
QImage decoded(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

// ARGB32 keeps the alpha channel, which the transparent picture below depends on.
QImage solid(QSize size, QColor color) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

TEST(UploadPreparationTest, RefusesEmptyUnknownAndOversizedData) {
    const QByteArray text(int(mb), 'a');
    struct Case {
        const char* name;
        QByteArray data;
        QString fileName;
        PreparedUpload expected;
    };
    // `expected` holds either a file or a rejection. In the first case "../vide.txt" must be
    // reported as "vide.txt", without its folder part.
    const Case cases[] = {
        {"empty", {}, u"../vide.txt"_s, Rejection::empty(u"vide.txt"_s)},
        {"unknown", "\x01\x02\x03", u"x.bin"_s, Rejection::unsupported(u"x.bin"_s)},
        {"exactly the limit", text, u"a.txt"_s, UploadFile{u"a.txt"_s, u"text/plain"_s, text}},
        {"one byte more", text + 'a', u"a.txt"_s, Rejection::tooLarge(u"a.txt"_s, 1)},
    };
    for (const Case& c : cases) {
        const PreparedUpload result = AttachmentService::normalizeUpload(c.data, c.fileName, 1, true);
        // Stops here on a mismatch, because value() and error() below are each meaningful on one
        // side only.
        ASSERT_EQ(result.ok(), c.expected.ok()) << c.name;
        if (result.ok()) {
            EXPECT_EQ(result.value(), c.expected.value()) << c.name;
        } else {
            EXPECT_EQ(result.error(), c.expected.error()) << c.name;
        }
    }
}

TEST(UploadPreparationTest, ReencodesOnlyLargePhotosAndOnlyWhenSmaller) {
    // Only 64 by 48 pixels: the padding makes the file large, not the picture, so encoding it
    // again gives a far smaller result.
    const QByteArray jpeg = encoded(solid({64, 48}, Qt::blue), "JPEG");
    // 1,200,000 bytes is not "large"; one more is.
    const PreparedUpload atThreshold =
        AttachmentService::normalizeUpload(padded(jpeg, 1'200'000), u"p.jpeg"_s, 50, true);
    ASSERT_TRUE(atThreshold.ok());
    EXPECT_EQ(atThreshold->data.size(), 1'200'000);
    // The untouched ".jpeg" suffix also shows that no new encoding took place.
    EXPECT_EQ(atThreshold->filename, u"p.jpeg"_s);
    const PreparedUpload over =
        AttachmentService::normalizeUpload(padded(jpeg, 1'200'001), u"p.jpeg"_s, 50, true);
    ASSERT_TRUE(over.ok());
    // The zeros are not part of the picture, so they vanish: from 1,200,001 bytes to under
    // 100,000.
    EXPECT_LT(over->data.size(), 100'000);
    EXPECT_EQ(over->filename, u"p.jpg"_s);
    EXPECT_EQ(over->mime, u"image/jpeg"_s);
    // Compression off: the photo goes as it is.
    EXPECT_EQ(
        AttachmentService::normalizeUpload(padded(jpeg, 1'200'001), u"p.jpeg"_s, 50, false)->data.size(),
        1'200'001);

    // GIF is never re-encoded, whatever its size.
    const QByteArray gif = padded("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 2'000'000);
    // At 2,000,000 bytes it is well over the 1,200,000 that triggers the work on photos, so it is
    // the type that spares it.
    const PreparedUpload animation = AttachmentService::normalizeUpload(gif, u"a.gif"_s, 50, true);
    ASSERT_TRUE(animation.ok());
    EXPECT_EQ(animation->data, gif);
    EXPECT_EQ(animation->mime, u"image/gif"_s);

    // Random black and white pixels: tiny as PNG, large as JPEG. The larger version is dropped.
    QImage noise(2048, 1024, QImage::Format_Indexed8);
    // Each pixel is one byte, an index into this table of two colours, so the values written below
    // must be 0 or 1.
    noise.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // A fixed seed gives the same picture, and so the same sizes, on each run.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        uchar* line = noise.scanLine(y);
        for (int x = 0; x < noise.width(); ++x) {
            line[x] = uchar(random.bounded(2));
        }
    }
    // Padded past 1,200,000 bytes so that a new encoding is tried. The pixels carry about one bit
    // each, roughly 262,000 bytes for 2048 × 1024, which leaves room for the padding.
    const QByteArray png = padded(encoded(noise, "PNG"), 1'250'000);
    const PreparedUpload kept = AttachmentService::normalizeUpload(png, u"bruit.png"_s, 50, true);
    ASSERT_TRUE(kept.ok());
    // Data, name and type go back together: a ".jpg" name on PNG bytes would mislabel the file.
    EXPECT_EQ(kept->data, png);
    EXPECT_EQ(kept->filename, u"bruit.png"_s);
    EXPECT_EQ(kept->mime, u"image/png"_s);

    // Over the limit after all: the name given is the one reported, not the ".jpg" one.
    EXPECT_EQ(AttachmentService::normalizeUpload(padded(jpeg, 3 * mb), u"grand.jpeg"_s, 2, false).error(),
              Rejection::tooLarge(u"grand.jpeg"_s, 2));
}

TEST(UploadPreparationTest, AReencodedPhotoIsUprightBoundedAndOnWhite) {
    // Wider than the bound of 2048, so it is scaled: 1000 × 2048 / 3000 = 682.67, cut to 682.
    QImage transparent = solid({3000, 1000}, Qt::transparent);
    for (int x = 0; x < 100; ++x) {
        transparent.setPixelColor(x, 500, Qt::red);
    }
    const std::optional<QByteArray> jpeg =
        AttachmentService::reencodeJPEG(encoded(transparent, "PNG"), 2048, 85);
    ASSERT_TRUE(jpeg.has_value());
    const QImage result = decoded(*jpeg);
    EXPECT_EQ(result.size(), QSize(2048, 682));
    // This point was fully transparent and lies far from the red strip, which ends up near row
    // 341. JPEG has no alpha, so without a white ground the colour would come out dark. The margin
    // down to 245 allows for lossy encoding.
    const QColor middle = result.pixelColor(1024, 100);
    EXPECT_GT(middle.red(), 245);
    EXPECT_GT(middle.green(), 245);
    EXPECT_GT(middle.blue(), 245);
    // Data that is not a picture gives no value at all, rather than an empty array.
    EXPECT_FALSE(AttachmentService::reencodeJPEG("pas une image", 2048, 85).has_value());
}

// `image` encoded as HEIC by libheif; empty when no encoder is installed.
QByteArray heic(const QImage& image) {
    // Stays empty if a step below fails, which the caller takes as "no HEIC to test with".
    QByteArray out;
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* picture = nullptr;
    // The picture is created only once an encoder was found. Whatever was not obtained stays null,
    // and the releases at the end rely on that.
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok &&
        heif_image_create(image.width(), image.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                          &picture)
                .code == heif_error_Ok) {
        heif_image_add_plane(picture, heif_channel_interleaved, image.width(), image.height(), 8);
        int stride = 0;
        // libheif may pad its rows, so `stride` can exceed width × 3, and QImage aligns its own
        // rows too. Copying row by row, 1920 bytes each for a width of 640, keeps the two layouts
        // apart.
        uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < rgb.height(); ++y) {
            std::memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
        }
        if (heif_context_encode_image(context, picture, encoder, nullptr, nullptr).code == heif_error_Ok) {
            heif_writer writer{};
            writer.writer_api_version = 1;
            // libheif takes a plain C function pointer, so the lambda captures nothing and gets
            // the output array through `target`, the last argument of heif_context_write. It may
            // be called with successive pieces, hence the append.
            writer.write = [](heif_context*, const void* data, size_t size, void* target) {
                static_cast<QByteArray*>(target)->append(static_cast<const char*>(data), qsizetype(size));
                return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
            };
            heif_context_write(context, &writer, &out);
        }
    }
    if (picture != nullptr) {
        heif_image_release(picture);
    }
    if (encoder != nullptr) {
        heif_encoder_release(encoder);
    }
    // Reached on success and failure alike, after the picture and the encoder have been released.
    heif_context_free(context);
    return out;
}

TEST(UploadPreparationTest, HEICAlwaysBecomesJPEGOrIsRefused) {
    const QByteArray photo = heic(solid({640, 320}, QColor(200, 40, 40)));
    // Without an HEVC encoder the conversion checks are skipped, while the unreadable file below
    // is still tested.
    if (!photo.isEmpty()) {
        // Converted even with compression off, whatever its size.
        const PreparedUpload converted = AttachmentService::normalizeUpload(photo, u"IMG_0001.heic"_s, 50, false);
        ASSERT_TRUE(converted.ok());
        EXPECT_EQ(converted->filename, u"IMG_0001.jpg"_s);
        EXPECT_EQ(converted->mime, u"image/jpeg"_s);
        const QImage result = decoded(converted->data);
        EXPECT_EQ(result.size(), QSize(640, 320));
        // The source red is 200; the margin absorbs the loss of two lossy encodings.
        EXPECT_GT(result.pixelColor(320, 160).red(), 150);
        // With no suffix to go by, the type has to come from the content, and ".jpg" is added
        // rather than replacing something.
        EXPECT_EQ(AttachmentService::normalizeUpload(photo, u"photo"_s, 50, false)->filename, u"photo.jpg"_s);
    }

    // An "ftyp heic" box that no decoder can read.
    const QByteArray broken = QByteArray("\x00\x00\x00\x18"
                                         "ftypheic\x00\x00\x00\x00"
                                         "mif1heic",
                                         24) +
                              "junk";
    // The box announces 0x18 = 24 bytes, the length also given to QByteArray, which would
    // otherwise stop at the first zero byte. Being recognised as HEIC is not enough: with no
    // picture to convert, the file is refused under its own name.
    EXPECT_EQ(AttachmentService::normalizeUpload(broken, u"IMG_0001.heic"_s, 50, false).error(),
              Rejection::unsupported(u"IMG_0001.heic"_s));
    EXPECT_TRUE(HeifModule::decode(broken).isNull());
}

TEST(UploadPreparationTest, ReadsOnlyRegularFiles) {
    QTemporaryDir folder;
    const QString fifo = folder.filePath(u"tube.txt"_s);
    // Nobody opens the other end, so the check on the kind of file has to come before any attempt
    // to open it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO would block the read for ever.
    EXPECT_EQ(AttachmentService::prepareUpload(fifo, 50, true).error(), Rejection::unreadable(u"tube.txt"_s));
    EXPECT_EQ(AttachmentService::prepareUpload(folder.filePath(u"absent.txt"_s), 50, true).error(),
              Rejection::unreadable(u"absent.txt"_s));
    // Only the kind is compared, because the temporary folder's name changes from run to run.
    EXPECT_EQ(AttachmentService::prepareUpload(folder.path(), 50, true).error().kind,
              Rejection::Kind::Unreadable);

    const QString path = folder.filePath(u"note.md"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# titre");
    // Closing flushes the text to disk; prepareUpload opens the path on its own and could
    // otherwise find an empty file.
    file.close();
    const PreparedUpload note = AttachmentService::prepareUpload(path, 50, true);
    ASSERT_TRUE(note.ok());
    EXPECT_EQ(note->data, "# titre");
}

} // namespace
} // namespace parlane
