#include "chat/AttachmentPreview.h"

#include "api/FileValidator.h"
#include "chat/AttachmentService.h"
#include "chat/FittedImage.h"
#include "chat/SaveData.h"
#include "design/ActivityIndicator.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "modules/PdfModule.h"
#include "shell/AppEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr QSize windowSize{760, 600};
constexpr int barMargin = 10;

} // namespace

AttachmentPreview::Kind AttachmentPreview::kindFor(const QString& fileName, const QByteArray& data) {
    if (data.startsWith("%PDF-")) {
        return Kind::pdf;
    }
    const std::optional<QString> type = FileValidator::sniff(data, fileName);
    if (type && type->startsWith(u"image/")) {
        return Kind::image;
    }
    static const QStringList textExtensions = {QStringLiteral("txt"), QStringLiteral("md"),
                                               QStringLiteral("json"), QStringLiteral("csv"),
                                               QStringLiteral("tsv")};
    if (textExtensions.contains(QFileInfo(fileName).suffix().toLower()) && FileValidator::isValidUTF8(data)) {
        return Kind::text;
    }
    return Kind::other;
}

AttachmentPreview* AttachmentPreview::open(AppEnvironment& environment, const QString& attachmentId,
                                           const QString& fileName, QWidget* parent) {
    QPointer<AppEnvironment> target(&environment);
    return open(environment.files(), attachmentId, fileName, parent, [target](const QString& message) {
        if (target) {
            target->toasts().show(message, true);
        }
    });
}

AttachmentPreview* AttachmentPreview::open(AttachmentService& service, const QString& attachmentId,
                                           const QString& fileName, QWidget* parent, ShowError showError) {
    auto* preview = new AttachmentPreview(fileName, std::move(showError), parent);
    preview->show();
    service.localFile(attachmentId, fileName, preview,
                      [preview](Result<QString, APIError> path) { preview->showFile(std::move(path)); });
    return preview;
}

AttachmentPreview::AttachmentPreview(const QString& fileName, ShowError showError, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_fileName(fileName)
    , m_showError(std::move(showError))
    , m_column(new QVBoxLayout(this))
    , m_save(new QPushButton(QStringLiteral("Enregistrer sous…"), this))
    , m_body(new ActivityIndicator(20, this)) {
    setObjectName(QStringLiteral("attachment-preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(fileName);
    resize(windowSize);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(barMargin, barMargin, barMargin, barMargin);
    auto* title = new QLabel(fileName, this);
    title->setFont(DesignTokens::font(FontRole::headline));
    bar->addWidget(title, 1);
    m_save->setEnabled(false);
    connect(m_save, &QPushButton::clicked, this, &AttachmentPreview::save);
    bar->addWidget(m_save);
    m_column->addLayout(bar);
    m_column->addWidget(m_body, 1, Qt::AlignCenter);
}

void AttachmentPreview::showFile(Result<QString, APIError> path) {
    m_loading = false;
    QWidget* next = nullptr;
    if (!path) {
        next = new EmptyStateView(QStringLiteral("exclamationmark.triangle"),
                                  QStringLiteral("Aperçu indisponible"), path.error().message, this);
        if (m_showError) {
            m_showError(path.error().message);
        }
    } else {
        QFile file(path.value());
        if (file.open(QIODevice::ReadOnly)) {
            m_data = file.readAll();
        }
        m_kind = kindFor(m_fileName, m_data);
        m_save->setEnabled(true);
        next = makeBody(path.value());
    }
    m_column->removeWidget(m_body);
    m_body->deleteLater();
    m_body = next;
    m_column->addWidget(m_body, 1);
}

QWidget* AttachmentPreview::makeBody(const QString& path) {
    switch (m_kind) {
    case Kind::image: {
        const QImage image = AttachmentService::decodeImage(m_data);
        if (!image.isNull()) {
            auto* fitted = new FittedImage(image, this);
            fitted->setObjectName(QStringLiteral("preview-image"));
            fitted->setMinimumSize(80, 80);
            return fitted;
        }
        break;
    }
    case Kind::pdf: {
        if (QWidget* view = PdfModule::view(path, this)) {
            view->setObjectName(QStringLiteral("preview-pdf"));
            return view;
        }
        break;
    }
    case Kind::text: {
        auto* text = new QPlainTextEdit(this);
        text->setObjectName(QStringLiteral("preview-text"));
        text->setReadOnly(true);
        text->setPlainText(QString::fromUtf8(m_data));
        if (!m_fileName.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) &&
            !m_fileName.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive)) {
            text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            text->setLineWrapMode(QPlainTextEdit::NoWrap);
        }
        return text;
    }
    case Kind::other:
        break;
    }
    m_kind = Kind::other;
    return new EmptyStateView(QStringLiteral("doc"), QStringLiteral("Aperçu non disponible"),
                              QStringLiteral("Ce type de fichier ne peut pas être affiché ici. "
                                             "« Enregistrer sous… » le garde sur cet ordinateur."),
                              this);
}

void AttachmentPreview::save() {
    // Only failures are told: the preview has no toast of its own for a success.
    saveData(m_data, FileValidator::sanitizedFileName(m_fileName), QString(),
             [showError = m_showError](const QString& text, bool isError) {
                 if (isError && showError) {
                     showError(text);
                 }
             });
}

} // namespace parlane
