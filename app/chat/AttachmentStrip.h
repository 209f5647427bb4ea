#pragma once
// The pictures and files of a message, in a row aligned at the top: pictures as self-loading
// thumbnails (220 px, generated ones 360 px), files as cards with their symbol, name and detail line
// ("2 Ko · 3 p."). A click opens the attachment through `open` with its id and a file name. Other
// parts take no room. Main thread only.
#include "models/MessagePart.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace parlane {

class AttachmentService;

class AttachmentStrip : public QWidget {
    Q_OBJECT

public:
    using Open = std::function<void(const QString& attachmentId, const QString& fileName)>;

    static constexpr int spacing = 8;
    static constexpr int imageSide = 220;
    static constexpr int generatedImageSide = 360;

    AttachmentStrip(AttachmentService* service, const QList<MessagePart>& parts, Open open,
                    QWidget* parent = nullptr);
    ~AttachmentStrip() override;

    void setParts(const QList<MessagePart>& parts);
    void setOpen(Open open) { m_open = std::move(open); }
    // Whether any part gives an element.
    static bool shows(const MessagePart& part);
    // "2 Ko · 3 p.": the size and the page count, each when known.
    static QString detailLine(const std::optional<qint64>& size, const std::optional<qint64>& pages);
    // The name a part opens under: the image's name or "image.png", "image-generee.png", the file's name.
    static QString openName(const MessagePart& part);

private:
    QWidget* makeElement(const MessagePart& part);

    QPointer<AttachmentService> m_service;
    QList<MessagePart> m_parts;
    Open m_open;
    QHBoxLayout* m_row;
};

} // namespace parlane
