/*
 * Turns a file's bytes and name into a MIME type or a refusal. validate() checks emptiness, then
 * size, then asks sniff(), which tries binary signatures in order and ends with the text formats.
 * ISO media and ZIP containers need a second look, by brand and by member names. Text is accepted
 * on a known extension plus a look at the first 64 KiB. The only lasting data are constant tables
 * built on first use.
 */
#include "api/FileValidator.h"

#include <QStringList>

#include <limits>

namespace parlane::FileValidator {

namespace {

constexpr qint64 bytesPerMegabyte = 1'048'576;

// The length test must come first, because slicing past the end of a view is not allowed; data too
// short simply does not match.
bool hasAt(QByteArrayView data, qsizetype offset, QByteArrayView text) {
    return data.size() >= offset + text.size() && data.sliced(offset, text.size()) == text;
}

QString extensionOf(const QString& fileName) {
    const QString last = fileName.section(u'/', -1);
    const qsizetype dot = last.lastIndexOf(u'.');
    // A dot in first place does not start an extension: ".txt" gives "", while "dir/Notes.TXT"
    // gives "txt".
    return dot > 0 ? last.mid(dot + 1).toLower() : QString();
}

// ASCII view of `bytes`, every other byte standing as a replacement character.
QString asciiText(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        // One character per byte, so a marker is found only where its bytes stand side by side;
        // bytes above ASCII can never be part of one.
        text += static_cast<unsigned char>(byte) < 0x80 ? QChar(byte) : QChar(QChar::ReplacementCharacter);
    }
    return text;
}

// Called once "ftyp" was found at offset 4, so at least 8 bytes exist and the slice at 8 is valid.
// A file cut inside the brand gives a shorter or empty string, which starts with none of the
// prefixes.
std::optional<QString> sniffIsoMedia(QByteArrayView data, const QString& extension) {
    const QString brand =
        QString::fromUtf8(data.sliced(8, std::min<qsizetype>(4, std::max<qsizetype>(0, data.size() - 8))));
    static const QStringList audioBrands = {"M4A ", "mp42", "isom", "M4B ", "iso2", "mp41", "dash"};
    static const QStringList audioExtensions = {"m4a", "mp4", "aac", "m4b"};
    static const QStringList imageBrands = {"heic", "heix", "heif", "mif1", "msf1", "hevc"};
    auto startsWithAny = [&](const QStringList& prefixes) {
        return std::any_of(prefixes.begin(), prefixes.end(),
                           [&](const QString& prefix) { return brand.startsWith(prefix); });
    };
    // Brands such as "isom" and "mp42" also head video files, so the extension has to agree:
    // "isom" with "m4a" is audio/mp4, with "mov" it is refused.
    if (startsWithAny(audioBrands) && audioExtensions.contains(extension)) {
        return QStringLiteral("audio/mp4");
    }
    if (startsWithAny(imageBrands)) {
        return QStringLiteral("image/heic");
    }
    return std::nullopt;
}

// Nothing is unpacked: ZIP keeps member names uncompressed, in the local headers and again in the
// directory at the end. Searching the first 8 KiB and the last 64 KiB therefore finds them without
// reading the whole archive; on small files the two windows overlap.
std::optional<QString> sniffZip(QByteArrayView data) {
    const QString head = asciiText(data.first(std::min<qsizetype>(8192, data.size())));
    const QString tail = asciiText(data.last(std::min<qsizetype>(65536, data.size())));
    auto has = [&](const char* marker) {
        const QString text = QString::fromLatin1(marker);
        return head.contains(text) || tail.contains(text);
    };
    if (has("word/document.xml") || (has("[Content_Types].xml") && has("word/"))) {
        return QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    }
    if (has("xl/workbook.xml") || (has("[Content_Types].xml") && has("xl/"))) {
        return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    }
    return std::nullopt;
}

std::optional<QString> sniffText(QByteArrayView data, const QString& extension) {
    // Both calls return the same static map, which is what makes comparing these two iterators
    // valid.
    const auto type = extensionTypes().constFind(extension);
    if (type == extensionTypes().cend()) {
        return std::nullopt;
    }
    const QByteArrayView head = data.first(std::min<qsizetype>(65536, data.size()));
    // A zero byte is valid UTF-8, so the test below would let it through; it is refused here as a
    // sign of binary data.
    if (head.contains('\0')) {
        return std::nullopt;
    }
    // A UTF-8 sequence cut by the 64 KiB window must not spoil the test.
    const qsizetype cuts = head.size() == data.size() ? 0 : 3;
    // A sequence has at most 4 bytes, so the window can leave at most 3 of a cut one. If it ends
    // on E2 82, the start of "€", the pass with cut = 2 succeeds. A file that fits the window
    // whole gets no such tolerance.
    for (qsizetype cut = 0; cut <= cuts && cut < head.size(); ++cut) {
        if (isValidUTF8(head.chopped(cut))) {
            return *type;
        }
    }
    return std::nullopt;
}

} // namespace

QString Rejection::description() const {
    switch (kind) {
    case Kind::Empty:
        return fileName + QStringLiteral(" est vide.");
    case Kind::TooLarge:
        return fileName + QStringLiteral(" dépasse ") + QString::number(limit) + QStringLiteral(" Mo.");
    case Kind::Unsupported:
        return fileName + QStringLiteral(" : format non pris en charge. Formats acceptés : ") +
               acceptedFormats();
    case Kind::Unreadable:
        return fileName + QStringLiteral(" : lecture impossible.");
    case Kind::TooMany:
        return QString::number(limit) + QStringLiteral(" fichiers au maximum par envoi.");
    }
    return {};
}

