/*
 * Shows one attachment in a window of its own. Both open() calls wait for a local copy of the
 * file; openFile() then builds and shows the window and calls showFile(), which reads the start of
 * the file, settles m_kind from it and asks makeBody() for the widget to display. A picture begins
 * as a spinner that pictureDecoded() replaces, while the other kinds get their final widget at
 * once. Bodies are swapped through setBody(), and a PDF or picture that cannot be shown ends in
 * unavailable(), which also resets m_kind.
 */
#include "chat/AttachmentPreview.h"

#include "api/FileValidator.h"
#include "chat/FittedImage.h"
#include "chat/SaveData.h"
#include "design/ActivityIndicator.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "design/PlainText.h"
#include "design/WindowPlacement.h"
#include "models/Format.h"
#include "modules/PdfModule.h"
#include "services/AppEnvironment.h"
#include "services/AttachmentService.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr QSize windowSize{760, 600};
constexpr int barMargin = 10;

// `bytes` without a last UTF-8 sequence cut short by the end of the slice read.
QByteArrayView withoutCutCharacter(QByteArrayView bytes) {
    // Steps back from the end to the first byte of the last character, then compares the length
    // that byte announces with the bytes present. For € (E2 82 AC) cut after 82, E2 announces 3
    // bytes and only 2 are there, so both are dropped; a complete € stays.
    qsizetype lead = bytes.size();
    // At most three continuation bytes (10xxxxxx) before the sequence's first byte.
    for (int back = 0; back < 4 && lead > 0; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[lead - 1]);
        --lead;
        if ((byte & 0xC0) != 0x80) {
            const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            return bytes.size() - lead >= length ? bytes : bytes.first(lead);
        }
    }
    // Reached when the slice is empty or the bytes looked at, four at most, are all continuation
    // bytes. The slice is returned as it came, and the UTF-8 check in kindFor() judges it.
    return bytes;
}

} // namespace

AttachmentPreview::Kind AttachmentPreview::kindFor(const QString& fileName, const QByteArray& head) {
    // The content is tried before the extension, so a PDF named notes.txt still opens as a PDF.
    if (head.startsWith("%PDF-")) {
        return Kind::pdf;
    }
    const std::optional<QString> type = FileValidator::sniff(head, fileName);
    if (type && type->startsWith(u"image/")) {
        return Kind::image;
    }
    static const QStringList textExtensions = {QStringLiteral("txt"), QStringLiteral("md"),
                                               QStringLiteral("json"), QStringLiteral("csv"),
                                               QStringLiteral("tsv")};
    // The extension alone is not enough: a .csv whose bytes are not UTF-8 becomes Kind::other. The
    // cut character is left out first, or a valid long text whose slice ends inside an é would be
    // refused.
    if (textExtensions.contains(QFileInfo(fileName).suffix().toLower()) &&
        FileValidator::isValidUTF8(withoutCutCharacter(head))) {
        return Kind::text;
    }
    return Kind::other;
}

void AttachmentPreview::open(AppEnvironment& environment, const QString& attachmentId,
                             const QString& fileName, QWidget* parent) {
    // The fetch can end after the environment is gone; the message is then dropped.
    QPointer<AppEnvironment> target(&environment);
    open(environment.files(), attachmentId, fileName, parent, [target](const QString& message) {
        if (target) {
            target->toasts().show(message, true);
        }
    });
}

void AttachmentPreview::open(AttachmentService& service, const QString& attachmentId, const QString& fileName,
                             QWidget* parent, ShowError showError, Opened opened) {
    QPointer<QWidget> owner(parent);
    QObject* context = parent != nullptr ? static_cast<QObject*>(parent) : &service;
    // With a kept copy on disk the answer comes inside this call, so `opened` may run before
    // open() returns; after a download it comes later. The parent is held in a QPointer for that
    // second case, so that a destroyed one reads as null.
    service.localFile(attachmentId, fileName, context,
                      [owner, fileName, showError = std::move(showError),
                       opened = std::move(opened)](Result<QString, APIError> path) {
                          if (!path) {
                              if (showError) {
                                  showError(path.error().message);
                              }
                              return;
                          }
                          AttachmentPreview* window = openFile(path.value(), fileName, owner, showError);
                          if (opened) {
                              opened(window);
                          }
                      });
}

AttachmentPreview* AttachmentPreview::openFile(const QString& path, const QString& fileName, QWidget* parent,
                                               ShowError showError) {
    auto* preview = new AttachmentPreview(path, fileName, std::move(showError), parent);
    WindowPlacement::placeOver(preview, parent);
    preview->show();
    preview->showFile();
    // The window deletes itself when closed, so a caller that keeps this pointer must not use it
    // after that.
    return preview;
}

