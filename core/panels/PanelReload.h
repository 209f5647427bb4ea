#pragma once
// PanelReload: keeps a side panel's tab model up to date with the chat it describes. The panel gives a
// trigger (a key computed from the chat's observed state) and a load. While the panel is shown, the
// load runs when it is shown and again whenever the key changes; each new load first aborts the one
// still running, and hiding the panel aborts it too. An aborted call delivers nothing, so an aborted
// load changes nothing in its model.
//
// Main thread only. The key is recomputed on every change signal of the chat that can move it
// (conversation id, conversation, detail, messages, phase, settings); an equal key loads nothing.
// Destroying it aborts the running load too.
#include "api/Call.h"
#include "api/Operation.h"

#include <QObject>
#include <QVariantList>

#include <functional>

namespace parlane {

class ChatViewModel;

class PanelReload final : public QObject {
    Q_OBJECT

public:
    using Trigger = std::function<QVariantList(const ChatViewModel& chat)>;
    using Load = std::function<Call()>;

    PanelReload(ChatViewModel& chat, Trigger trigger, Load load, QObject* parent = nullptr);
    // Aborts the running load: a panel that goes away stops what it started.
    ~PanelReload() override;

    // Shown: loads now (aborting a load still running). Hidden: aborts the running load.
    void setActive(bool active);
    // Follows `view` (the tab's widget): active while it is shown, as its own show and hide events say
    // (not the window's being minimised or covered).
    void followVisibility(QObject* view);
    bool isActive() const { return m_active; }
    // Computes the key again now: an input of the trigger other than the chat changed.
    void recheck() { chatChanged(); }
    // The key as last computed.
    const QVariantList& key() const { return m_key; }
    // How many loads were started (for tests).
    int loadsStarted() const { return m_loads; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chatChanged();
    void reload();

    ChatViewModel& m_chat;
    QObject* m_view = nullptr;
    Trigger m_trigger;
    Load m_load;
    QVariantList m_key;
    Call m_call;
    bool m_active = false;
    int m_loads = 0;
};

} // namespace parlane
