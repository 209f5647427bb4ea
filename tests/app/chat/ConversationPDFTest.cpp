// The PDF export read back with Qt Pdf: an empty document is one page numbered 1, a long conversation
// keeps every message across numbered pages, an image taller than a page is scaled rather than ending
// the document, and a page with no room gives no PDF, which the export reports instead of saving. Read
// back as pictures: an inline formula stands on the text's baseline, a display formula is centred, a
// code block is one unbroken band, a table is ruled between its rows, an emoji is where the screen
// draws it, and making a PDF leaves the screen's emoji as they were. Writes the first pages of a
// fixture conversation to <build>/gallery/export-pdf-*.png.
#include "chat/ConversationPDF.h"
#include "chat/ChatExport.h"
#include "chat/ComposerTextView.h"
#include "rendering/InlineTextView.h"
#include "rendering/MarkdownView.h"
#include "rendering/MathRenderer.h"
#include "rendering/RenderedMath.h"
#include "rendering/RichText.h"
#include "rendering/RichTextStyles.h"
#include "support/TestSupport.h"
#include "text/MarkdownParser.h"
#include "text/math/MathTypesetter.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimeZone>

#include <cmath>
#include <functional>
#include <tuple>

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

QImage pagePicture(ReadBack& read, int page, int scale = kScale) {
    const QImage drawn = read.pdf.render(page, QSize(int(kWidth) * scale, int(kHeight) * scale));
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

// The yellow of the smiling face, found in no text colour.
bool isYellow(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) > 150 && qBlue(pixel) < 90;
}

// A document of Markdown blocks in black at 11 points, as the PDF export builds it.
void buildMarkdown(ExportDocument& document, const QString& markdown) {
    QTextCursor cursor(&document);
    attributedMarkdown(MarkdownParser::parse(markdown), cursor, Qt::black, 11, 0);
}

// The top of the first page of `document` set up for the PDF's page (its first 200 points), drawn by
// the screen's own painter at `scale` pixels a point: where the screen draws each glyph.
QImage screenTop(QTextDocument& document, int scale) {
    setUpForPage(document, PDFPage{kWidth, kHeight, kMargin});
    QImage shown(int(kWidth) * scale, 200 * scale, QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter painter(&shown);
    painter.scale(scale, scale);
    painter.translate(kMargin, kMargin);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(), document.pageSize());
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    return shown;
}

const QString kEmojiLine = u"les émojis 🙂traversent"_s;
constexpr int kEmojiAt = 11; // where the emoji starts in the line, in code units

// Where a view draws the emoji of `kEmojiLine` (its yellow) against the advance its layout gives it
// (from the cursor before it to the cursor after it), in the view's pixels.
struct EmojiOnScreen {
    QRect drawn;
    int from = 0;
    int to = 0;
};

EmojiOnScreen emojiOnScreen(QWidget& view, const std::function<QRect(int)>& cursorAt) {
    view.resize(420, 80);
    view.show();
    EmojiOnScreen seen;
    seen.from = cursorAt(kEmojiAt).left();
    seen.to = cursorAt(kEmojiAt + 2).left();
    const QImage shot = view.grab().toImage();
    seen.drawn = inkBox(shot, shot.rect(), isYellow);
    return seen;
}

