#pragma once
// ImagesViewModel: the state and operations of the images screen: the generation form (a
// description, a size, a quality; one image at a time, the elapsed seconds, a spending-limit refusal
// kept for a banner, the last image made) and the gallery of generated images with its actions
// (preview in the app's window, save, copy the picture or the description, reuse the description).
// A generation is not cancelled by the screen going away: its end then only shows its toast. Gallery
// loads are numbered and only the newest request's answer applies. Main thread only.
#include "api/APIError.h"
#include "models/GeneratedImageItem.h"
#include "models/Result.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>
#include <optional>

namespace parlane {

class APIClient;
class AttachmentService;
class Clock;
class ToastCenter;

class ImagesViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr int promptLimit = 4000;

    struct Services {
        APIClient& api;
        ToastCenter& toasts;
        AttachmentService& files;
        Clock& clock;
    };
    struct Option {
        QString value;
        QString label;
    };
    static const QList<Option>& sizeOptions();
    static const QList<Option>& qualityOptions();

    // Offers the kept copy at `path` for saving under a suggested name (the screen opens the save
    // dialog; the file is copied on a worker, never read whole on the window's thread).
    using SaveOffer =
        std::function<void(const QString& path, const QString& suggestedName, const QString& mime)>;
    using CopyImage = std::function<void(const QImage& image)>;
    using CopyText = std::function<void(const QString& text)>;

    explicit ImagesViewModel(Services services, QObject* parent = nullptr);

    Services& services() { return m_services; }
    // The screen's dialogs and clipboard; tests record them instead.
    void setSaveOffer(SaveOffer offer) { m_saveOffer = std::move(offer); }
    void setClipboard(CopyImage image, CopyText text);

    // ---- the form ----
    const QString& prompt() const { return m_prompt; }
    void setPrompt(const QString& prompt);
    const QString& size() const { return m_size; }
    void setSize(const QString& size);
    const QString& quality() const { return m_quality; }
    void setQuality(const QString& quality);
    bool generating() const { return m_generating; }
    // Whole seconds since the generation started, never below 0.
    qint64 elapsedSeconds() const;
    std::chrono::milliseconds startedAt() const { return m_startedAt; }
    const std::optional<QString>& budgetError() const { return m_budgetError; }
    void dismissBudgetError();
    const std::optional<QString>& lastId() const { return m_lastId; }
    // The description without blanks and line breaks at its ends, and its length in characters.
    QString trimmedPrompt() const;
    qsizetype promptLength() const;
    bool canGenerate() const;
    void startGeneration();

    // ---- the gallery ----
    void loadGallery(std::function<void()> finished = {});
    // A successful load's result: the items in the server's order.
    void applyGallery(QList<GeneratedImageItem> items);
    const QList<GeneratedImageItem>& images() const { return m_images; }
    const GeneratedImageItem* image(const QString& id) const;
    bool loaded() const { return m_loaded; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    QString galleryTitle() const;
    const QSet<QString>& busy() const { return m_busy; }
    enum class Action { preview, save, copyImage };
    void runBusy(const GeneratedImageItem& item, Action action);
    void copyPrompt(const GeneratedImageItem& item);
    void reusePrompt(const GeneratedImageItem& item);
    // Clicking the last image: its preview, when the gallery holds it.
    void previewLast();
    const std::optional<QString>& previewPath() const { return m_previewPath; }
    const std::optional<GeneratedImageItem>& previewItem() const { return m_previewItem; }
    void clearPreview();

    // The name the save dialog suggests: the file name with ".png" for its extension, made safe.
    static QString saveName(const GeneratedImageItem& item);

signals:
    void formChanged();
    void generatingChanged();
    void budgetErrorChanged();
    void lastIdChanged();
    void galleryChanged();
    void busyChanged();
    void previewChanged();
    // "Réutiliser la description": the field takes the focus.
    void promptFocusRequested();

private:
    void generated(Result<QString, APIError> answer);
    void setBusy(const QString& id, bool busy);
    void preview(const GeneratedImageItem& item);
    void save(const GeneratedImageItem& item);
    void copyImage(const GeneratedImageItem& item);

    Services m_services;
    SaveOffer m_saveOffer;
    CopyImage m_copyImage;
    CopyText m_copyText;

    QString m_prompt;
    QString m_size = QStringLiteral("1024x1024");
    QString m_quality = QStringLiteral("medium");
    bool m_generating = false;
    std::chrono::milliseconds m_startedAt{0};
    std::optional<QString> m_budgetError;
    std::optional<QString> m_lastId;
    QList<GeneratedImageItem> m_images;
    QHash<QString, qsizetype> m_positions; // id → first position in m_images
    bool m_loaded = false;
    std::optional<QString> m_loadError;
    quint64 m_galleryTicket = 0;
    std::optional<QString> m_previewPath;
    std::optional<GeneratedImageItem> m_previewItem;
    QSet<QString> m_busy;
};

} // namespace parlane
