#pragma once
// The in-app preview window of an attachment: pictures fitted to the window, PDF pages, plain text
// (txt, md, json, csv, tsv); any other file offers only "Enregistrer sous…". The file is fetched as a
// local copy in the private copy folder first: a fetch that fails opens no window, only its message.
// No server file is ever handed to the desktop's default application. One window per call; Escape
// closes it, and it deletes itself when closed.
//
// Nothing large is done on the main thread: pictures are decoded on a worker (at most
// AttachmentService::maxImagePixels), a text shows at most its first textPreviewBytes with an
// « aperçu tronqué » line, and saving copies the file on a worker.
#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>

class QImage;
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
    using Opened = std::function<void(AttachmentPreview* window)>;

    // The most of a text file shown; a longer one shows its beginning, cut at a line end.
    static constexpr qint64 textPreviewBytes = 256 * 1024;

    // What the chat screen's openAttachment calls: the attachment `attachmentId` fetched, then shown
    // under `fileName` in a window over `parent`; a failure becomes an error toast and no window.
    static void open(AppEnvironment& environment, const QString& attachmentId, const QString& fileName,
                     QWidget* parent);
    static void open(AttachmentService& service, const QString& attachmentId, const QString& fileName,
                     QWidget* parent, ShowError showError, Opened opened = {});
    // A window over `parent` showing the local file `path` (a copy already fetched) under `fileName`.
    static AttachmentPreview* openFile(const QString& path, const QString& fileName, QWidget* parent,
                                       ShowError showError);

    // How a file is shown, from its first bytes (pictures, PDF) and its extension (text). `head` may
    // end inside a character when the file goes on.
    static Kind kindFor(const QString& fileName, const QByteArray& head);

    Kind kind() const { return m_kind; }
    // True while a picture is being decoded.
    bool isLoading() const { return m_loading; }
    QWidget* body() const { return m_body; }
    QPushButton* saveButton() const { return m_save; }
    // The « aperçu tronqué » line: shown only when a text is longer than what the window shows.
    QLabel* truncationNotice() const { return m_truncated; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AttachmentPreview(const QString& path, const QString& fileName, ShowError showError, QWidget* parent);
    void showFile();
    QWidget* makeBody(const QByteArray& head, qint64 size);
    QWidget* makeText(const QByteArray& head, qint64 size);
    QWidget* unavailable();
    void pictureDecoded(const QImage& image);
    void setBody(QWidget* body);
    void save();

    QString m_path;
    QString m_fileName;
    ShowError m_showError;
    Kind m_kind = Kind::other;
    bool m_loading = false;
    QVBoxLayout* m_column;
    QLabel* m_truncated;
    QPushButton* m_save;
    QWidget* m_body = nullptr;
};

} // namespace parlane