QString acceptedFormats() {
    return QStringLiteral(
        "images (PNG, JPEG, WebP, GIF, HEIC converti), PDF, DOCX, XLSX, CSV, TXT, Markdown, JSON, "
        "audio (MP3, M4A, WAV, OGG, WebM).");
}

// Built once, on the first call, and never changed, so the reference stays valid. Keys must be
// lower case, as extensionOf() returns them.
const QMap<QString, QString>& extensionTypes() {
    static const QMap<QString, QString> table = [] {
        QMap<QString, QString> types;
        for (const char* extension : {"txt", "log", "yaml", "yml", "ts", "tsx", "js", "jsx", "py", "sql",
                                      "tex", "r", "html", "htm", "xml", "css", "swift"}) {
            types.insert(QString::fromLatin1(extension), QStringLiteral("text/plain"));
        }
        types.insert(QStringLiteral("md"), QStringLiteral("text/markdown"));
        types.insert(QStringLiteral("markdown"), QStringLiteral("text/markdown"));
        types.insert(QStringLiteral("csv"), QStringLiteral("text/csv"));
        types.insert(QStringLiteral("json"), QStringLiteral("application/json"));
        return types;
    }();
    return table;
}

std::optional<QString> sniff(QByteArrayView data, const QString& fileName) {
    const QString extension = extensionOf(fileName);
    // Unsigned, since a plain char may be signed and 0x89 would then compare as negative. It
    // checks no bounds: each use below tests the size first.
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(data[i]); };
    if (hasAt(data, 0, "%PDF-"))
        return QStringLiteral("application/pdf");
    if (data.size() >= 9 && byte(0) == 0x89 && hasAt(data, 1, "PNG"))
        return QStringLiteral("image/png");
    if (data.size() >= 4 && byte(0) == 0xFF && byte(1) == 0xD8 && byte(2) == 0xFF)
        return QStringLiteral("image/jpeg");
    if (hasAt(data, 0, "GIF87a") || hasAt(data, 0, "GIF89a"))
        return QStringLiteral("image/gif");
    // RIFF is a shared container: bytes 4 to 7 hold a size, and the form type at offset 8 tells
    // WebP from WAV.
    if (hasAt(data, 0, "RIFF") && hasAt(data, 8, "WEBP"))
        return QStringLiteral("image/webp");
    if (hasAt(data, 0, "RIFF") && hasAt(data, 8, "WAVE"))
        return QStringLiteral("audio/wav");
    if (hasAt(data, 0, "OggS"))
        return QStringLiteral("audio/ogg");
    if (hasAt(data, 0, "ID3"))
        return QStringLiteral("audio/mpeg");
    // An MP3 without an ID3 tag opens on a frame sync of eleven set bits. That is too weak a sign
    // alone, so the extension must be "mp3" as well.
    if (data.size() >= 3 && byte(0) == 0xFF && byte(1) >= 0xE0 && extension == u"mp3")
        return QStringLiteral("audio/mpeg");
    if (data.size() >= 5 && byte(0) == 0x1A && byte(1) == 0x45 && byte(2) == 0xDF && byte(3) == 0xA3)
        return QStringLiteral("audio/webm");
    // The answer is final here and for ZIP below: an unknown brand or archive is not tried as text
    // afterwards.
    if (hasAt(data, 4, "ftyp"))
        return sniffIsoMedia(data, extension);
    if (data.size() >= 5 && hasAt(data, 0, "PK") && (byte(2) == 0x03 || byte(2) == 0x05))
        return sniffZip(data);
    return sniffText(data, extension);
}

Result<QString, Rejection> validate(QByteArrayView data, const QString& fileName, qint64 limitMb) {
    // Tested first so that an empty file is reported as empty; sniff() would find no type and call
    // it unsupported.
    if (data.isEmpty()) {
        return Rejection::empty(fileName);
    }
    // A nonsensical limit from the server falls back to the default rather than refusing everything.
    const qint64 limit = limitMb > 0 ? limitMb : defaultLimitMb;
    // Checked: a huge limit cannot overflow into a small or negative byte count.
    const bool fits = limit > std::numeric_limits<qint64>::max() / bytesPerMegabyte ||
                      data.size() <= limit * bytesPerMegabyte;
    // Refuses with the limit really applied, which is the default when the given one was zero or
    // negative.
    if (!fits) {
        return Rejection::tooLarge(fileName, limit);
    }
    if (std::optional<QString> type = sniff(data, fileName)) {
        return *type;
    }
    return Rejection::unsupported(fileName);
}

bool isValidUTF8(QByteArrayView bytes) {
    qsizetype i = 0;
    const qsizetype size = bytes.size();
    while (i < size) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        char32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 could only start overlong forms, and 80 to BF are continuation bytes, so none
        // of them may lead a sequence.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
        } else
            return false;
        if (i + length > size)
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro
            // sign.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // The lead byte does not rule out every bad value: E0 80 80 is overlong, ED A0 80 is the
        // surrogate D800, and F4 90 80 80 gives 0x110000, past the last code point.
        if ((length == 3 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) ||
            (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF))) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace parlane::FileValidator
