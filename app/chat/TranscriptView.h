#pragma once
// TranscriptView: the scrolling list of one chat — a row per stored message, the answer being
// streamed ("live") or a short status row while a turn is sent or reconnects ("pending"), and a 4 px
// spacer ("bottom") — with a floating button back to the newest message ("jump-to-bottom").
//
// It follows the streamed answer and new messages while the reader is at the bottom (within 80 px),
// leaves them alone once they scroll up (except for the owner's own new message), brings a message
// asked for through ChatViewModel::scrollTo to the centre and highlights it for 2.2 s on the chat's
// clock, and keeps the reading position on the view model when it goes (ChatViewModel::savedScrollId).
//
// Rows are virtual: the view keeps a height per row id (estimated, then measured at the column's
// width), makes `MessageRow`s only for the rows in and near the viewport, and releases rows far off
// screen. When heights above the first visible row change, that row stays where it is.
//
// Hosts: the chat screen and the quick-chat panel. The host gives the row callbacks and the room its
// floating composer takes (setBottomInset); text sizes come from the TranscriptFontSizeKey of an
// ancestor, and the host calls transcriptFontSizeChanged() after writing a new one. Main thread only.
#include "chat/MessageActions.h"

#include <QAbstractScrollArea>

namespace parlane {

class AppEnvironment;
class ChatViewModel;

class TranscriptView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // `chat` and `env` must outlive the view, or the view goes first: the environment may delete a
    // dropped chat from the event loop, and the view then shows nothing.
    TranscriptView(ChatViewModel& chat, MessageActions actions, AppEnvironment& env,
                   QWidget* parent = nullptr);
    ~TranscriptView() override;

    // Room kept free under the last row and the jump button: the floating composer's height + 20.
    void setBottomInset(int pixels);
    int bottomInset() const { return m_bottomInset; }
    // New callbacks for every row (rows showing an equal input keep theirs until their next change).
    void setActions(MessageActions actions);
    // Reads the transcript font size again: every row resizes its text and is measured again.
    void transcriptFontSizeChanged();

private:
    ChatViewModel& m_chat;
    MessageActions m_actions;
    AppEnvironment& m_env;
    int m_bottomInset = 0;
};

} // namespace parlane
