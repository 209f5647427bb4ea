// File recognition from bytes, clean names and the refusals' sentences.
#include "api/FileValidator.h"

#include <gtest/gtest.h>

using namespace parlane;
using namespace parlane::FileValidator;

namespace {

QByteArray bytes(std::initializer_list<int> values, QByteArray tail = {}) {
    QByteArray out;
    for (int value : values) {
        out += char(value);
    }
    return out + tail;
}

// The ZIP signature, then the marker at offset 104, so it has to be searched for rather than read
// at a fixed place. The 0xAA bytes after it are not valid UTF-8.
QByteArray zipWith(const QByteArray& marker) {
    return QByteArray("PK\x03\x04", 4) + QByteArray(100, '\0') + marker + QByteArray(50, '\xAA');
}

} // namespace

TEST(FileValidator, SniffsTypes) {
    // A 100 KiB text whose 65,536th byte falls inside a two-byte character.
    QByteArray cutText(65535, 'a');
    // The é fills offsets 65,535 and 65,536, so the first 64 KiB end on its lead byte 0xC3. A
    // check that read that much and counted the split character as invalid would refuse a good
    // text.
    cutText += "é" + QByteArray(40000, 'b');
    struct Case {
        const char* name;
        QByteArray data;
        const char* fileName;
        const char* type; // nullptr: refused
    };
    // Most signatures win over the file name, but a bare MP3 frame sync and the isom brand also
    // need a fitting extension: the same bytes pass as clip.mp4 and are refused as clip.mov. Text
    // has no signature, so it needs a known text extension, valid UTF-8 and no zero byte. Data
    // with zeros inside is built with an explicit length, because QByteArray otherwise stops at
    // the first zero. The literals after \x18 are split because the f of ftyp would be read as
    // another hex digit.
    const Case cases[] = {
        {"pdf", "%PDF-1.7 …", "rapport.bin", "application/pdf"},
        {"png named txt", bytes({0x89}, QByteArray("PNG\r\n\x1a\n\0", 8)), "photo.txt", "image/png"},
        {"png too short", bytes({0x89}, "PNG"), "photo.png", nullptr},
        {"jpeg", bytes({0xFF, 0xD8, 0xFF, 0xE0}), "a.jpg", "image/jpeg"},
        {"gif", "GIF89a....", "a", "image/gif"},
        {"webp", QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16), "a", "image/webp"},
        {"wav", QByteArray("RIFF\0\0\0\0WAVEfmt ", 16), "a", "audio/wav"},
        {"ogg", "OggS\0", "a", "audio/ogg"},
        {"id3", "ID3\x04", "a", "audio/mpeg"},
        {"frame sync mp3", bytes({0xFF, 0xFB, 0x90}), "song.mp3", "audio/mpeg"},
        {"frame sync bin", bytes({0xFF, 0xFB, 0x90}), "x.bin", nullptr},
        {"webm", bytes({0x1A, 0x45, 0xDF, 0xA3, 0x01}), "a", "audio/webm"},
        {"isom mp4",
         QByteArray("\0\0\0\x18"
                    "ftypisom",
                    12),
         "clip.mp4", "audio/mp4"},
        {"isom mov",
         QByteArray("\0\0\0\x18"
                    "ftypisom",
                    12),
         "clip.mov", nullptr},
        {"heic",
         QByteArray("\0\0\0\x18"
                    "ftypheic",
                    12),
         "anything.txt", "image/heic"},
        {"docx", zipWith("word/document.xml"), "a.docx",
         "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xlsx", zipWith("[Content_Types].xml xl/"), "a.xlsx",
         "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"plain zip named txt", zipWith("other.txt"), "a.txt", nullptr},
        {"markdown", "# Titre\nété", "notes.md", "text/markdown"},
        {"markdown upper ext", "# Titre", "NOTES.MD", "text/markdown"},
        {"zero byte", QByteArray("ab\0cd", 5), "notes.md", nullptr},
        {"invalid utf8", "caf\xE9", "notes.txt", nullptr},
        {"cut utf8 at 64 KiB", cutText, "long.txt", "text/plain"},
        {"pdf extension is not text", "hello", "rapport.PDF", nullptr},
        {"unknown extension", "hello", "a.exe", nullptr},
        {"no extension", "hello", "README", nullptr},
    };
    for (const Case& c : cases) {
        const auto type = sniff(c.data, QString::fromUtf8(c.fileName));
        EXPECT_EQ(type, c.type ? std::optional<QString>(QString::fromUtf8(c.type)) : std::nullopt) << c.name;
    }
}

