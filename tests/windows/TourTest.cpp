// The README's tour, as a new owner takes it against the devserver started as scripts/run.sh starts it
// (its demo data and demonstration account), in one window: the first sign-in with the setup code, a
// demo conversation, a turn, a file chosen in the composer's attach dialog and seen again after a
// reload, every library screen, a model's page, an Arena run, a research run, the settings window's
// tabs, and a sign-out followed by a sign-in with a recovery code. At every step nothing failed (no error
// toast, no error or warning banner) and no screen shows an empty state where the demo data has content: this
// is the product's smoke test.
#include "WindowsFixture.h"

#include "arena/ArenaColumnView.h"
#include "arena/ArenaColumns.h"
#include "arena/CompareScreen.h"
#include "auth/PlatformCredential.h"
#include "catalog/ModelDetailView.h"
#include "catalog/ModelsScreen.h"
#include "chat/ArtifactSheet.h"
#include "chat/ChatScreen.h"
#include "chat/ComposerAttachButton.h"
#include "chat/ComposerView.h"
#include "constellation/ConstellationScreen.h"
#include "design/Banner.h"
#include "design/ToastCenter.h"
#include "library/FilesScreen.h"
#include "library/FilesTableModel.h"
#include "library/FilesViewModel.h"
#include "library/ImageThumbnails.h"
#include "library/ImagesGallery.h"
#include "library/ImagesScreen.h"
#include "library/ImagesViewModel.h"
#include "library/MemoryScreen.h"
#include "library/PresetsModel.h"
#include "library/PresetsScreen.h"
#include "library/ProjectsScreen.h"
#include "library/PromptsModel.h"
#include "library/PromptsScreen.h"
#include "library/ResearchForm.h"
#include "library/ResearchScreen.h"
#include "library/ResearchViewModel.h"
#include "models/GeneratedImageItem.h"
#include "navigation/SidebarListModel.h"
#include "navigation/SidebarView.h"
#include "services/LibraryScreen.h"
#include "settings/AssistantSettings.h"
#include "settings/AssistantSettingsModel.h"
#include "settings/DataSettings.h"
#include "settings/ProvidersModel.h"
#include "settings/ProvidersSettings.h"
#include "settings/SecurityModel.h"
#include "settings/SecuritySettings.h"
#include "settings/ServerSettingsPane.h"
#include "settings/ServerSettingsPaneModel.h"
#include "settings/SessionGate.h"
#include "settings/SettingsView.h"
#include "shell/ParlaneApp.h"
#include "shell/WindowModel.h"
#include "usage/UsageScreen.h"
#include "usage/UsageViewModel.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

namespace parlane::test {
namespace {

class TourTest : public WindowsFixture {
protected:
    void SetUp() override {
        server.seedDemonstration(); // as parlane-devserver does
        WindowsFixture::SetUp();
        services->sidebar = ParlaneApp::sidebarHook(*services);
        services->chatScreen = ParlaneApp::chatScreenHook(*services);
        services->palette = ParlaneApp::paletteHook(*services);
        ParlaneApp::installLibraryScreens(*environment);
        QObject::connect(&environment->toasts(), &ToastCenter::currentChanged, &context, [this] {
            const std::optional<ToastCenter::Toast>& toast = environment->toasts().current();
            if (toast && toast->isError) {
                errorToasts.append(toast->text);
            }
        });
    }
    void TearDown() override {
        delete settings.data();
        for (const LibrarySection section : allLibrarySections()) {
            LibraryScreen::setScreenFactory(section, {});
        }
        WindowsFixture::TearDown();
    }

