#pragma once
// The artifact sheet: a window-modal dialog over the chat that fetches one artifact and shows its
// title, kind and version, a preview by kind above its highlighted source, and the actions "Copier",
// "Enregistrer…", "Ouvrir dans le navigateur" (web kinds) and "Fermer". It fetches once; while loading
// only "Fermer" is offered; a failed fetch, or an artifact without content, shows "Artefact
// indisponible". Opening in the browser asks first (the page was written by the model and may run
// scripts) and writes the source into the private copy folder, never a shared temporary folder.
#include "api/APIError.h"
#include "api/Call.h"
#include "models/Artifact.h"
#include "models/Result.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QUrl;
class QVBoxLayout;

namespace parlane {

class APIClient;
class AppEnvironment;

class ArtifactSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize idealSize{760, 600};
    static constexpr QSize smallestSize{620, 440};

    struct Services {
        APIClient& api;
        std::function<void(const QString& text, bool isError)> toast;
        QString copyFolder; // where artifacts opened in the browser are written
        // Defaults: a question box, the desktop's opening of a file, the save dialog.
        std::function<bool(QWidget* parent, const QString& question)> confirm;
        std::function<bool(const QUrl& file)> openFile;
        std::function<void(QWidget* parent, const QByteArray& data, const QString& suggestedName,
                           const QString& mimeType)>
            save;
    };

    // What the chat screen's openArtifact calls: the sheet of `artifactId` over `parent`.
    static ArtifactSheet* open(AppEnvironment& environment, const QString& artifactId, QWidget* parent);
    static ArtifactSheet* open(Services services, const QString& artifactId, QWidget* parent);

    static QString browserQuestion();
    // The help text of "Ouvrir dans le navigateur" for a type.
    static QString browserHelp(const QString& type);
    // "html · version 2".
    static QString subtitle(const Artifact& artifact);

    ~ArtifactSheet() override;

    const std::optional<Artifact>& artifact() const { return m_artifact; }
    const std::optional<QString>& error() const { return m_error; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* browserButton() const { return m_browser; }
    QPushButton* closeButton() const { return m_close; }
    QWidget* body() const { return m_body; }
    // Null unless the artifact is shown and its kind has a preview.
    QWidget* preview() const { return m_preview; }

    void copy();
    void saveToFile();
    void openInBrowser();

private:
    ArtifactSheet(Services services, const QString& artifactId, QWidget* parent);
    void loaded(Result<Artifact, APIError> answer);
    void setBody(QWidget* body);
    QWidget* makeShownBody(const Artifact& artifact);
    void buildHeader(QVBoxLayout* column);

    Services m_services;
    QString m_artifactId;
    Call m_fetch;
    std::optional<Artifact> m_artifact;
    std::optional<QString> m_error;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_browser = nullptr;
    QPushButton* m_close = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_preview = nullptr;
};

} // namespace parlane
