/*
 * Loads one attachment's picture through the service and paints it, or a placeholder, inside a
 * rounded border. load starts a numbered request and loaded takes its answer, so an answer to an
 * outdated request is dropped. The states are held by m_image and m_failed together: a picture, a
 * failure, or neither while loading. Each change also announces a new size, because sizeHint
 * follows the picture.
 */
#include "chat/AttachmentImage.h"

#include "design/ActivityIndicator.h"
#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/PlainText.h"
#include "services/AttachmentService.h"

#include <QPainter>
#include <QPainterPath>

namespace parlane {

namespace {

constexpr int spinnerSide = 16;
constexpr int glyphSide = 24;

} // namespace

AttachmentImage::AttachmentImage(AttachmentService* service, const QString& attachmentId, const QString& name,
                                 int maxSide, QWidget* parent)
    : QAbstractButton(parent)
    , m_service(service)
    , m_attachmentId(attachmentId)
    , m_name(name)
    , m_maxSide(maxSide)
    , m_spinner(new ActivityIndicator(spinnerSide, this)) {
    setObjectName(QStringLiteral("attachment-image"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    PlainText::setToolTip(this, m_name);
    setAccessibleName(QStringLiteral("Image : ") + m_name);
    load();
}

AttachmentImage::~AttachmentImage() = default;

void AttachmentImage::setAttachment(const QString& attachmentId, const QString& name) {
    m_name = name;
    PlainText::setToolTip(this, m_name);
    setAccessibleName(QStringLiteral("Image : ") + m_name);
    // The same file keeps its picture, or its failed state, without another request; only the name
    // was refreshed.
    if (attachmentId == m_attachmentId) {
        return;
    }
    m_attachmentId = attachmentId;
    // Another file: the old picture must not stand for it while it loads.
    m_image = QImage();
    m_failed = false;
    load();
}

bool AttachmentImage::isLoading() const {
    return m_image.isNull() && !m_failed;
}

void AttachmentImage::load() {
    // If file A is requested as number 1 and B as number 2, a late answer for A still carries 1
    // and is ignored by loaded.
    const quint64 generation = ++m_generation;
    m_spinner->setVisible(true);
    updateGeometry();
    update();
    // Without a service the request ends at once as a failed load, so the spinner does not run on.
    if (!m_service) {
        loaded(generation, QImage());
        return;
    }
    m_service->image(m_attachmentId, this,
                     [this, generation](const QImage& image) { loaded(generation, image); });
}

void AttachmentImage::loaded(quint64 generation, const QImage& image) {
    if (generation != m_generation) {
        return;
    }
    m_image = image;
    // A null image is how a failure arrives.
    m_failed = image.isNull();
    m_spinner->setVisible(false);
    updateGeometry();
    update();
}

QSize AttachmentImage::sizeHint() const {
    if (m_image.isNull()) {
        return placeholderSize;
    }
    // Pixels are turned into logical units first: 800×600 at a ratio of 2 is 400×300, which a
    // limit of 200 shrinks to 200×150. Smaller pictures are not enlarged.
    const QSizeF logical = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    const QSizeF fitted = logical.width() > m_maxSide || logical.height() > m_maxSide
                              ? logical.scaled(m_maxSide, m_maxSide, Qt::KeepAspectRatio)
                              : logical;
    // A very flat picture could round to nothing: 2000×2 under a limit of 200 becomes 200×0.2, and
    // the height is raised to 1.
    return QSize(std::max(1, qRound(fitted.width())), std::max(1, qRound(fitted.height())));
}

void AttachmentImage::paintEvent(QPaintEvent*) {
    const DesignTokens& tokens = DesignTokens::shared();
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The half-pixel inset centres the one-pixel border on whole pixels and keeps it inside the
    // widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(bounds, radius, radius);
    if (isDown()) {
        painter.setOpacity(0.8);
    }
    if (!m_image.isNull()) {
        // Restoring drops the clip again; otherwise it would cut away the outer half of the border
        // drawn last.
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(QRectF(rect()), m_image);
        painter.restore();
    } else {
        QColor fill = tokens.color(ColorRole::text);
        fill.setAlphaF(0.06);
        painter.fillPath(clip, fill);
        m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
        if (m_failed) {
            const QRectF glyph(width() / 2.0 - glyphSide / 2.0, height() / 2.0 - glyphSide / 2.0, glyphSide,
                               glyphSide);
            IconTable::paint(painter, glyph, QStringLiteral("photo.badge.exclamationmark"),
                             tokens.color(ColorRole::text2));
        }
    }
    painter.setPen(QPen(tokens.color(ColorRole::border), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(clip);
}

} // namespace parlane