// Builds only the frame: title, save button and the hidden truncation line. The body comes from
// showFile(). The parent owns the window even though Qt::Window makes it a top-level one, so
// destroying the parent destroys it too.
AttachmentPreview::AttachmentPreview(const QString& path, const QString& fileName, ShowError showError,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_path(path)
    , m_fileName(fileName)
    , m_showError(std::move(showError))
    , m_column(new QVBoxLayout(this))
    , m_truncated(new QLabel(this))
    , m_save(new QPushButton(QStringLiteral("Enregistrer sous…"), this)) {
    setObjectName(QStringLiteral("attachment-preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(fileName);
    resize(windowSize);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(barMargin, barMargin, barMargin, barMargin);
    auto* title = new QLabel(this);
    title->setObjectName(QStringLiteral("preview-title"));
    PlainText::setLabelText(title, fileName);
    title->setFont(DesignTokens::font(FontRole::headline));
    bar->addWidget(title, 1);
    connect(m_save, &QPushButton::clicked, this, &AttachmentPreview::save);
    bar->addWidget(m_save);
    m_column->addLayout(bar);
    m_truncated->setObjectName(QStringLiteral("preview-truncated"));
    m_truncated->setTextFormat(Qt::PlainText);
    m_truncated->setWordWrap(true);
    m_truncated->setContentsMargins(barMargin, 0, barMargin, barMargin / 2);
    m_truncated->hide();
    m_column->addWidget(m_truncated);
}

void AttachmentPreview::showFile() {
    QFile file(m_path);
    QByteArray head;
    qint64 size = 0;
    // A file that cannot be opened leaves `head` empty and `size` 0 and takes the same path, so
    // the window still gets a body.
    if (file.open(QIODevice::ReadOnly)) {
        size = file.size();
        head = file.read(textPreviewBytes);
    }
    // Must come before makeBody(), which switches on m_kind and may change it through
    // unavailable().
    m_kind = kindFor(m_fileName, head);
    setBody(makeBody(head, size));
}

QWidget* AttachmentPreview::makeBody(const QByteArray& head, qint64 size) {
    switch (m_kind) {
    case Kind::image: {
        m_loading = true;
        AttachmentService::decodeInBackground(m_path, this,
                                              [this](const QImage& image) { pictureDecoded(image); });
        return new ActivityIndicator(20, this);
    }
    case Kind::pdf: {
        if (QWidget* view = PdfModule::view(m_path, this)) {
            view->setObjectName(QStringLiteral("preview-pdf"));
            return view;
        }
        // No PDF view could be made, so the window falls back to the same notice as for an unknown
        // type.
        break;
    }
    case Kind::text:
        return makeText(head, size);
    case Kind::other:
        break;
    }
    return unavailable();
}

QWidget* AttachmentPreview::makeText(const QByteArray& head, qint64 size) {
    QByteArrayView shown = withoutCutCharacter(head);
    if (size > head.size()) {
        // The beginning only, ending at a line end when there is one.
        const qsizetype lineEnd = shown.lastIndexOf('\n');
        // When the slice holds the lines "a,b" and "1,2" and then a lone "3", the last line end is
        // at index 7 and first(8) keeps the two whole lines. With no line end, or only one at
        // index 0, the whole slice stays, so the view is not left blank.
        if (lineEnd > 0) {
            shown = shown.first(lineEnd + 1);
        }
        m_truncated->setText(QStringLiteral("Aperçu tronqué : seul le début du fichier est affiché (") +
                             Format::bytes(shown.size()) + QStringLiteral(" sur ") + Format::bytes(size) +
                             QStringLiteral("). « Enregistrer sous… » garde le fichier entier."));
        m_truncated->show();
    }
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("preview-text"));
    text->setReadOnly(true);
    text->setPlainText(QString::fromUtf8(shown));
    // Of the text kinds, this leaves json, csv and tsv: a fixed font without wrapping keeps their
    // indentation and columns lined up, while prose wraps to the window.
    if (!m_fileName.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) &&
        !m_fileName.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive)) {
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    return text;
}

QWidget* AttachmentPreview::unavailable() {
    // Keeps kind() true to what is on screen when a PDF or picture could not be shown.
    m_kind = Kind::other;
    return new EmptyStateView(QStringLiteral("doc"), QStringLiteral("Aperçu non disponible"),
                              QStringLiteral("Ce type de fichier ne peut pas être affiché ici. "
                                             "« Enregistrer sous… » le garde sur cet ordinateur."),
                              this);
}

void AttachmentPreview::pictureDecoded(const QImage& image) {
    m_loading = false;
    if (image.isNull()) {
        setBody(unavailable());
        return;
    }
    auto* fitted = new FittedImage(image, this);
    fitted->setObjectName(QStringLiteral("preview-image"));
    fitted->setMinimumSize(80, 80);
    setBody(fitted);
}

void AttachmentPreview::setBody(QWidget* body) {
    // There is no old body on the first call. Later, removeWidget() only takes it out of the
    // layout, so it has to be deleted separately.
    if (m_body != nullptr) {
        m_column->removeWidget(m_body);
        m_body->deleteLater();
    }
    m_body = body;
    // The stretch of 1 gives the body the height left under the bar. A spinner is centred at its
    // own size; an empty alignment lets other bodies fill the space.
    m_column->addWidget(
        m_body, 1, qobject_cast<ActivityIndicator*>(body) != nullptr ? Qt::AlignCenter : Qt::Alignment());
}

void AttachmentPreview::keyPressEvent(QKeyEvent* event) {
    // An Escape no part of the window used (none does: the text, the PDF and the picture only read)
    // closes it, as it closes a sheet.
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The callback holds its own copy of m_showError rather than `this`, so a failure can still be
// told after the window has closed and deleted itself.
void AttachmentPreview::save() {
    // Only failures are told: the preview has no toast of its own for a success.
    saveFile(m_path, FileValidator::sanitizedFileName(m_fileName), QString(),
             [showError = m_showError](const QString& text, bool isError) {
                 if (isError && showError) {
                     showError(text);
                 }
             });
}

} // namespace parlane
