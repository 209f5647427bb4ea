#pragma once
// The "Lens" tab of a chat's side panel, over the tab's LensModel. It examines one answer: the one the
// window asks for (`lensMessageId`: a visible answer, or an assistant message of another branch), else
// the latest confirmed answer. Without one it shows "Aucune réponse à examiner". Otherwise, in a
// scroll area: "Réponse examinée" (ExaminedAnswer, "Dernière réponse"), "Lens" (LensLauncher), the
// running lens (LensRunCard) or else the selected stored lens (LensResultCard), and the saved lenses
// (SavedLenses) when there are any. The loading line shows only during a first load (no kind known).
//
// While shown, a PanelReload keyed on the examined answer's id loads its lenses: on showing, and on
// each change of the examined answer (a new answer, the window's choice, "Dernière réponse", which
// changes the window's choice through a queued call since the sections are rebuilt under the click).
// Deleting asks first in a window-modal box ("Supprimer cette lens ?"); a refusal is an error toast.
#include "models/Message.h"
#include "models/StoredLens.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace parlane {

class ChatViewModel;
class ExaminedAnswer;
class LensLauncher;
class LensModel;
class LensResultCard;
class LensRunCard;
class PanelLoadingLine;
class PanelPlaceholder;
class PanelReload;
class PanelSection;
class SavedLenses;
class TextButton;
class ToastCenter;
class WindowModel;
struct ConversationDetail;

class LensPanel : public QWidget {
    Q_OBJECT

public:
    // `toasts` (may be null) hears "Lens copiée".
    LensPanel(ChatViewModel& chat, WindowModel& window, LensModel& model, ToastCenter* toasts,
              QWidget* parent = nullptr);
    ~LensPanel() override;

    // The answer examined for these messages, detail and window choice.
    static std::optional<Message> examined(const QList<Message>& messages,
                                           const std::optional<ConversationDetail>& detail,
                                           const std::optional<QString>& lensMessageId);
    // Whether `examined` is the last assistant message of `messages` (both absent: true).
    static bool examinesLastAnswer(const QList<Message>& messages, const std::optional<Message>& examined);

    const std::optional<Message>& examinedAnswer() const { return m_examined; }
    PanelPlaceholder* placeholder() const { return m_placeholder; }
    QScrollArea* scrollArea() const { return m_scroll; }
    PanelLoadingLine* loadingLine() const { return m_loadingLine; }
    ExaminedAnswer* examinedCard() const { return m_examinedCard; }
    TextButton* latestButton() const { return m_latest; }
    LensLauncher* launcher() const { return m_launcher; }
    LensRunCard* runCard() const { return m_runCard; }
    LensResultCard* resultCard() const { return m_resultCard; }
    SavedLenses* savedLenses() const { return m_saved; }
    PanelReload& reload() const { return *m_reload; }
    // The lens whose deletion awaits confirmation, and its box.
    const std::optional<StoredLens>& pendingDelete() const { return m_pendingDelete; }
    QMessageBox* deleteBox() const { return m_deleteBox; }
    void askDelete(const StoredLens& lens);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshExamined();
    void rebuildExamined();
    void refreshCard();
    void refreshLoading();
    void deleteConfirmed(const StoredLens& lens);

    ChatViewModel& m_chat;
    QPointer<WindowModel> m_window;
    LensModel& m_model;
    QPointer<ToastCenter> m_toasts;
    PanelReload* m_reload;
    QStackedLayout* m_stack;
    PanelPlaceholder* m_placeholder;
    QScrollArea* m_scroll;
    QWidget* m_column;
    QVBoxLayout* m_columnLayout;
    PanelSection* m_examinedSection = nullptr;
    ExaminedAnswer* m_examinedCard = nullptr;
    TextButton* m_latest = nullptr;
    LensLauncher* m_launcher;
    QWidget* m_cardSlot;
    LensRunCard* m_runCard = nullptr;
    LensResultCard* m_resultCard = nullptr;
    SavedLenses* m_saved;
    PanelLoadingLine* m_loadingLine;
    std::optional<Message> m_examined;
    std::optional<StoredLens> m_pendingDelete;
    QPointer<QMessageBox> m_deleteBox;
};

} // namespace parlane
