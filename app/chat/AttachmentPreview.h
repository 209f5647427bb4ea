#pragma once
// The in-app preview window of an attachment: pictures fitted to the window, PDF pages, plain text
// (txt, md, json, csv, tsv); any other file offers only "Enregistrer sous…". The file is fetched as a
// local copy in the private copy folder; no server file is ever handed to the desktop's default
// application. One window per call; it deletes itself when closed.
#include "api/APIError.h"
#include "models/Result.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace parlane {

class AppEnvironment;
class AttachmentService;

class AttachmentPreview : public QWidget {
    Q_OBJECT

public:
    enum class Kind { image, pdf, text, other };
    using ShowError = std::function<void(const QString& message)>;

    // What the chat screen's openAttachment calls: a window over `parent` showing the attachment
    // `attachmentId` under `fileName`; failures become error toasts.
    static AttachmentPreview* open(AppEnvironment& environment, const QString& attachmentId,
                                   const QString& fileName, QWidget* parent);
    static AttachmentPreview* open(AttachmentService& service, const QString& attachmentId,
                                   const QString& fileName, QWidget* parent, ShowError showError);

    // How a file is shown, from its content (pictures, PDF) and its extension (text).
    static Kind kindFor(const QString& fileName, const QByteArray& data);

    Kind kind() const { return m_kind; }
    bool isLoading() const { return m_loading; }
    QWidget* body() const { return m_body; }
    QPushButton* saveButton() const { return m_save; }

private:
    AttachmentPreview(const QString& fileName, ShowError showError, QWidget* parent);
    void showFile(Result<QString, APIError> path);
    QWidget* makeBody(const QString& path);
    void save();

    QString m_fileName;
    ShowError m_showError;
    QByteArray m_data;
    Kind m_kind = Kind::other;
    bool m_loading = true;
    QVBoxLayout* m_column;
    QPushButton* m_save;
    QWidget* m_body;
};

} // namespace parlane
