// The PDF export read back with Qt Pdf: an empty document is one page numbered 1, a long conversation
// keeps every message across numbered pages, an image taller than a page is scaled rather than ending
// the document, and a page with no room gives no PDF, which the export reports instead of saving. Read
// back as pictures: an inline formula stands on the text's baseline, a display formula is centred, a
// code block is one unbroken band, a table is ruled between its rows. Writes the first pages of a
// fixture conversation to <build>/gallery/export-pdf-*.png.
#include "chat/ConversationPDF.h"
#include "chat/ChatExport.h"
#include "rendering/MathRenderer.h"
#include "rendering/RenderedMath.h"
#include "rendering/RichText.h"
#include "rendering/RichTextStyles.h"
#include "support/TestSupport.h"
#include "text/MarkdownParser.h"
#include "text/math/MathTypesetter.h"

#include <QDir>
#include <functional>
#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryFile>
#include <QTextCursor>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace parlane;
using namespace Qt::StringLiterals;

namespace {

constexpr qreal kWidth = 612, kHeight = 792, kMargin = 54;

// Qt Pdf reads files: the bytes go through a temporary one.
struct ReadBack {
    QTemporaryFile file;
    QPdfDocument pdf;

    explicit ReadBack(const QByteArray& bytes) {
        EXPECT_TRUE(file.open());
        file.write(bytes);
        file.flush();
        EXPECT_EQ(pdf.load(file.fileName()), QPdfDocument::Error::None);
    }
    QString pageText(int page) { return pdf.getAllText(page).text(); }
    QString allText() {
        QString text;
        for (int page = 0; page < pdf.pageCount(); ++page) {
            text += pageText(page) + u'\n';
        }
        return text;
    }
};

QString modelName(const std::optional<QString>& id) {
    return id.value_or(u"—"_s);
}

// Pages are read back at 4 pixels a point.
constexpr int kScale = 4;

QImage pagePicture(ReadBack& read, int page) {
    const QImage drawn = read.pdf.render(page, QSize(int(kWidth) * kScale, int(kHeight) * kScale));
    QImage shown(drawn.size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter(&shown).drawImage(0, 0, drawn);
    return shown;
}

// The rows and columns holding pixels that `match` accepts, inside `area`.
QRect inkBox(const QImage& picture, const QRect& area, const std::function<bool(QRgb)>& match) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (match(line[x])) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

bool isRed(QRgb pixel) {
    return qRed(pixel) > 180 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

bool isDark(QRgb pixel) {
    return qRed(pixel) < 110 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

bool isInk(QRgb pixel) {
    return qGray(pixel) < 200;
}

// The PDF of Markdown blocks in black at 11 points.
QByteArray markdownPDF(const QString& markdown) {
    ExportDocument document;
    QTextCursor cursor(&document);
    attributedMarkdown(MarkdownParser::parse(markdown), cursor, Qt::black, 11, 0);
    return conversationPDF(document, kWidth, kHeight, kMargin);
}

// The answers of a fixture of the message rows.
QList<Message> rowMessages(const QString& file) {
    const std::optional<JSONValue> value = JSONValue::parse(test::readFixture(u"rows/"_s + file));
    EXPECT_TRUE(value) << file.toStdString();
    QList<Message> result;
    const JSONValue::Array elements =
        value && value->arrayRef() ? *value->arrayRef() : JSONValue::Array{*value};
    for (const JSONValue& element : elements) {
        if (Result<Message> decoded = Message::decode(element)) {
            result.append(*decoded);
        }
    }
    return result;
}

Message question(int round) {
    Message result;
    result.id = u"q%1"_s.arg(round);
    result.role = MessageRole::User;
    result.parts = {MessagePart::Text{
        u"Question numéro %1 : résume le rapport, aire $\\pi r^2$.\n\n$$\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}$$"_s
            .arg(round)}};
    result.createdAt = QDateTime(QDate(2025, 3, 7), QTime(14, 5), Qt::UTC);
    return result;
}

ConversationDetail fixtureConversation(int repeats) {
    ConversationDetail detail;
    detail.conversation.id = u"conv_rows"_s;
    detail.conversation.title = u"Rapport trimestriel"_s;
    const QList<Message> answers =
        rowMessages(u"answer-every-part.json"_s) + rowMessages(u"answer-statuses.json"_s);
    for (int round = 0; round < repeats; ++round) {
        detail.messages.append(question(round));
        for (Message answer : answers) {
            answer.id += u"-%1"_s.arg(round);
            answer.active = true;
            detail.messages.append(answer);
        }
    }
    return detail;
}

} // namespace

TEST(ConversationPDF, AnEmptyDocumentIsOnePageNumberedOne) {
    ExportDocument document;
    ReadBack read(conversationPDF(document, kWidth, kHeight, kMargin));
    ASSERT_EQ(read.pdf.pageCount(), 1);
    EXPECT_EQ(read.pageText(0).trimmed(), u"1"_s);
    EXPECT_EQ(read.pdf.metaData(QPdfDocument::MetaDataField::Creator).toString(), u"Parlane"_s);
    EXPECT_EQ(read.pdf.pagePointSize(0), QSizeF(kWidth, kHeight));
}

TEST(ConversationPDF, EveryMessageOfALongConversationIsOnItsNumberedPages) {
    const ConversationDetail detail = fixtureConversation(12);
    const auto document = attributedConversation(detail, modelName, QDateTime::currentDateTimeUtc());
    ReadBack read(conversationPDF(*document, kWidth, kHeight, kMargin));
    ASSERT_GT(read.pdf.pageCount(), 2);
    const QString text = read.allText();
    for (int round = 0; round < 12; ++round) {
        EXPECT_TRUE(text.contains(u"Question numéro %1"_s.arg(round))) << round;
    }
    EXPECT_EQ(text.count(u"Outil web_search → ok"_s), 12);
    for (int page = 0; page < read.pdf.pageCount(); ++page) {
        EXPECT_TRUE(read.pageText(page).trimmed().endsWith(QString::number(page + 1))) << page;
    }
}

TEST(ConversationPDF, AnImageTallerThanAPageIsScaledAndTheRestFollows) {
    ExportDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(u"avant"_s);
    cursor.insertBlock();
    RenderedMath tall;
    tall.size = QSizeF(200, 3000);
    tall.width = 200;
    tall.ascent = 2995;
    tall.descent = 5;
    tall.image = QImage(400, 6000, QImage::Format_ARGB32_Premultiplied);
    tall.image.fill(Qt::black);
    tall.image.setDevicePixelRatio(2);
    mathAttachment(cursor, tall, Qt::black, RichTextStyles::systemFont(11));
    cursor.insertBlock();
    cursor.insertText(u"après"_s);

    ReadBack read(conversationPDF(document, kWidth, kHeight, kMargin));
    EXPECT_LE(read.pdf.pageCount(), 3);
    const QString text = read.allText();
    EXPECT_TRUE(text.contains(u"avant"_s));
    EXPECT_TRUE(text.contains(u"après"_s));
}

TEST(ConversationPDF, AnInlineFormulaStandsOnTheTextsBaseline) {
    if (!MathTypesetter().isAvailable()) {
        GTEST_SKIP() << "TeX Gyre DejaVu Math is not installed";
    }
    // Letters without descenders on both sides, the formula's in red: their ink ends on the baseline.
    ExportDocument document;
    QTextCursor cursor(&document);
    const QFont font = RichTextStyles::systemFont(11);
    QTextCharFormat text;
    text.setFont(font);
    cursor.insertText(u"mmm "_s, text);
    const std::optional<RenderedMath> formula = MathRenderer::rendered(u"xm"_s, false, 11);
    ASSERT_TRUE(formula);
    mathAttachment(cursor, *formula, Qt::red, font);
    cursor.insertText(u" mmm"_s, text);

    ReadBack read(conversationPDF(document, kWidth, kHeight, kMargin));
    const QImage page = pagePicture(read, 0);
    const QRect firstLine(int(kMargin) * kScale, int(kMargin) * kScale, 300 * kScale, 30 * kScale);
    const QRect red = inkBox(page, firstLine, isRed);
    const QRect dark = inkBox(page, firstLine, isDark);
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_NEAR(red.bottom(), dark.bottom(), 0.5 * kScale) << "formula " << red.bottom() << ", text "
                                                          << dark.bottom();
}

TEST(ConversationPDF, ADisplayFormulaIsCentredOnThePage) {
    if (!MathTypesetter().isAvailable()) {
        GTEST_SKIP() << "TeX Gyre DejaVu Math is not installed";
    }
    ReadBack read(markdownPDF(u"$$\\sum_{k=1}^{n} k = \\frac{n(n+1)}{2}$$\n"_s));
    const QImage page = pagePicture(read, 0);
    const QRect text(int(kMargin) * kScale, int(kMargin) * kScale, int(kWidth - 2 * kMargin) * kScale,
                     100 * kScale);
    const QRect ink = inkBox(page, text, isInk);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), kWidth * kScale / 2, 2 * kScale);
}

TEST(ConversationPDF, ACodeBlockIsOneUnbrokenBandAndATableIsRuledBetweenItsRows) {
    ReadBack read(markdownPDF(
        u"```\nun = 1\n\n\ndeux = 2\ntrois = 3\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n"_s));
    const QImage page = pagePicture(read, 0);
    const int band = qGray(RichTextStyles::codeBlockBackground().rgb());
    const auto inBand = [band](QRgb pixel) { return std::abs(qGray(pixel) - band) <= 2; };
    // Down a column inside the band's left padding: the first grey run holds the whole block, its five
    // lines of code (two of them blank) of about 9.7 points each and the padding.
    const int x = int(kMargin + 3) * kScale;
    int top = -1;
    int bottom = -1;
    for (int y = int(kMargin) * kScale; y < int(kMargin + 150) * kScale; ++y) {
        if (inBand(page.pixel(x, y))) {
            top = top < 0 ? y : top;
            bottom = y;
        } else if (top >= 0) {
            break;
        }
    }
    ASSERT_GE(top, 0);
    EXPECT_GT(bottom - top, 5 * 9 * kScale) << "the band is broken";
    EXPECT_LT(bottom - top, 90 * kScale) << "blank lines are not doubled";

    // Under the band, the table: rows of rule-grey spanning the grid, one per edge between rows and
    // the outer ones.
    const QRgb rule = RichTextStyles::tableRule().rgb();
    const auto near = [rule](QRgb pixel) {
        return std::abs(qRed(pixel) - qRed(rule)) < 40 && qRed(pixel) < 235 && qGray(pixel) > 120;
    };
    int rules = 0;
    bool inRule = false;
    for (int y = bottom + 1; y < int(kMargin + 300) * kScale; ++y) {
        int run = 0;
        for (int across = int(kMargin + 1) * kScale; across < int(kMargin + 25) * kScale; ++across) {
            run += near(page.pixel(across, y)) ? 1 : 0;
        }
        const bool ruled = run >= 22 * kScale;
        rules += ruled && !inRule ? 1 : 0;
        inRule = ruled;
    }
    EXPECT_GE(rules, 4) << "the top, under the header, between the rows and the bottom";
}

TEST(ConversationPDF, NoPDFIsOfferedWhenNoneCanBeMade) {
    ExportDocument document;
    EXPECT_TRUE(conversationPDF(document, 100, 100, 60).isEmpty());

    const ConversationDetail detail = fixtureConversation(1);
    const Result<ExportFile> refused = exportFile(ExportForm::pdf, detail, modelName,
                                                  QDateTime::currentDateTimeUtc(), PDFPage{100, 100, 60});
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().message.isEmpty());
    const Result<ExportFile> made =
        exportFile(ExportForm::pdf, detail, modelName, QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->fileName, u"Conversation - Rapport trimestriel - 2024-05-01.pdf"_s);
    EXPECT_EQ(made->mimeType, u"application/pdf"_s);
    EXPECT_TRUE(made->data.startsWith("%PDF"));
}

TEST(ConversationPDF, GalleryFirstPages) {
    const auto document =
        attributedConversation(fixtureConversation(2), modelName, QDateTime::currentDateTimeUtc());
    ReadBack read(conversationPDF(*document, kWidth, kHeight, kMargin));
    ASSERT_GE(read.pdf.pageCount(), 2);
    QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
    for (int page = 0; page < 2; ++page) {
        QImage drawn = read.pdf.render(page, QSize(1224, 1584));
        QImage shown(drawn.size(), QImage::Format_RGB32);
        shown.fill(Qt::white);
        QPainter(&shown).drawImage(0, 0, drawn);
        const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/export-pdf-%1.png").arg(page + 1);
        EXPECT_TRUE(shown.save(path)) << path.toStdString();
    }
}