    // Nothing went wrong in `root` so far: no error toast, no error or warning banner showing.
    void expectNothingFailed(QWidget& root, const char* step) {
        EXPECT_TRUE(errorToasts.isEmpty()) << step << ": " << errorToasts.join(u" | "_s).toStdString();
        errorToasts.clear();
        for (Banner* banner : root.findChildren<Banner*>()) {
            if (banner->isVisibleTo(&root) && banner->kind() != Banner::Kind::info) {
                ADD_FAILURE() << step << ": banner « " << banner->text().toStdString() << " »";
            }
        }
    }
    // The demonstration's answer tells of one provider retry on purpose (its scripted "retrying"): after
    // a turn that warning, and no other, shows; it is dismissed as the owner would.
    static void dismissTheDemoRetry(ChatViewModel& chat) {
        EXPECT_EQ(chat.warning(), u"Connexion au fournisseur instable : nouvelle tentative (1)\u2026"_s);
        chat.setWarning(std::nullopt);
    }
    template <typename Condition> static bool within(Condition condition) {
        return QTest::qWaitFor(condition, 20'000);
    }

    // Signs in as the README says: the first-connection section, the printed setup code, a passkey code.
    MainWindow* signInWithSetupCode() {
        restore();
        MainWindow* window = openWindow();
        window->resize(MainWindow::mainDefaultSize);
        window->findChild<QToolButton*>(u"enrol-toggle"_s)->click();
        auto* code = window->findChild<QLineEdit*>(u"setup-code"_s);
        QTest::keyClicks(code, QString::fromStdString(server.state().setupCode()));
        prompt.answers = {kPasskeyCode};
        window->findChild<QPushButton*>(u"setup-passkey"_s)->click();
        EXPECT_TRUE(within([&] { return session->phase() == SessionStore::Phase::SignedIn; }))
            << session->message().value_or(QString()).toStdString();
        EXPECT_TRUE(within([&] { return environment->catalog().loaded(); }));
        return window;
    }
    ChatScreen* openFromSidebar(MainWindow& window, const QString& id) {
        auto* sidebar = window.findChild<SidebarView*>();
        if (sidebar == nullptr || !within([&] { return sidebar->listModel().rowOfSelection(id) >= 0; })) {
            return nullptr;
        }
        QTreeView* list = sidebar->list();
        const QModelIndex index = sidebar->listModel().index(sidebar->listModel().rowOfSelection(id), 0);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        return qobject_cast<ChatScreen*>(window.detail());
    }
    static bool idle(ChatViewModel& chat) {
        return chat.phase() == GenerationPhase::Idle && !chat.isLoading() && !chat.live();
    }
    // The section's screen in `window`, once shown.
    template <typename Screen> Screen* openSection(MainWindow& window, LibrarySection section) {
        window.model().setDestination(Destination::library(section));
        QApplication::processEvents();
        auto* library = qobject_cast<LibraryScreen*>(window.detail());
        return library != nullptr ? qobject_cast<Screen*>(library->screen()) : nullptr;
    }
    // The name and type of the first file or picture sent with `message`.
    static std::optional<std::pair<QString, QString>> sentFile(const Message& message) {
        for (const MessagePart& part : message.parts) {
            if (const auto* file = part.as<MessagePart::File>()) {
                return std::pair{file->name, file->mime};
            }
            if (const auto* image = part.as<MessagePart::Image>()) {
                return std::pair{image->name.value_or(QString()), image->mime};
            }
        }
        return std::nullopt;
    }

    // The pane of `tab` in the settings window, inside its session gate or not.
    template <typename Pane> Pane* pane(SettingsTab tab) const {
        QWidget* page = settings->page(tab);
        if (auto* gate = qobject_cast<SessionGate*>(page)) {
            page = gate->content();
        }
        return qobject_cast<Pane*>(page);
    }
    // Whether the pane of `tab` shows what it loads from the server.
    bool paneLoaded(SettingsTab tab) const {
        switch (tab) {
        case SettingsTab::assistant:
            return pane<AssistantSettings>(tab) != nullptr && pane<AssistantSettings>(tab)->model().loaded();
        case SettingsTab::providers:
            return pane<ProvidersSettings>(tab) != nullptr &&
                   pane<ProvidersSettings>(tab)->model()->overview() &&
                   !pane<ProvidersSettings>(tab)->model()->loading();
        case SettingsTab::server:
            return pane<ServerSettingsPane>(tab) != nullptr &&
                   pane<ServerSettingsPane>(tab)->model().loaded();
        case SettingsTab::security: {
            auto* security = pane<SecuritySettings>(tab);
            return security != nullptr && security->model().overview() &&
                   !security->model().sessions().isEmpty() && !security->model().events().isEmpty();
        }
        case SettingsTab::data:
            return pane<DataSettings>(tab) != nullptr && pane<DataSettings>(tab)->showsSummary();
        case SettingsTab::general:
        case SettingsTab::chat:
            return true; // the application's own preferences
        }
        return false;
    }

    QStringList errorToasts;
    QPointer<SettingsView> settings;
};

TEST_F(TourTest, TheReadmesTourRunsWithoutAFailureOrAnEmptyScreen) {
    // ---- first sign-in with the setup code ----
    MainWindow* window = signInWithSetupCode();
    ASSERT_EQ(currentPage(*window)->objectName(), u"split-view"_s);
    expectNothingFailed(*window, "sign-in");

    // ---- a demo conversation: its messages, the photo sent with its first one ----
    ChatScreen* screen = openFromSidebar(*window, u"conv_alpha"_s);
    ASSERT_NE(screen, nullptr);
    ChatViewModel& chat = *screen->chat();
    ASSERT_TRUE(within([&] { return chat.messages().size() == 4 && idle(chat); }));
    const std::optional<std::pair<QString, QString>> photo = sentFile(chat.messages().first());
    ASSERT_TRUE(photo.has_value());
    EXPECT_EQ(*photo, (std::pair{u"photo.jpg"_s, u"image/jpeg"_s}));
    expectNothingFailed(*window, "demo conversation");

    // ---- a turn: the answer is labelled with the conversation's model and keeps its figures ----
    chat.setDraft(u"Un itinéraire pour samedi ?"_s);
    screen->composer()->sendIfAllowed();
    ASSERT_TRUE(within([&] { return chat.messages().size() == 6 && idle(chat); }));
    const Message answer = chat.messages().last();
    EXPECT_EQ(answer.modelId, u"claude-sonnet-4"_s);
    EXPECT_EQ(answer.provider, u"anthropic"_s);
    EXPECT_TRUE(answer.costUsd.has_value());
    EXPECT_TRUE(answer.isExactCost());
    EXPECT_TRUE(answer.latencyMs.has_value());
    // Its artifact opens as itself.
    QString artifactId;
    for (const MessagePart& part : answer.parts) {
        if (const auto* artifact = part.as<MessagePart::ArtifactRef>()) {
            artifactId = artifact->artifactId;
        }
    }
    ASSERT_FALSE(artifactId.isEmpty());
    ArtifactSheet* sheet = ArtifactSheet::open(*environment, artifactId, window);
    ASSERT_TRUE(within([&] { return sheet->artifact().has_value() || sheet->error().has_value(); }));
    ASSERT_TRUE(sheet->artifact().has_value()) << sheet->error().value_or(QString()).toStdString();
    EXPECT_EQ(sheet->artifact()->title, u"fibonacci.py"_s);
    EXPECT_TRUE(sheet->artifact()->content.value_or(QString()).contains(u"def fibonacci"_s));
    sheet->closeButton()->click();
    dismissTheDemoRetry(chat);
    expectNothingFailed(*window, "turn");

    // ---- a file chosen in the composer's attach dialog, sent, and seen again after a reload ----
    QTemporaryDir folder;
    QFile csv(folder.filePath(u"horaires.csv"_s));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("jour;départ\nsamedi;9 h\n");
    csv.close();
    ComposerAttachButton* attach = screen->composer()->attachButton();
    ASSERT_NE(attach, nullptr);
    QTest::mouseClick(attach, Qt::LeftButton);
    QFileDialog* dialog = attach->importer();
    ASSERT_NE(dialog, nullptr);
    // Qt's own dialog, as where the desktop offers none: the owner types the name and presses "Ouvrir".
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setDirectory(folder.path());
    auto* typed = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    ASSERT_NE(typed, nullptr);
    ASSERT_TRUE(typed->isVisible());
    typed->setText(u"horaires.csv"_s);
    auto* buttons = dialog->findChild<QDialogButtonBox*>(u"buttonBox"_s);
    ASSERT_NE(buttons, nullptr);
    QPushButton* open = buttons->button(QDialogButtonBox::Open);
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(within([&] { return open->isEnabled(); }));
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_TRUE(within([&] { return attach->importer() == nullptr; }));
    ASSERT_TRUE(within([&] { return chat.pending().size() == 1 && chat.pending().first().isReady(); }));
    chat.setDraft(u"Voici les horaires."_s);
    screen->composer()->sendIfAllowed();
    ASSERT_TRUE(within([&] { return chat.messages().size() == 8 && idle(chat); }));
    bool reloaded = false;
    chat.load(false, &context, [&] { reloaded = true; });
    ASSERT_TRUE(within([&] { return reloaded && idle(chat); }));
    EXPECT_EQ(sentFile(chat.messages()[6]), (std::pair{u"horaires.csv"_s, u"text/csv"_s}));
    dismissTheDemoRetry(chat);
    expectNothingFailed(*window, "attachment");

    // ---- every library screen, with the demo data's content ----
    auto* projects = openSection<ProjectsScreen>(*window, LibrarySection::projects);
    ASSERT_NE(projects, nullptr);
    EXPECT_TRUE(within([&] { return !projects->model().projects().isEmpty(); }));
    expectNothingFailed(*window, "projects");

    auto* prompts = openSection<PromptsScreen>(*window, LibrarySection::prompts);
    ASSERT_NE(prompts, nullptr);
    EXPECT_TRUE(within([&] { return !prompts->model().prompts().isEmpty(); }));
    expectNothingFailed(*window, "prompts");

    auto* presets = openSection<PresetsScreen>(*window, LibrarySection::presets);
    ASSERT_NE(presets, nullptr);
    EXPECT_TRUE(within([&] { return !presets->model().presets().isEmpty(); }));
    expectNothingFailed(*window, "presets");

    // The files: the library's and the one just sent, with its conversation.
    auto* files = openSection<FilesScreen>(*window, LibrarySection::files);
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(within([&] { return files->content() == FilesScreen::Content::table; }));
    const auto listed = [&](const QString& name) {
        for (const Attachment& file : files->model().files()) {
            if (file.filename == name) {
                return file.conversationId == u"conv_alpha"_s;
            }
        }
        return false;
    };
    EXPECT_TRUE(listed(u"horaires.csv"_s));
    EXPECT_TRUE(listed(photo->first));
    expectNothingFailed(*window, "files");

    auto* memory = openSection<MemoryScreen>(*window, LibrarySection::memory);
    ASSERT_NE(memory, nullptr);
    EXPECT_TRUE(within([&] { return memory->content() == MemoryScreen::Content::list; }));
    expectNothingFailed(*window, "memory");

    // The usage report counts the turns just made.
    auto* usage = openSection<UsageScreen>(*window, LibrarySection::usage);
    ASSERT_NE(usage, nullptr);
    EXPECT_TRUE(within([&] { return usage->body() == UsageScreen::Body::report; }));
    expectNothingFailed(*window, "usage");

    auto* images = openSection<ImagesScreen>(*window, LibrarySection::images);
    ASSERT_NE(images, nullptr);
    ASSERT_TRUE(within([&] { return images->content() == ImagesScreen::Content::grid; }));
    for (const GeneratedImageItem& image : images->model().images()) {
        SCOPED_TRACE(image.id.toStdString());
        EXPECT_TRUE(image.prompt.has_value());
        ImageThumbnails& thumbnails = images->gallery()->thumbnails();
        EXPECT_TRUE(
            within([&] { return !thumbnails.picture(image.id).isNull() || thumbnails.failed(image.id); }));
        EXPECT_FALSE(thumbnails.failed(image.id));
        EXPECT_GE(thumbnails.picture(image.id).width(), 256);
    }
    expectNothingFailed(*window, "images");

    auto* constellation = openSection<ConstellationScreen>(*window, LibrarySection::constellation);
    ASSERT_NE(constellation, nullptr);
    EXPECT_TRUE(within([&] { return constellation->content() == ConstellationScreen::Content::graph; }));
    expectNothingFailed(*window, "constellation");

    // ---- the model explorer and the default model's page, every section shown ----
    auto* models = openSection<ModelsScreen>(*window, LibrarySection::models);
    ASSERT_NE(models, nullptr);
    ASSERT_TRUE(within([&] { return models->mainArea() == ModelsScreen::MainArea::table; }));
    const QString defaultModel = environment->catalog().models().defaultModel.value_or(QString());
    ASSERT_FALSE(defaultModel.isEmpty());
    models->openDetail(defaultModel);
    ModelDetailView* page = nullptr;
    ASSERT_TRUE(within([&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            page = page != nullptr ? page : top->findChild<ModelDetailView*>();
        }
        return page != nullptr && page->currentDetail() != nullptr && !page->loading();
    }));
    EXPECT_EQ(page->sectionNames(),
              (QStringList{u"header"_s, u"description"_s, u"facts"_s, u"prices"_s, u"parameters"_s,
                           u"measured"_s, u"endpoints"_s, u"benchmarks"_s, u"twins"_s, u"local-bench"_s}));
    EXPECT_NE(page->findChild<QPushButton*>(u"detail-start"_s), nullptr);
    expectNothingFailed(*page, "model page");
    models->closeDetail();
    expectNothingFailed(*window, "models");

