#pragma once
// The composer's environment (the application's root graph pointed at a devserver, in memory, signed
// in, the catalogue loaded, a window model), with helpers to show a chat's side panel in a host window.
#include "app/composer/ComposerFixture.h"

#include "panels/ContextPanel.h"
#include "support/TestSupport.h"

namespace parlane::test {

class PanelsFixture : public ComposerFixture {
protected:
    // The chat of `conversationId` (none: a new chat of the window), not started.
    ChatViewModel& chat(const std::optional<QString>& conversationId = std::nullopt) {
        return environment->chatModel(conversationId, window->draftKey());
    }

    // The side panel of `shown` in a shown host window, as the chat screen's inspector pane holds it.
    ContextPanel& openPanel(ChatViewModel& shown, QSize size = QSize(320, 900)) {
        host = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(host.get());
        column->setContentsMargins(0, 0, 0, 0);
        panel = new ContextPanel(shown, *window, host.get(), &environment->toasts());
        column->addWidget(panel);
        host->resize(size);
        host->show();
        QApplication::processEvents();
        return *panel;
    }

    // A conversation detail with one attachment (no size) and one artifact (html, version 3).
    static ConversationDetail detailWithFiles() {
        ConversationDetail detail;
        Attachment attachment;
        attachment.id = QStringLiteral("att_1");
        attachment.filename = QStringLiteral("devis-renovation-cuisine.pdf");
        detail.attachments = {attachment};
        Artifact artifact;
        artifact.id = QStringLiteral("art_1");
        artifact.title = QStringLiteral("Page d'accueil");
        artifact.type = QStringLiteral("html");
        artifact.version = 3;
        detail.artifacts = {artifact};
        return detail;
    }

    // Waits until every exchange the client started with `path` is over for it: answered and
    // handled, or aborted. An answer that arrives late has then been dealt with.
    bool answered(const std::string& path) {
        return recording.waitOver(path);
    }

    // Requests the devserver received for the context of `conversationId`.
    std::vector<devserver::RecordedRequest> contextRequests(const QString& conversationId) {
        return server.state().requestsTo("/api/conversations/" + conversationId.toStdString() + "/context");
    }

    // The JSON body of the last request to `path`.
    JSONValue lastBody(const std::string& path) {
        const auto requests = server.state().requestsTo(path);
        EXPECT_FALSE(requests.empty()) << path;
        if (requests.empty()) {
            return {};
        }
        const std::optional<JSONValue> parsed =
            JSONValue::parse(QByteArray::fromStdString(requests.back().body));
        EXPECT_TRUE(parsed.has_value());
        return parsed.value_or(JSONValue());
    }

    static std::optional<QString> text(const JSONValue& body, const QString& key) {
        const JSONValue* found = body.find(key);
        return found ? found->stringValue() : std::nullopt;
    }

    ContextPanel* panel = nullptr;
};

} // namespace parlane::test
