/*
 * Runs one artifact dialog from fetch to close. The constructor puts up a spinner and starts the
 * request; loaded then swaps the spinner for an error panel or for the preview and source.
 * m_artifact is set only on success, and copying, saving and opening do nothing until it is.
 * Toasts, the question, saving and opening a file go through the Services bundle, so a caller can
 * replace them; fillDefaults completes that bundle before anything else uses it.
 */
#include "chat/ArtifactSheet.h"

#include "api/APIError.h"
#include "api/ArtifactEndpoints.h"
#include "chat/ArtifactPreview.h"
#include "chat/SaveData.h"
#include "design/ActivityIndicator.h"
#include "design/AlertDialog.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "design/Hairline.h"
#include "design/PlainText.h"
#include "design/TokenPalette.h"
#include "platform/ConfinedPath.h"
#include "platform/OwnedFolder.h"
#include "rendering/CodeBlockView.h"
#include "services/AppEnvironment.h"
#include "services/AttachmentService.h"
#include "text/ArtifactFiles.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int headerPadding = 14;
constexpr int bodyPadding = 16;
constexpr int bodySpacing = 14;
constexpr qreal sourceFontSize = 14;

// Replaces only the callbacks left empty, so a caller may supply one and keep the other defaults.
// toast has no default and must be given, since calling an empty std::function throws.
void fillDefaults(ArtifactSheet::Services& services) {
    if (!services.confirm) {
        services.confirm = [](QWidget* parent, const QString& question) {
            AlertDialog dialog(QStringLiteral("Ouvrir dans le navigateur"), question, parent);
            QPushButton* open = dialog.addButton(QStringLiteral("Ouvrir"), QMessageBox::AcceptRole);
            // Cancelling is the default button, so pressing Enter by reflex does not open the
            // page.
            dialog.setDefaultButton(dialog.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole));
            dialog.exec();
            // Only a click on "Ouvrir" counts as a yes; every other way out of the dialog compares
            // unequal and gives false.
            return dialog.clickedButton() == open;
        };
    }
    if (!services.openFile) {
        services.openFile = [](const QUrl& file) { return QDesktopServices::openUrl(file); };
    }
    if (!services.save) {
        // Captured by value, so the stored callback does not point back into the Services object
        // that holds it.
        auto toast = services.toast;
        services.save = [toast](QWidget*, const QByteArray& data, const QString& name, const QString& type) {
            saveData(data, name, type, toast);
        };
    }
}

} // namespace

ArtifactSheet* ArtifactSheet::open(AppEnvironment& environment, const QString& artifactId, QWidget* parent) {
    // Becomes null when the environment is destroyed, so a toast sent after that is dropped
    // instead of reaching a dead object.
    QPointer<AppEnvironment> target(&environment);
    // Filled by position, in the order of the struct's members: the three empty braces are
    // confirm, openFile and save. The API client is held by reference and must outlive the sheet.
    Services services{environment.api(),
                      [target](const QString& text, bool isError) {
                          if (target) {
                              target->toasts().show(text, isError);
                          }
                      },
                      environment.files().copyFolder(),
                      {},
                      {},
                      {}};
    return open(std::move(services), artifactId, parent);
}

// Returns at once, without waiting for the dialog to end. The sheet deletes itself on closing, so
// the returned pointer must not be used after that.
ArtifactSheet* ArtifactSheet::open(Services services, const QString& artifactId, QWidget* parent) {
    auto* sheet = new ArtifactSheet(std::move(services), artifactId, parent);
    // The base name is spelled out because the static open overloads hide QDialog's own.
    sheet->QDialog::open();
    return sheet;
}

QString ArtifactSheet::browserQuestion() {
    return QStringLiteral(
        "Ce contenu a été écrit par le modèle et peut exécuter des scripts. L'ouvrir dans le "
        "navigateur ?");
}