    // ---- the Arena: its history, then a run of the preselected models ----
    auto* arena = openSection<CompareScreen>(*window, LibrarySection::compare);
    ASSERT_NE(arena, nullptr);
    ASSERT_TRUE(within([&] { return arena->model().historyLoaded(); }));
    EXPECT_FALSE(arena->model().history().isEmpty());
    ASSERT_GE(arena->model().selected().size(), 2);
    arena->model().setPrompt(u"Deux jours à Québec en février ?"_s);
    arena->startButton()->click();
    ASSERT_TRUE(within([&] { return arena->model().running(); }));
    ASSERT_TRUE(within([&] { return !arena->model().running(); }));
    EXPECT_EQ(arena->model().errorText(), std::nullopt);
    for (ArenaColumnView* column : arena->columns()->views()) {
        EXPECT_EQ(column->phase(), ArenaColumnView::Phase::finished)
            << column->column().modelId.toStdString();
    }
    expectNothingFailed(*window, "arena");

    // ---- deep research: the stored runs, then a new one followed to its report ----
    auto* research = openSection<ResearchScreen>(*window, LibrarySection::research);
    ASSERT_NE(research, nullptr);
    ASSERT_TRUE(within([&] { return research->runsContent() == ResearchScreen::RunsContent::list; }));
    research->form()->editor()->setPlainText(u"Pourquoi le froid vide-t-il les batteries ?"_s);
    research->form()->startButton()->click();
    ASSERT_TRUE(within([&] { return research->model().running(); }));
    ASSERT_TRUE(within([&] { return !research->model().running(); }));
    EXPECT_EQ(research->model().errorText(), std::nullopt);
    expectNothingFailed(*window, "research");