TEST(FileValidator, SanitizesNames) {
    const QString family = QStringLiteral("👩‍👩‍👧"); // joined by zero-width joiners
    const QString long200 = QString(200, u'é');
    struct Case {
        QString name;
        QString expected;
    };
    // Separators and control characters are dropped, not replaced, and leading dots go too:
    // "../../etc/passwd" becomes "etcpasswd". With 149 letters, two blanks and a b, the cut at 150
    // characters ends on a blank, which is then trimmed, leaving 149.
    const Case cases[] = {
        {"  / \\ ", "fichier"},
        {"un \"beau\" nom.txt", "un beau nom.txt"},
        {"été 🎉.md", "été 🎉.md"},
        {family, QStringLiteral("👩👩👧")},
        {"a\tb\nc\u202Ed.txt", "abcd.txt"},
        {".", "fichier"},
        {"..", "fichier"},
        {"../../etc/passwd", "etcpasswd"},
        {".bashrc", "bashrc"},
        {"  ..  hidden", "hidden"},
        {QString(149, u'a') + QStringLiteral("  b"), QString(149, u'a')},
        // 150 characters, then 255 bytes at most: 127 two-byte letters.
        {long200, QString(127, u'é')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sanitizedFileName(c.name), c.expected) << c.name.toStdString();
    }
    // 150 four-byte characters are 600 bytes: the stem is cut, the extension stays.
    const QString emoji =
        QString(140, QChar(u'x')).replace(u'x', QStringLiteral("😀")).left(280) + QStringLiteral(".md");
    // The input is 140 emoji of four bytes each, 560 bytes, plus ".md". It is under 150
    // characters, so the byte limit is what cuts it: the extension takes 3 of the 255 bytes, which
    // leaves room for at most 63 emoji.
    const QString cleaned = sanitizedFileName(emoji);
    EXPECT_LE(cleaned.toUtf8().size(), 255);
    EXPECT_TRUE(cleaned.endsWith(u".md"));
    // A cut inside the four bytes of an emoji would decode to the replacement character.
    EXPECT_FALSE(cleaned.contains(QChar::ReplacementCharacter));
}

// Whatever comes in, the name is usable and stable: never empty, ".", ".." or hidden, no blank or
// dot at its end, at most 255 bytes, and cleaning it again changes nothing. A stem that is a single
// character too long to fit (a letter under hundreds of combining marks) gives way to "fichier".
TEST(FileValidator, SanitizedNamesAreUsableAndStable) {
    // One visible character of 601 bytes: the a takes one byte and each of the 300 combining
    // accents takes two. It cannot be shortened to 255 bytes without splitting it.
    const QString heavyLetter = u'a' + QString(300, QChar(0x0301));
    const QString heavyMarks = QString(300, QChar(0x0301));
    struct Case {
        QString name;
        QString expected;
    };
    // ".sh" survives the 150-character limit because a letter and its marks count as one
    // character. That limit does not spare the extension: 149 b and ".x" make 151 characters, so
    // the x is cut and the bare dot trimmed. In the last row 127 é take 254 bytes and the blank is
    // the 255th.
    const Case cases[] = {
        {heavyLetter + QStringLiteral(".sh"), QStringLiteral("fichier.sh")},
        {heavyLetter, QStringLiteral("fichier")},
        {heavyMarks + QStringLiteral(".txt"), QStringLiteral("fichier.txt")},
        {QStringLiteral("rapport."), QStringLiteral("rapport")},
        {QStringLiteral("rapport . \t"), QStringLiteral("rapport")},
        {QStringLiteral(" . . "), QStringLiteral("fichier")},
        {QStringLiteral("..."), QStringLiteral("fichier")},
        {QString(149, u'b') + QStringLiteral(".x"), QString(149, u'b')},
        // The 255-byte cut falls right after the blank.
        {QString(127, u'é') + QStringLiteral(" xyz"), QString(127, u'é')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sanitizedFileName(c.name), c.expected) << c.name.left(40).toStdString();
    }
    QList<QString> names;
    for (const Case& c : cases) {
        names.append(c.name);
    }
    // These names have no expected result and go through the general checks alone. They put a dot
    // or blank where a step could expose it: behind a removed zero-width space, at the
    // 150-character cut, or just before an extension. In the last one, 212 bytes come before a
    // letter that cannot fit.
    names += {QStringLiteral("a "),
              QStringLiteral("\u200B.profile"),
              QString(300, u'.') + u'x',
              QString(149, u'c') + QStringLiteral(" .pdf"),
              QString(200, u'd') + QStringLiteral(". .pdf"),
              QString(100, u'é') + QStringLiteral("😀😀😀") + heavyLetter + QStringLiteral(".md")};
    for (const QString& name : std::as_const(names)) {
        const QString cleaned = sanitizedFileName(name);
        const std::string shown = name.left(40).toStdString();
        EXPECT_FALSE(cleaned.isEmpty()) << shown;
        // This one check also rules out "." and "..".
        EXPECT_FALSE(cleaned.startsWith(u'.')) << shown;
        EXPECT_FALSE(cleaned.endsWith(u'.') || cleaned.endsWith(u' ')) << shown;
        EXPECT_LE(cleaned.toUtf8().size(), 255) << shown;
        EXPECT_EQ(sanitizedFileName(cleaned), cleaned) << shown;
    }
}

