#pragma once
// The picture of one attachment, loading itself through the attachment service: a 120 × 90 placeholder
// with a spinner while it loads, the picture fitted in a `maxSide` square once it has come, or the
// failure glyph when there is none. A click opens it. Changing the id clears the picture at once, and
// an answer for an earlier id is ignored. Main thread only.
#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QString>

namespace parlane {

class ActivityIndicator;
class AttachmentService;

class AttachmentImage : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr QSize placeholderSize{120, 90};
    static constexpr qreal radius = 10;

    // A null `service` shows the failure glyph.
    AttachmentImage(AttachmentService* service, const QString& attachmentId, const QString& name, int maxSide,
                    QWidget* parent = nullptr);
    ~AttachmentImage() override;

    const QString& attachmentId() const { return m_attachmentId; }
    const QString& name() const { return m_name; }
    // Loads the new id's picture (nothing when it is the same).
    void setAttachment(const QString& attachmentId, const QString& name);

    bool hasImage() const { return !m_image.isNull(); }
    bool failed() const { return m_failed; }
    bool isLoading() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void loaded(quint64 generation, const QImage& image);

    QPointer<AttachmentService> m_service;
    QString m_attachmentId;
    QString m_name;
    int m_maxSide;
    QImage m_image;
    bool m_failed = false;
    quint64 m_generation = 0; // the latest load; older answers are dropped
    ActivityIndicator* m_spinner;
};

} // namespace parlane
