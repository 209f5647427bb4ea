#pragma once
// MultipartForm: a "multipart/form-data" body built in memory for the upload calls.
//
// Field names and media types go into the part headers as they stand, so one holding a line break
// or a double quote could forge headers or parts: such parts are refused and nothing is added.
// File names are cleaned instead (a quote becomes an apostrophe, line breaks become spaces).
#include "models/Result.h"

#include <QByteArray>
#include <QString>

namespace parlane {

class MultipartForm {
public:
    explicit MultipartForm(QString boundary);
    // "parlane-" followed by a fresh random UUID in upper case: one per request.
    static QString makeBoundary();

    Status appendFile(const QString& name, const QString& filename, const QString& mime,
                      const QByteArray& data);
    Status appendField(const QString& name, const QString& value);

    const QString& boundary() const { return m_boundary; }
    // The parts so far, without the closing delimiter.
    const QByteArray& body() const { return m_body; }
    // The parts followed by the closing delimiter; the form itself is unchanged.
    QByteArray finalizedBody() const;
    // "multipart/form-data; boundary=<boundary>".
    QString contentType() const;

private:
    QString m_boundary;
    QByteArray m_body;
};

} // namespace parlane
