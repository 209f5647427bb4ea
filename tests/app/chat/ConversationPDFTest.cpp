// The PDF export read back with Qt Pdf: an empty document is one page numbered 1, a long conversation
// keeps every message across numbered pages, an image taller than a page is scaled rather than ending
// the document, and a page with no room gives no PDF, which the export reports instead of saving.
// Writes the first page of a fixture conversation to <build>/gallery/export-pdf-1.png.
#include "chat/ConversationPDF.h"
#include "chat/ChatExport.h"
#include "chat/RenderedMath.h"
#include "chat/RichText.h"
#include "support/TestSupport.h"

#include <QDir>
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
    tall.image = QImage(400, 6000, QImage::Format_ARGB32_Premultiplied);
    tall.image.fill(Qt::black);
    tall.image.setDevicePixelRatio(2);
    mathAttachment(cursor, tall, Qt::black);
    cursor.insertBlock();
    cursor.insertText(u"après"_s);

    ReadBack read(conversationPDF(document, kWidth, kHeight, kMargin));
    EXPECT_LE(read.pdf.pageCount(), 3);
    const QString text = read.allText();
    EXPECT_TRUE(text.contains(u"avant"_s));
    EXPECT_TRUE(text.contains(u"après"_s));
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

TEST(ConversationPDF, GalleryFirstPage) {
    const auto document =
        attributedConversation(fixtureConversation(2), modelName, QDateTime::currentDateTimeUtc());
    ReadBack read(conversationPDF(*document, kWidth, kHeight, kMargin));
    ASSERT_GE(read.pdf.pageCount(), 1);
    QImage page = read.pdf.render(0, QSize(1224, 1584));
    QImage shown(page.size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter(&shown).drawImage(0, 0, page);
    QDir().mkpath(QStringLiteral(PARLANE_GALLERY_DIR));
    const QString path = QStringLiteral(PARLANE_GALLERY_DIR "/export-pdf-1.png");
    EXPECT_TRUE(shown.save(path)) << path.toStdString();
}
