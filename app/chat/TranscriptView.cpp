#include "chat/TranscriptView.h"

#include "chat/ChatViewModel.h"
#include "shell/AppEnvironment.h"

namespace parlane {

TranscriptView::TranscriptView(ChatViewModel& chat, MessageActions actions, AppEnvironment& env,
                               QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_chat(chat)
    , m_actions(std::move(actions))
    , m_env(env) {
    setObjectName(QStringLiteral("transcript"));
    setFrameShape(QFrame::NoFrame);
}

TranscriptView::~TranscriptView() = default;

void TranscriptView::setBottomInset(int pixels) {
    m_bottomInset = pixels;
}

void TranscriptView::setActions(MessageActions actions) {
    m_actions = std::move(actions);
}

void TranscriptView::transcriptFontSizeChanged() {}

} // namespace parlane
