#pragma once
// Message rows over a catalogue store and a toast centre, with messages read from tests/data/rows and
// callbacks that record what they were asked.
#include "app/picker/PickerFixture.h"
#include "chat/MessageActions.h"
#include "chat/RowInput.h"
#include "models/JSONValue.h"
#include "models/Message.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace parlane::test {

// The menu that a right click at `point` of `target` opens, pressed as the pointer does: through its
// window, which sends the context menu event to the widget under the pointer. Gives the items' texts
// ("|" for a separator), triggering the one named `choose`, if any, as the menu closes; nothing when no
// menu opened. A menu run in a loop of its own (`exec`) is read from inside that loop.
inline QStringList rightClickMenu(QWidget* target, QPoint point, const QString& choose = {}) {
    QStringList texts;
    bool opened = false;
    auto read = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || opened) {
            return;
        }
        opened = true;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            texts.append(action->isSeparator() ? QStringLiteral("|") : action->text());
            chosen = !choose.isEmpty() && action->text() == choose ? action : chosen;
        }
        menu->close();
        if (chosen != nullptr) {
            chosen->trigger();
        }
    };
    QTimer reader;
    reader.setSingleShot(true);
    QObject::connect(&reader, &QTimer::timeout, read);
    reader.start(0);
    QWidget* window = target->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, target->mapTo(window, point));
    read();
    return texts;
}

// Every callback appends one line: its name and what it was given.
struct ActionLog {
    QStringList calls;

    MessageActions actions() {
        MessageActions actions;
        actions.regenerate = [this](const Message& answer, const std::optional<QString>& modelId) {
            calls.append(QStringLiteral("regenerate ") + answer.id + u' ' +
                         modelId.value_or(QStringLiteral("-")));
        };
        actions.edit = [this](const Message& message, const QString& text) {
            calls.append(QStringLiteral("edit ") + message.id + u' ' + text);
        };
        actions.showVersion = [this](const Message& version) {
            calls.append(QStringLiteral("showVersion ") + version.id);
        };
        actions.fork = [this](const Message& message) { calls.append(QStringLiteral("fork ") + message.id); };
        actions.openArtifact = [this](const QString& id) {
            calls.append(QStringLiteral("openArtifact ") + id);
        };
        actions.followUp = [this](const QString& prompt) {
            calls.append(QStringLiteral("followUp ") + prompt);
        };
        actions.decideTools = [this](const Message& answer, const QStringList& approved,
                                     const QStringList& denied) {
            calls.append(QStringLiteral("decideTools ") + answer.id + QStringLiteral(" +") +
                         approved.join(u',') + QStringLiteral(" -") + denied.join(u','));
        };
        actions.speak = [this](const Message& answer) { calls.append(QStringLiteral("speak ") + answer.id); };
        actions.lens = [this](const Message& answer) { calls.append(QStringLiteral("lens ") + answer.id); };
        actions.regenerateWithPicker = [this](const Message& answer) {
            calls.append(QStringLiteral("regenerateWithPicker ") + answer.id);
        };
        return actions;
    }
};

class RowFixture : public PickerFixture {
protected:
    ActionLog log;

    // The messages of a fixture holding one message or a list of them.
    static QList<Message> messages(const QString& file) {
        const std::optional<JSONValue> value = JSONValue::parse(readFixture(QStringLiteral("rows/") + file));
        EXPECT_TRUE(value.has_value()) << file.toStdString();
        QList<Message> result;
        if (!value) {
            return result;
        }
        const JSONValue::Array* array = value->arrayRef();
        const QList<JSONValue> elements = array != nullptr ? *array : QList<JSONValue>{*value};
        for (const JSONValue& element : elements) {
            Result<Message> decoded = Message::decode(element);
            EXPECT_TRUE(decoded.ok()) << file.toStdString();
            if (decoded) {
                result.append(*decoded);
            }
        }
        return result;
    }

    static Message message(const QString& file, const QString& id = {}) {
        for (const Message& candidate : messages(file)) {
            if (id.isEmpty() || candidate.id == id) {
                return candidate;
            }
        }
        ADD_FAILURE() << "no message " << id.toStdString() << " in " << file.toStdString();
        return {};
    }

    // A message of `role` with one text part.
    static Message textMessage(const QString& id, MessageRole role, const QString& text) {
        Message result;
        result.id = id;
        result.role = role;
        result.parts = {MessagePart(MessagePart::Text{text})};
        result.status = MessageStatus(MessageStatus::Kind::Complete);
        result.createdAt = QDateTime(QDate(2025, 3, 7), QTime(14, 5), Qt::UTC);
        return result;
    }

    RowInput input(const Message& shown, QList<Message> versions = {}) {
        RowInput result;
        result.message = shown;
        result.versions = versions.isEmpty() ? QList<Message>{shown} : versions;
        result.actions = log.actions();
        return result;
    }
};

} // namespace parlane::test
