#pragma once
// ImageThumbnails: the gallery's pictures, each fetched once per attachment id through the attachment
// service (its folder first, else a download) and decoded and scaled off the main thread, then kept.
// Views ask for a picture while painting; a picture that arrives is announced. Main thread only.
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>

namespace parlane {

class AttachmentService;

class ImageThumbnails : public QObject {
    Q_OBJECT

public:
    // Pictures are kept at most this many pixels on their longest side.
    static constexpr int maxSide = 560;

    explicit ImageThumbnails(AttachmentService& service, QObject* parent = nullptr);

    // The picture when it is here (null otherwise); starts fetching it the first time it is asked.
    QImage picture(const QString& id);
    bool failed(const QString& id) const { return m_failed.contains(id); }
    bool isLoading(const QString& id) const { return m_loading.contains(id); }

    // Decodes and scales bytes as the worker does.
    static QImage decode(const QByteArray& data);

signals:
    void ready(const QString& id);

private:
    void fetch(const QString& id);

    AttachmentService& m_service;
    QHash<QString, QImage> m_pictures;
    QSet<QString> m_loading;
    QSet<QString> m_failed;
};

} // namespace parlane
