/*
 * Holds the state behind the images screen: the form's values, the running generation, the gallery
 * list and the preview. startGeneration sends the request, generated handles its answer, and a
 * success goes on to loadGallery before the form is released. Gallery answers are numbered so that
 * only the latest request changes the list, from which image() then serves lookups by id. Work on
 * one image's file enters through runBusy, which marks the id, and the callback that ends the work
 * unmarks it. Changes are announced by signals, and toasts report how an action ended.
 */
#include "library/ImagesViewModel.h"

#include "api/FileValidator.h"
#include "api/ImageEndpoints.h"
#include "chat/SaveData.h"
#include "design/ToastCenter.h"
#include "models/CharacterCut.h"
#include "models/Clock.h"
#include "services/AttachmentService.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace parlane {

namespace {

// The status is read only for server errors. The code "budget" counts whatever the kind of error,
// so a refusal that does not arrive as a 402 is recognised as well.
bool isBudgetRefusal(const APIError& error) {
    return (error.kind == APIError::Kind::Server && error.status() == 402) ||
           error.code == QStringLiteral("budget");
}

} // namespace

const QList<ImagesViewModel::Option>& ImagesViewModel::sizeOptions() {
    static const QList<Option> options = {
        {QStringLiteral("1024x1024"), QStringLiteral("1024 × 1024 (carré)")},
        {QStringLiteral("1536x1024"), QStringLiteral("1536 × 1024 (paysage)")},
        {QStringLiteral("1024x1536"), QStringLiteral("1024 × 1536 (portrait)")},
        {QStringLiteral("auto"), QStringLiteral("Automatique")},
    };
    return options;
}

const QList<ImagesViewModel::Option>& ImagesViewModel::qualityOptions() {
    static const QList<Option> options = {
        {QStringLiteral("low"), QStringLiteral("Basse")},
        {QStringLiteral("medium"), QStringLiteral("Moyenne")},
        {QStringLiteral("high"), QStringLiteral("Haute")},
        {QStringLiteral("auto"), QStringLiteral("Auto")},
    };
    return options;
}

