/*
 * Turns chat signals and the view's show and hide events into loads. A chat signal leads to
 * chatChanged, which compares a freshly computed key with the stored one and reloads only while
 * active; the event filter leads to setActive, which on showing reloads whatever the key says.
 */
#include "panels/PanelReload.h"

#include "chat/ChatViewModel.h"

#include <QEvent>

namespace parlane {

PanelReload::PanelReload(ChatViewModel& chat, Trigger trigger, Load load, QObject* parent)
    : QObject(parent)
    , m_chat(chat)
    , m_trigger(std::move(trigger))
    , m_load(std::move(load)) {
    m_key = m_trigger(m_chat);
    for (auto signal : {&ChatViewModel::conversationIdChanged, &ChatViewModel::conversationChanged,
                        &ChatViewModel::detailChanged, &ChatViewModel::messagesChanged,
                        &ChatViewModel::phaseChanged, &ChatViewModel::settingsChanged}) {
        connect(&m_chat, signal, this, &PanelReload::chatChanged);
    }
}

PanelReload::~PanelReload() {
    m_call.abort();
}

void PanelReload::setActive(bool active) {
    m_active = active;
    if (active) {
        m_key = m_trigger(m_chat);
        reload();
    } else {
        m_call.abort();
    }
}

// Only later events count: a view already visible when passed in leaves the panel inactive until
// its next show event.
void PanelReload::followVisibility(QObject* view) {
    m_view = view;
    view->installEventFilter(this);
}

bool PanelReload::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && !event->spontaneous()) {
        if (event->type() == QEvent::Show) {
            setActive(true);
        } else if (event->type() == QEvent::Hide) {
            setActive(false);
        }
    }
    // The base filter returns false, so the view still receives its own show and hide events.
    return QObject::eventFilter(watched, event);
}

void PanelReload::chatChanged() {
    QVariantList key = m_trigger(m_chat);
    if (key == m_key) {
        return;
    }
    m_key = std::move(key);
    if (m_active) {
        reload();
    }
}

void PanelReload::reload() {
    m_call.abort();
    ++m_loads;
    m_call = m_load();
}

} // namespace parlane