TEST(FileValidator, ValidatesSizeAndType) {
    // Exactly 1 MiB, the largest size a limit of 1 accepts; one more byte is refused. The limit is
    // given in units of 1,048,576 bytes.
    const QByteArray exact(1'048'576, 'a');
    EXPECT_EQ(validate({}, QStringLiteral("vide.txt"), 5).error(),
              Rejection::empty(QStringLiteral("vide.txt")));
    EXPECT_EQ(*validate(exact, QStringLiteral("a.txt"), 1), u"text/plain");
    EXPECT_EQ(validate(exact + 'a', QStringLiteral("a.txt"), 1).error(),
              Rejection::tooLarge(QStringLiteral("a.txt"), 1));
    // A ZIP signature without the marker of a known document type is refused for its type, not its
    // size.
    EXPECT_EQ(validate("PK\x03\x04zzz", QStringLiteral("a.zip"), 1).error(),
              Rejection::unsupported(QStringLiteral("a.zip")));
    // Limits that make no sense: the default applies, and no multiplication overflows.
    EXPECT_EQ(*validate(exact, QStringLiteral("a.txt"), 0), u"text/plain");
    EXPECT_EQ(*validate(exact, QStringLiteral("a.txt"), -3), u"text/plain");
    EXPECT_EQ(*validate(exact, QStringLiteral("a.txt"), std::numeric_limits<qint64>::max()), u"text/plain");
}

TEST(FileValidator, DescribesRefusals) {
    EXPECT_EQ(Rejection::empty(QStringLiteral("a.txt")).description(), u"a.txt est vide.");
    EXPECT_EQ(Rejection::tooLarge(QStringLiteral("a.txt"), 50).description(), u"a.txt dépasse 50 Mo.");
    // The whole sentence is compared, including the blanks where the literals join, so a change to
    // the accepted formats has to be made here as well.
    EXPECT_EQ(
        Rejection::unsupported(QStringLiteral("a.zip")).description(),
        u"a.zip : format non pris en charge. Formats acceptés : images (PNG, JPEG, WebP, GIF, HEIC "
        u"converti), PDF, "
        u"DOCX, XLSX, CSV, TXT, Markdown, JSON, audio (MP3, M4A, WAV, OGG, WebM).");
    EXPECT_EQ(Rejection::unreadable(QStringLiteral("b")).description(), u"b : lecture impossible.");
    EXPECT_EQ(Rejection::tooMany(20).description(), u"20 fichiers au maximum par envoi.");
    // Adding or removing a recognised extension changes this count.
    EXPECT_EQ(extensionTypes().size(), 21);
}