ImagesViewModel::ImagesViewModel(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_startedAt(services.clock.now()) {
    // Captures the toast centre and not this model, so the report given to saveFile does not
    // depend on the model.
    m_saveOffer = [toasts = &services.toasts](const QString& path, const QString& name, const QString& mime) {
        saveFile(path, name, mime, toastReport(*toasts));
    };
    m_copyImage = [](const QImage& image) { QGuiApplication::clipboard()->setImage(image); };
    m_copyText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
}

// Replaces both ways out to the clipboard at once; copyImage and copyPrompt go through these
// functions and never touch the clipboard directly.
void ImagesViewModel::setClipboard(CopyImage image, CopyText text) {
    m_copyImage = std::move(image);
    m_copyText = std::move(text);
}

// ---- the form ----

void ImagesViewModel::setPrompt(const QString& prompt) {
    // An unchanged value emits nothing, so a listener that writes the same value back on
    // formChanged does not loop. The size and quality setters keep the same rule.
    if (m_prompt != prompt) {
        m_prompt = prompt;
        emit formChanged();
    }
}

void ImagesViewModel::setSize(const QString& size) {
    if (m_size != size) {
        m_size = size;
        emit formChanged();
    }
}

void ImagesViewModel::setQuality(const QString& quality) {
    if (m_quality != quality) {
        m_quality = quality;
        emit formChanged();
    }
}

qint64 ImagesViewModel::elapsedSeconds() const {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(m_services.clock.now() - m_startedAt);
    // Whole seconds, cut and not rounded: 2.9 s counts as 2. A clock set back during a generation
    // gives 0 instead of a negative number.
    return std::max<qint64>(0, elapsed.count());
}

void ImagesViewModel::dismissBudgetError() {
    if (m_budgetError) {
        m_budgetError.reset();
        emit budgetErrorChanged();
    }
}

QString ImagesViewModel::trimmedPrompt() const {
    return m_prompt.trimmed();
}

// Counts the trimmed text, the same text canGenerate tests and startGeneration sends, so
// surrounding blanks do not use up the limit.
qsizetype ImagesViewModel::promptLength() const {
    return characterCount(trimmedPrompt());
}

bool ImagesViewModel::canGenerate() const {
    const QString trimmed = trimmedPrompt();
    // Asking for promptLimit + 1 characters makes the limit inclusive: a description of exactly
    // promptLimit characters passes, one more is refused.
    return !m_generating && !trimmed.isEmpty() && !hasAtLeastCharacters(trimmed, promptLimit + 1);
}

void ImagesViewModel::startGeneration() {
    if (!canGenerate()) {
        return;
    }
    const QString description = trimmedPrompt();
    // Set before any signal goes out, so a listener that calls startGeneration again is refused by
    // canGenerate. The start time also comes before generatingChanged, so the seconds count from
    // this request.
    m_generating = true;
    m_startedAt = m_services.clock.now();
    dismissBudgetError();
    emit generatingChanged();
    // The request is bound to the toast centre, not to this screen: leaving the screen does not
    // cancel it, and its end still toasts.
    QPointer<ImagesViewModel> self(this);
    ToastCenter* toasts = &m_services.toasts;
    ImageEndpoints::generateImage(m_services.api, description, m_size, m_quality, std::nullopt, toasts,
                                  [self, toasts](Result<QString, APIError> answer) {
                                      // With the model gone there is no form or gallery to update,
                                      // so only the toast remains.
                                      if (self) {
                                          self->generated(std::move(answer));
                                      } else if (answer) {
                                          toasts->show(QStringLiteral("Image générée"));
                                      } else {
                                          toasts->show(answer.error().message, true);
                                      }
                                  });
}

void ImagesViewModel::generated(Result<QString, APIError> answer) {
    if (!answer) {
        // A spending refusal is kept for the banner as well as toasted; dismissBudgetError or the
        // next generation removes it.
        if (isBudgetRefusal(answer.error())) {
            m_budgetError = answer.error().message;
            emit budgetErrorChanged();
        }
        m_services.toasts.show(answer.error().message, true);
        m_generating = false;
        emit generatingChanged();
        return;
    }
    m_lastId = answer.value();
    emit lastIdChanged();
    m_services.toasts.show(QStringLiteral("Image générée"));
    // The form is ready again only once the new image is in the gallery.
    loadGallery([this] {
        // loadGallery calls this for a failed or outdated answer too, so a gallery that cannot
        // load does not leave the form locked.
        m_generating = false;
        emit generatingChanged();
    });
}

// ---- the gallery ----

void ImagesViewModel::loadGallery(std::function<void()> finished) {
    // If a refresh takes ticket 5 and a finished generation then takes 6, answer 5 is ignored
    // whether it comes before or after answer 6.
    const quint64 ticket = ++m_galleryTicket;
    ImageEndpoints::images(
        m_services.api, this,
        [this, ticket, finished = std::move(finished)](Result<QList<JSONValue>, APIError> answer) {
            // An older request answering late changes nothing.
            if (ticket == m_galleryTicket) {
                if (answer) {
                    applyGallery(GeneratedImageItem::list(answer.value()));
                } else if (answer.error().kind != APIError::Kind::Cancelled) {
                    // A first failure has the error page to itself. Later ones are toasted too,
                    // because images already on screen would hide the error. The list is left
                    // untouched, and a cancelled request changes nothing.
                    if (m_loaded) {
                        m_services.toasts.show(answer.error().message, true);
                    }
                    m_loadError = answer.error().message;
                    m_loaded = true;
                    emit galleryChanged();
                }
            }
            // Outside the ticket test: the caller is waiting for its own request to end, even if a
            // newer one has overtaken it.
            if (finished) {
                finished();
            }
        });
}

void ImagesViewModel::applyGallery(QList<GeneratedImageItem> items) {
    m_images = std::move(items);
    m_positions.clear();
    // Runs backwards so that the first of two equal ids wins: for a, b, a the entry for a is set
    // to 2 and then replaced by 0. An empty list starts at -1 and skips the loop.
    for (qsizetype i = m_images.size() - 1; i >= 0; --i) {
        m_positions.insert(m_images[i].id, i);
    }
    m_loadError.reset();
    m_loaded = true;
    emit galleryChanged();
}

// The pointer leads into m_images and lasts until the next applyGallery, so a caller that needs
// the item for longer must copy it. An unknown id gives null.
const GeneratedImageItem* ImagesViewModel::image(const QString& id) const {
    const auto found = m_positions.constFind(id);
    return found == m_positions.constEnd() ? nullptr : &m_images[found.value()];
}

QString ImagesViewModel::galleryTitle() const {
    // The count appears only after a successful load, including "· 0" for an empty gallery. A
    // failed reload drops it, even though the earlier images are still held.
    if (m_loaded && !m_loadError) {
        return QStringLiteral("Historique · ") + QString::number(m_images.size());
    }
    return QStringLiteral("Historique");
}

void ImagesViewModel::setBusy(const QString& id, bool busy) {
    // Compared before the set is modified; afterwards the two would always match and busyChanged
    // would never be sent.
    const bool changed = busy != m_busy.contains(id);
    if (busy) {
        m_busy.insert(id);
    } else {
        m_busy.remove(id);
    }
    if (changed) {
        emit busyChanged();
    }
}

// Sets the mark that preview, save and copyImage clear in their callbacks, on success and on
// failure alike. A new action must do the same or its card stays busy.
void ImagesViewModel::runBusy(const GeneratedImageItem& item, Action action) {
    setBusy(item.id, true);
    switch (action) {
    case Action::preview:
        preview(item);
        break;
    case Action::save:
        save(item);
        break;
    case Action::copyImage:
        copyImage(item);
        break;
    }
}

void ImagesViewModel::preview(const GeneratedImageItem& item) {
    // The item is captured by value, since the reference may lead into m_images and a reload can
    // replace that list before the file arrives.
    m_services.files.localFile(item.id, item.filename, this, [this, item](Result<QString, APIError> path) {
        if (path) {
            // Path and item are set together before the signal, because the screen opens a window
            // only when it finds both.
            m_previewPath = path.value();
            m_previewItem = item;
            emit previewChanged();
        } else {
            m_services.toasts.show(path.error().message, true);
        }
        setBusy(item.id, false);
    });
}

void ImagesViewModel::clearPreview() {
    if (m_previewPath) {
        m_previewPath.reset();
        m_previewItem.reset();
        emit previewChanged();
    }
}

void ImagesViewModel::previewLast() {
    if (!m_lastId) {
        return;
    }
    // The last image may not be in the list, for instance when the gallery failed to load after
    // the generation; then nothing happens.
    if (const GeneratedImageItem* item = image(*m_lastId)) {
        runBusy(*item, Action::preview);
    }
}

QString ImagesViewModel::saveName(const GeneratedImageItem& item) {
    QString name = item.filename;
    if (!name.toLower().endsWith(QLatin1String(".png"))) {
        const qsizetype slash = name.lastIndexOf(u'/');
        const qsizetype dot = name.lastIndexOf(u'.');
        // Replaces an extension but not a leading dot or a dot in a folder part: "chat.webp"
        // becomes "chat.png", ".webp" becomes ".webp.png" and "a.b/photo" becomes "a.b/photo.png"
        // before the name is sanitised. A name already ending in ".PNG" skips this block.
        if (dot > slash + 1) {
            name.truncate(dot);
        }
        name += QStringLiteral(".png");
    }
    return FileValidator::sanitizedFileName(name);
}

void ImagesViewModel::save(const GeneratedImageItem& item) {
    m_services.files.keptFile(item.id, this, [this, item](Result<QString, APIError> path) {
        if (path) {
            // The file is saved as the server keeps it, whatever its format.
            m_saveOffer(path.value(), saveName(item), QStringLiteral("image/png"));
        } else {
            m_services.toasts.show(path.error().message, true);
        }
        setBusy(item.id, false);
    });
}

void ImagesViewModel::copyImage(const GeneratedImageItem& item) {
    m_services.files.image(item.id, this, [this, id = item.id](const QImage& image) {
        // A null image is the only sign of failure here, so the message is a fixed one.
        if (image.isNull()) {
            m_services.toasts.show(QStringLiteral("Image indisponible."), true);
        } else {
            m_copyImage(image);
            m_services.toasts.show(QStringLiteral("Image copiée"));
        }
        setBusy(id, false);
    });
}

// Needs no file, so it finishes at once and bypasses the busy mark.
void ImagesViewModel::copyPrompt(const GeneratedImageItem& item) {
    if (item.hasPrompt()) {
        m_copyText(*item.prompt);
        m_services.toasts.show(QStringLiteral("Description copiée"));
    }
}

void ImagesViewModel::reusePrompt(const GeneratedImageItem& item) {
    if (item.hasPrompt()) {
        setPrompt(*item.prompt);
        // Sent even when the prompt was already in the form and setPrompt emitted nothing, so the
        // focus request does not depend on a change.
        emit promptFocusRequested();
    }
}

} // namespace parlane
