/*
 * Lays out the pictures and files of a message as a row of clickable elements. setParts() empties
 * the row and has makeElement() build a widget for each part that has one, wiring its click to
 * m_open with the attachment id and the name from openName(). Loading is left to the picture
 * widgets, which are given the service.
 */
#include "chat/AttachmentStrip.h"

#include "chat/AttachmentImage.h"
#include "chat/FileCard.h"
#include "models/Format.h"
#include "services/AttachmentService.h"

#include <QHBoxLayout>

namespace parlane {

AttachmentStrip::AttachmentStrip(AttachmentService* service, const QList<MessagePart>& parts, Open open,
                                 QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_open(std::move(open))
    , m_row(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("attachment-strip"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(spacing);
    m_row->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setParts(parts);
}

AttachmentStrip::~AttachmentStrip() = default;

// These must stay the same three kinds that makeElement() builds, or a caller would expect a strip
// for a part that leaves it empty.
bool AttachmentStrip::shows(const MessagePart& part) {
    const MessagePart::Kind kind = part.kind();
    return kind == MessagePart::Kind::Image || kind == MessagePart::Kind::GeneratedImage ||
           kind == MessagePart::Kind::File;
}

QString AttachmentStrip::detailLine(const std::optional<qint64>& size, const std::optional<qint64>& pages) {
    QStringList pieces;
    const QString bytes = size ? Format::bytes(size) : QString();
    // Unknown or blank pieces are left out with their separator: a page count of 3 alone gives "3
    // p.", and nothing known gives an empty string.
    if (!bytes.isEmpty()) {
        pieces.append(bytes);
    }
    if (pages) {
        pieces.append(QString::number(*pages) + QStringLiteral(" p."));
    }
    return pieces.join(QStringLiteral(" · "));
}

QString AttachmentStrip::openName(const MessagePart& part) {
    if (const auto* image = part.as<MessagePart::Image>()) {
        // The default stands in for an absent name only; a name that is present but empty is
        // returned empty.
        return image->name.value_or(QStringLiteral("image.png"));
    }
    if (part.as<MessagePart::GeneratedImage>() != nullptr) {
        return QStringLiteral("image-generee.png");
    }
    if (const auto* file = part.as<MessagePart::File>()) {
        return file->name;
    }
    return {};
}

void AttachmentStrip::setParts(const QList<MessagePart>& parts) {
    // An unchanged list keeps its widgets, so pictures already loaded are not built and loaded
    // again.
    if (parts == m_parts && m_row->count() > 0) {
        return;
    }
    m_parts = parts;
    while (QLayoutItem* item = m_row->takeAt(0)) {
        // takeAt() hands over the layout item without deleting it or its widget, so both are
        // deleted here. This happens at once: pointers to the old elements are invalid after
        // setParts().
        delete item->widget();
        delete item;
    }
    for (const MessagePart& part : parts) {
        if (QWidget* element = makeElement(part)) {
            m_row->addWidget(element, 0, Qt::AlignTop);
        }
    }
}

QWidget* AttachmentStrip::makeElement(const MessagePart& part) {
    QAbstractButton* element = nullptr;
    QString attachmentId;
    if (const auto* image = part.as<MessagePart::Image>()) {
        attachmentId = image->attachmentId;
        element = new AttachmentImage(m_service, attachmentId, image->name.value_or(QStringLiteral("image")),
                                      imageSide, this);
    } else if (const auto* generated = part.as<MessagePart::GeneratedImage>()) {
        attachmentId = generated->attachmentId;
        element = new AttachmentImage(m_service, attachmentId, generated->prompt, generatedImageSide, this);
    } else if (const auto* file = part.as<MessagePart::File>()) {
        attachmentId = file->attachmentId;
        element = new FileCard(*file, this);
    } else {
        return nullptr;
    }
    // The opening name can differ from the one given to the thumbnail: a generated picture is
    // labelled with its prompt but opens as image-generee.png.
    const QString name = openName(part);
    connect(element, &QAbstractButton::clicked, this, [this, attachmentId, name] {
        // m_open is read at click time, so setOpen() also changes what existing elements do.
        if (m_open) {
            m_open(attachmentId, name);
        }
    });
    return element;
}

} // namespace parlane