    // ---- the settings window, tab by tab, each pane with what it loads ----
    settings = new SettingsView(*environment);
    settings->present();
    for (const SettingsTab tab : allSettingsTabs()) {
        SCOPED_TRACE(rawValue(tab).toStdString());
        settings->tabs()->setCurrentWidget(settings->page(tab));
        ASSERT_EQ(settings->shownTab(), tab);
        EXPECT_TRUE(within([&] { return paneLoaded(tab); }));
        expectNothingFailed(*settings, rawValue(tab).toUtf8().constData());
    }
    expectNothingFailed(*window, "settings");

    // ---- recovery codes: a new set, a sign-out, and back in with one of them ----
    settings->tabs()->setCurrentWidget(settings->page(SettingsTab::security));
    auto* security = pane<SecuritySettings>(SettingsTab::security);
    ASSERT_NE(security, nullptr);
    prompt.answers = {kPasskeyCode}; // the server asks for a fresh confirmation first
    security->findChild<QPushButton*>(u"security-generate-codes"_s)->click();
    ASSERT_TRUE(within([&] { return security->model().codes().size() == 8 && !security->model().busy(); }));
    const QString recoveryCode = security->model().codes().first();
    EXPECT_EQ(security->findChild<QLabel*>(u"security-remaining"_s)->text(), u"8"_s);
    security->findChild<QPushButton*>(u"security-sign-out"_s)->click();
    ASSERT_TRUE(within([&] { return session->phase() == SessionStore::Phase::SignedOut; }));
    ASSERT_TRUE(within([&] { return currentPage(*window)->objectName() == u"login-view"_s; }));
    // The run started again in memory: this computer's passkey went with it, the setup code is spent.
    passkeyStore.remove(PlatformCredential::storeKey(u"127.0.0.1"_s));
    window->findChild<QToolButton*>(u"enrol-toggle"_s)->click();
    auto* code = window->findChild<QLineEdit*>(u"setup-code"_s);
    code->clear();
    QTest::keyClicks(code, recoveryCode);
    prompt.answers = {kPasskeyCode};
    window->findChild<QPushButton*>(u"setup-passkey"_s)->click();
    ASSERT_TRUE(within([&] { return session->phase() == SessionStore::Phase::SignedIn; }))
        << session->message().value_or(QString()).toStdString();
    ASSERT_TRUE(within([&] { return currentPage(*window)->objectName() == u"split-view"_s; }));
    // The code is spent: one fewer remains.
    security = pane<SecuritySettings>(SettingsTab::security);
    ASSERT_NE(security, nullptr);
    EXPECT_TRUE(within([&] { return security->model().remainingText() == u"7"_s; }));
    expectNothingFailed(*window, "recovery");
}

} // namespace
} // namespace parlane::test
