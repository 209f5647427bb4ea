// The multipart body, byte for byte, and the header injection it refuses.
#include "api/MultipartForm.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace parlane;

TEST(MultipartForm, WritesPartsAndTheClosingDelimiter) {
    MultipartForm form(QStringLiteral("B"));
    // A form without parts still gets its closing delimiter.
    EXPECT_EQ(form.finalizedBody(), "--B--\r\n");
    // A file name is cleaned, not refused: double quotes become single ones, and the CR and the LF
    // become one blank each, hence the two blanks before ".txt". The é stays as raw UTF-8.
    ASSERT_TRUE(form.appendFile(QStringLiteral("file"), QStringLiteral("mon \"été\"\r\n.txt"),
                                QStringLiteral("text/plain"), "abc")
                    .ok());
    // A null value still writes a part, with an empty body.
    ASSERT_TRUE(form.appendField(QStringLiteral("project"), QString()).ok());
    const QByteArray expected =
        "--B\r\n"
        "Content-Disposition: form-data; name=\"file\"; filename=\"mon '\xC3\xA9t\xC3\xA9'  .txt\"\r\n"
        "Content-Type: text/plain\r\n\r\n"
        "abc\r\n"
        "--B\r\n"
        "Content-Disposition: form-data; name=\"project\"\r\n\r\n"
        "\r\n";
    EXPECT_EQ(form.body(), expected);
    EXPECT_EQ(form.finalizedBody(), expected + "--B--\r\n");
    // finalizedBody() returns a copy with the closing delimiter and leaves the form as it was. If
    // it appended to the stored body, a second call would close it twice.
    EXPECT_EQ(form.finalizedBody(), form.finalizedBody());
    EXPECT_EQ(form.body(), expected);
    EXPECT_EQ(form.contentType(), u"multipart/form-data; boundary=B");
}

TEST(MultipartForm, RefusesNamesAndTypesThatCouldForgeHeaders) {
    MultipartForm form(QStringLiteral("B"));
    // Field names are refused rather than cleaned: a quote would end the name parameter, and a
    // line break would start a new header.
    for (const char* name : {"a\r\nX-Evil: 1", "a\"; filename=\"x", "a\n"}) {
        EXPECT_FALSE(form.appendField(QString::fromUtf8(name), QStringLiteral("v")).ok()) << name;
        EXPECT_FALSE(
            form.appendFile(QString::fromUtf8(name), QStringLiteral("f"), QStringLiteral("text/plain"), "x")
                .ok());
    }
    EXPECT_FALSE(form.appendFile(QStringLiteral("file"), QStringLiteral("f"),
                                 QStringLiteral("text/plain\r\nX: 1"), "x")
                     .ok());
    // A refused part must leave nothing behind, not even its opening delimiter.
    EXPECT_TRUE(form.body().isEmpty());
}

TEST(MultipartForm, BoundariesAreFreshAndCanonical) {
    const QRegularExpression shape(
        QStringLiteral("^parlane-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString first = MultipartForm::makeBoundary();
    EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, MultipartForm::makeBoundary());
}