// Types compare exactly. For those other than html and svg the text promises no browser, since the
// desktop chooses the program.
QString ArtifactSheet::browserHelp(const QString& type) {
    return type == u"html" || type == u"svg"
               ? QStringLiteral("Ouvre le fichier dans le navigateur par défaut")
               : QStringLiteral("Enregistre la source et l'ouvre avec l'application par défaut");
}

QString ArtifactSheet::subtitle(const Artifact& artifact) {
    return artifact.type + QStringLiteral(" · version ") + QString::number(artifact.version);
}

ArtifactSheet::ArtifactSheet(Services services, const QString& artifactId, QWidget* parent)
    : QDialog(parent)
    , m_services(std::move(services))
    , m_artifactId(artifactId) {
    fillDefaults(m_services);
    setObjectName(QStringLiteral("artifact-sheet"));
    // Closing by "Fermer" or Escape deletes the sheet too, as QDialog applies this flag whenever
    // it is done.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Artefact"));
    setMinimumSize(smallestSize);
    resize(idealSize);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    buildHeader(m_column);
    m_column->addWidget(new Hairline(this));
    setBody(new ActivityIndicator(20, this));

    // Started last, because loaded writes to the labels, buttons and column built above.
    m_fetch =
        ArtifactEndpoints::artifact(m_services.api, artifactId, this,
                                    [this](Result<Artifact, APIError> answer) { loaded(std::move(answer)); });
}

ArtifactSheet::~ArtifactSheet() {
    // The callback captures this, so a request still under way must not outlive the sheet.
    m_fetch.abort();
}