// The PDF of Markdown blocks in black at 11 points.
QByteArray markdownPDF(const QString& markdown) {
    ExportDocument document;
    buildMarkdown(document, markdown);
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
    EXPECT_NEAR(red.bottom(), dark.bottom(), 0.5 * kScale)
        << "formula " << red.bottom() << ", text " << dark.bottom();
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

// The emoji font is made of pictures, which a PDF's embedded font cannot draw: each emoji is drawn as an
// image in the box the screen draws it in, whatever holds it; the text after it starts past its
// picture.
TEST(ConversationPDF, AnEmojiIsDrawnWhereTheScreenDrawsIt) {
    struct Case {
        const char* name;
        QString markdown;
    };
    const QList<Case> cases = {
        {"paragraph", kEmojiLine},
        {"heading", u"## Titre 🙂 ici"_s},
        {"table cell", u"| a | b |\n|---|---|\n| 1 | deux 🙂 |\n"_s},
        {"code block", u"```\nx = \"🙂\"\n```\n"_s},
        {"quote", u"> cité 🙂 ici\n"_s},
        {"list item", u"- 🙂 premier\n- second\n"_s},
        {"a joined sequence and a flag", u"🙂 👩‍💻 🇨🇦"_s},
    };
    // Read back at 2 pixels a point: enough to tell a point, a quarter of the pixels to compare.
    constexpr int scale = 2;
    const QRect text(int(kMargin) * scale, int(kMargin) * scale, int(kWidth - 2 * kMargin) * scale,
                     120 * scale);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportDocument onScreen;
        buildMarkdown(onScreen, c.markdown);
        const QRect shown = inkBox(screenTop(onScreen, scale), text, isYellow);
        ExportDocument exported;
        buildMarkdown(exported, c.markdown);
        const QByteArray pdf = conversationPDF(exported, kWidth, kHeight, kMargin);
        EXPECT_FALSE(pdf.contains("NotoColorEmoji")) << "the picture font is embedded";
        ReadBack read(pdf);
        const QRect printed = inkBox(pagePicture(read, 0, scale), text, isYellow);
        ASSERT_FALSE(shown.isEmpty());
        ASSERT_FALSE(printed.isEmpty()) << "a blank gap where the emoji is";
        EXPECT_NEAR(printed.left(), shown.left(), scale);
        EXPECT_NEAR(printed.right(), shown.right(), scale);
        EXPECT_NEAR(printed.top(), shown.top(), scale);
        EXPECT_NEAR(printed.bottom(), shown.bottom(), scale);
    }

    ExportDocument document;
    buildMarkdown(document, u"mm🙂mm"_s);
    ReadBack read(conversationPDF(document, kWidth, kHeight, kMargin));
    const QImage page = pagePicture(read, 0);
    const QTextLine line = document.begin().layout()->lineAt(0);
    const auto pageX = [](qreal x) { return int(std::lround((kMargin + x) * kScale)); };
    const int start = pageX(line.cursorToX(2));
    const int end = pageX(line.cursorToX(3)); // the emoji is one image character now
    const QRect firstLine(int(kMargin) * kScale, int(kMargin) * kScale, 200 * kScale, 20 * kScale);
    const QRect emoji = inkBox(page, firstLine, isYellow);
    ASSERT_FALSE(emoji.isEmpty());
    EXPECT_GE(emoji.left(), start - 1);
    EXPECT_LE(emoji.right(), end);
    EXPECT_GT(emoji.width(), (end - start) * 3 / 4) << "drawn at the size of its advance";
    const QRect after =
        inkBox(page, QRect(end, firstLine.top(), firstLine.right() - end, firstLine.height()), isDark);
    ASSERT_FALSE(after.isEmpty());
    EXPECT_GT(after.left(), emoji.right());
}

// Embedding the emoji font, which has no outlines, in a PDF left Qt's shared face of that font at another
// size: from then on the fonts already in use measured emoji at a third of their width, and every text
// laid out again (a reloaded transcript, the composer) drew its emoji over the next word. The composer
// and the transcript give the emoji the same advance before and after an export, and draw it inside.
TEST(ConversationPDF, AnExportLeavesTheScreensEmojiInsideTheirAdvance) {
    const auto composerSees = [] {
        ComposerTextView composer;
        composer.setPlainText(kEmojiLine);
        return emojiOnScreen(composer, [&composer](int position) {
            QTextCursor cursor(composer.document());
            cursor.setPosition(position);
            return composer.cursorRect(cursor).translated(composer.viewport()->pos());
        });
    };
    const auto transcriptSees = [] {
        MarkdownView transcript;
        transcript.setText(kEmojiLine);
        InlineTextView* run = transcript.findChild<InlineTextView*>();
        return emojiOnScreen(transcript, [run, &transcript](int position) {
            return run->cursorRect(position).translated(run->mapTo(&transcript, QPoint()));
        });
    };
    // Seen once before, so the fonts of both views are in use when the PDF is made.
    const EmojiOnScreen typedBefore = composerSees();
    const EmojiOnScreen answeredBefore = transcriptSees();
    ASSERT_FALSE(markdownPDF(kEmojiLine).isEmpty());
    const EmojiOnScreen typed = composerSees();
    const EmojiOnScreen answered = transcriptSees();

    for (const auto& [name, before, seen] :
         {std::tuple{"composer", typedBefore, typed}, std::tuple{"transcript", answeredBefore, answered}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(seen.to - seen.from, before.to - before.from) << "the advance changed";
        ASSERT_FALSE(seen.drawn.isEmpty()) << "no emoji drawn";
        EXPECT_GE(seen.drawn.left(), seen.from - 1);
        EXPECT_LE(seen.drawn.right(), seen.to) << "drawn past its advance";
        EXPECT_GT(seen.drawn.width(), (seen.to - seen.from) * 3 / 4) << "drawn at the size of its advance";
    }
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