void ArtifactSheet::buildHeader(QVBoxLayout* column) {
    auto* header = new QHBoxLayout();
    header->setContentsMargins(headerPadding, headerPadding, headerPadding, headerPadding);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    // The title and the type are the model's words: shown as written, never as markup.
    m_title = new QLabel(QStringLiteral("Artefact"), this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(DesignTokens::font(FontRole::headline));
    m_subtitle = new QLabel(this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(DesignTokens::font(FontRole::caption2));
    TokenPalette::tint(m_subtitle, QPalette::WindowText, ColorRole::text2);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);

    m_copy = new QPushButton(QStringLiteral("Copier"), this);
    m_save = new QPushButton(QStringLiteral("Enregistrer…"), this);
    m_browser = new QPushButton(QStringLiteral("Ouvrir dans le navigateur"), this);
    m_close = new QPushButton(QStringLiteral("Fermer"), this);
    for (QPushButton* button : {m_copy, m_save, m_browser, m_close}) {
        // Push buttons in a QDialog are auto-default, so Enter would otherwise press one of them.
        button->setAutoDefault(false);
        header->addWidget(button);
    }
    // These act on a loaded artifact, so they stay hidden until loaded has one; after a failure
    // they are never shown.
    m_copy->hide();
    m_save->hide();
    m_browser->hide();
    connect(m_copy, &QPushButton::clicked, this, &ArtifactSheet::copy);
    connect(m_save, &QPushButton::clicked, this, &ArtifactSheet::saveToFile);
    connect(m_browser, &QPushButton::clicked, this, &ArtifactSheet::openInBrowser);
    // Escape rejects the dialog too.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    column->addLayout(header);
}

// Replaces whatever fills the space under the header. The new body is appended to the column, so
// the header and its line must already be there, as they are when the constructor first calls
// this.
void ArtifactSheet::setBody(QWidget* body) {
    if (m_body != nullptr) {
        m_column->removeWidget(m_body);
        // Deleted only once control is back in the event loop, so code of the old body that may
        // still be running is not cut off.
        m_body->deleteLater();
    }
    m_body = body;
    // The spinner is centred at its own size. An empty alignment lets any other body fill the
    // whole area.
    m_column->addWidget(
        m_body, 1, qobject_cast<ActivityIndicator*>(body) != nullptr ? Qt::AlignCenter : Qt::Alignment());
}

void ArtifactSheet::loaded(Result<Artifact, APIError> answer) {
    // The content is looked at only when the answer holds an artifact, so the order of these two
    // tests matters.
    if (!answer) {
        m_error = answer.error().message.isEmpty() ? QStringLiteral("Chargement impossible")
                                                   : answer.error().message;
    } else if (!answer->content) {
        // Nothing will ever come for it: say so instead of waiting on.
        m_error = QStringLiteral("Cet artefact n'a pas de contenu.");
    }
    // Both failures end here, with m_artifact still empty and the title as the constructor set it.
    if (m_error) {
        setBody(new EmptyStateView(QStringLiteral("exclamationmark.triangle"),
                                   QStringLiteral("Artefact indisponible"), *m_error, this));
        return;
    }
    // From here on the content is known to be present, which is why the methods below read it
    // without a test once m_artifact is set.
    m_artifact = answer.value();
    m_title->setText(m_artifact->title);
    setWindowTitle(m_artifact->title);
    m_subtitle->setText(subtitle(*m_artifact));
    m_copy->show();
    m_save->show();
    m_browser->setVisible(isWebArtifact(m_artifact->type));
    PlainText::setToolTip(m_browser, browserHelp(m_artifact->type));
    setBody(makeShownBody(*m_artifact));
}

// Needs an artifact that has content, which loaded has checked.
QWidget* ArtifactSheet::makeShownBody(const Artifact& artifact) {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("artifact-body"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the area, so long text wraps again when the sheet is
    // resized.
    scroll->setWidgetResizable(true);
    // A bar that came and went would change the width left for the content, and with it the height
    // of wrapped text.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(bodyPadding, bodyPadding, bodyPadding, bodyPadding);
    column->setSpacing(bodySpacing);
    // May be null, for a kind without a preview or for text that does not parse; the source is
    // added either way.
    m_preview = ArtifactPreview::make(artifact, *artifact.content, sourceFontSize, content);
    if (m_preview != nullptr) {
        column->addWidget(m_preview);
    }
    column->addWidget(new CodeBlockView(artifact.language.value_or(artifact.type), *artifact.content,
                                        sourceFontSize, content));
    // Takes up the spare height, so a short artifact stays at the top.
    column->addStretch(1);
    // Called after the layout is filled, as QScrollArea expects; the area then owns the content.
    scroll->setWidget(content);
    return scroll;
}

void ArtifactSheet::copy() {
    // The method is public, so a hidden button does not prove that something is loaded.
    if (!m_artifact) {
        return;
    }
    QGuiApplication::clipboard()->setText(*m_artifact->content);
    m_services.toast(QStringLiteral("Artefact copié"), false);
}

void ArtifactSheet::saveToFile() {
    if (!m_artifact) {
        return;
    }
    m_services.save(this, m_artifact->content->toUtf8(), artifactSaveName(*m_artifact),
                    artifactSaveType(*m_artifact));
}

void ArtifactSheet::openInBrowser() {
    // The type is tested again, because this can be called without the button that loaded hides
    // for other types.
    if (!m_artifact || !isWebArtifact(m_artifact->type)) {
        return;
    }
    // Asked before the file is written, so a refusal leaves no copy on disk.
    if (!m_services.confirm(this, browserQuestion())) {
        return;
    }
    // The id names the file: only a plain one may.
    const std::optional<QString> path =
        isSafeFileId(m_artifact->id)
            ? writeOwnedFile(m_services.copyFolder,
                             m_artifact->id + u'.' + artifactFileExtension(*m_artifact),
                             m_artifact->content->toUtf8())
            : std::nullopt;
    // An id that is refused and a write that fails both arrive here as null, give the same message
    // and open nothing.
    if (!path) {
        m_services.toast(QStringLiteral("Impossible d'écrire la copie de l'artefact."), true);
        return;
    }
    // fromLocalFile encodes characters such as "#" in the path, which would otherwise be read as
    // part of the URL syntax.
    m_services.openFile(QUrl::fromLocalFile(*path));
}

} // namespace parlane
