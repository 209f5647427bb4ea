#pragma once
// TranscriptView: the scrolling list of one chat — a row per stored message, the answer being
// streamed ("live") or a short status row while a turn is sent or reconnects ("pending"), and a 4 px
// spacer ("bottom") — with a floating button back to the newest message ("jump-to-bottom").
//
// It follows the streamed answer and new messages while the reader is at the bottom (within 80 px),
// leaves them alone once they scroll up (except for the owner's own new message), brings a message
// asked for through ChatViewModel::scrollTo to the centre and highlights it for 2.2 s on the
// environment's clock, and keeps the reading position on the view model when it goes
// (ChatViewModel::savedScrollId), to come back to it when shown again.
//
// Rows are virtual: the view keeps a height per row id (TranscriptHeights: estimated, then measured
// at the column's width; the rows of a long conversation are first estimated from their length and
// then from their text on a worker, the reader's place kept), makes widgets at once only for the rows
// in view and, from the event loop a few milliseconds at a time once the frame they come with is
// painted, for those near it; it updates them through MessageRow::setInput and
// releases rows far off screen. When heights above the first visible row change, that row stays where
// it is on screen; a list scrolled to its very end stays at its end. The viewport paints its own
// background, so a scroll moves the rows with the pixels already drawn and paints only the strip that
// comes into view; nothing of the view's own covers it (the jump button has a band of its own below
// the rows while it shows).
//
// Rows come in from 8 px below as they fade in and leave the same way; when the number of stored
// messages changes, the rows after the change glide to their new places (the design's spring); under
// reduced motion rows only fade and the glide is the short ease-out.
//
// Hosts: the chat screen and the quick-chat panel. The host gives the row callbacks and the room kept
// under the last row (setBottomInset); it keeps its own widgets (the composer) off the view, which
// ends where they begin. Text sizes come from the TranscriptFontSizeKey of an ancestor, and the host
// calls transcriptFontSizeChanged() after writing a new one. Main thread only.
#include "chat/MessageActions.h"
#include "chat/RowInput.h"
#include "chat/TranscriptHeights.h"
#include "chat/TranscriptItems.h"
#include "models/ClockTimer.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <optional>

class QDeadlineTimer;
class QVariantAnimation;

namespace parlane {

class AppEnvironment;
class ChatViewModel;
class JumpToBottomButton;
class TranscriptStatusRow;

class TranscriptView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // The end of the list counts as reached this close to the bottom of the viewport.
    static constexpr int atBottomDistance = 80;
    // The widest the column of rows gets, and the room left and right of it.
    static constexpr int maximumColumnWidth = 760;
    static constexpr int sideMargin = 24;
    static constexpr int bottomSpacerHeight = 4;
    // A row a navigation brings into view stays highlighted this long.
    static constexpr std::chrono::milliseconds highlightDuration{2200};
    // New rows come up from this far below their place, and leave going as far down.
    static constexpr int entranceOffset = 8;
    // Past this many new rows at once, they are estimated from their length and then, on a worker, from
    // their text (TranscriptHeights::roughEstimate, then estimate).
    static constexpr int estimatedAtOnce = 3000;

    // `chat` and `env` must outlive the view, or the view goes first: the environment may delete a
    // dropped chat from the event loop, and the view then shows nothing.
    TranscriptView(ChatViewModel& chat, MessageActions actions, AppEnvironment& env,
                   QWidget* parent = nullptr);
    ~TranscriptView() override;

    // Room kept free under the last row, at the end of the list.
    void setBottomInset(int pixels);
    int bottomInset() const { return m_bottomInset; }
    // New callbacks for every row (rows showing an equal input keep theirs until their next change).
    void setActions(MessageActions actions);
    // Reads the transcript font size again: every row resizes its text and is measured again.
    void transcriptFontSizeChanged();

    // ---- state, for the host and tests ----
    // The end of the content is within atBottomDistance of the bottom of the viewport.
    bool isAtBottom() const { return m_atBottom; }
    // The message drawn highlighted after a navigation.
    const std::optional<QString>& highlighted() const { return m_highlighted; }
    // The first stored message at least partly visible; none without one.
    std::optional<QString> firstVisibleMessageId() const;
    // The widget of a row (a MessageRow, or the status row for "pending"), when it has one now.
    QWidget* rowWidget(const QString& id) const { return m_widgets.value(id); }
    // The row's rectangle in viewport coordinates; empty for an id not listed.
    QRect rowRect(const QString& id) const;
    const QList<TranscriptItem>& items() const { return m_items; }
    const TranscriptHeights& heights() const { return m_heights; }
    JumpToBottomButton* jumpButton() const { return m_jump; }
    // No row near the viewport is left to make or measure (the rows beyond the visible part are made
    // from the event loop), and no estimate is left to read.
    bool isSettled() const;
    // Rows on their way out (their fade and slide still running).
    QList<QWidget*> leavingRows() const { return m_leaving.keys(); }
    // How far a row still stands from its place while the list glides after a change (0 at rest).
    int reflowOffset(const QString& id) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Where the reader is: a row and how far the viewport's top is below that row's top.
    struct Anchor {
        QString id;
        int offset = 0;
    };

    // ---- the list (TranscriptView.cpp) ----
    void connectChat();
    void messagesChanged();
    void liveChanged();
    void phaseChanged();
    void rebuildItems();
    int estimate(int index, int width, qreal fontSize) const;
    // A row's estimate read on a worker: where the row stood, its id and its height.
    struct Estimate {
        int row = 0;
        QString id;
        int height = 0;
    };
    // The estimates of the rows given with their message's index, read on a worker and taken in by
    // the next slice of prefetchRows() (after the frame being painted), keeping the reader's place; the
    // newest such reading wins.
    void estimateInBackground(QList<std::pair<int, int>> rows, int width, qreal fontSize);
    void takeEstimates(const QList<Estimate>& estimates);
    // A row that changed its id in place (the owner's message named by the server, the streamed
    // answer stored) keeps its widget and height, and does not come in again.
    struct Carried {
        QString id;
        int height = 0;
    };
    QList<Carried> carryOver(const QList<TranscriptItem>& previous);
    void parkLiveRow();
    void releaseParkedRow();
    RowInput inputFor(const TranscriptItem& item) const;
    // Every row with a widget gets its input again (flags, callbacks, versions).
    void refreshInputs();
    void updateStatusRow();

    // ---- rows and layout (TranscriptViewLayout.cpp) ----
    int columnWidth() const;
    int columnLeft() const;
    QWidget* ensureWidget(int index);
    void releaseWidget(const QString& id);
    // Measures the row at `index` when its height is not known at the current width; true when its
    // height changed.
    bool measure(int index);
    // Makes and measures the rows in view, keeps the reader's place while heights settle, places the
    // widgets, releases the far ones, and leaves the rows near the viewport to prefetchRows().
    void layoutRows();
    // The rows within `margin` px of the visible part, those in view first, then the nearest.
    QList<int> rowsWithin(int margin) const;
    bool isReady(int index) const;
    // Every row within the prefetch distance has its widget and its measure.
    bool nearRowsReady() const;
    // Makes and measures the rows within `margin` px, a few passes until their heights settle, keeping
    // the reader's place. With a deadline, makes no further row once it has passed; true when rows
    // within the margin are left to make.
    bool settleRows(int margin, const QDeadlineTimer* deadline);
    // One slice of the rows near the viewport, then the next from the event loop while any is left.
    void prefetchRows();
    // A slice is to come, unless one is already waiting.
    void schedulePrefetch();
    void placeWidgets();
    // The rows already shown all move by `shift` px: the viewport moves them with what they drew.
    void shiftShownRows(int value);
    void releaseFarWidgets();
    void updateScrollRange();
    int maximumValue() const;
    // The band under the rows that holds the jump button while it shows.
    int jumpBandHeight() const;
    void updateJumpBand();

    // ---- rows coming, going and moving (TranscriptViewMotion.cpp) ----
    void startEntrances();
    // `widget`, no longer listed, fades out where it stands (and slides 8 px down unless it is the
    // status row or motion is reduced), then goes.
    void leave(QWidget* widget, bool slide);
    // Before the list changes: its rows, and where each shown one stands.
    struct Snapshot {
        QStringList ids;
        QHash<QString, int> tops; // the row's widget's y in the viewport
    };
    Snapshot snapshot() const;
    // After it changed: the rows after the first change glide from where they stood.
    void startReflow(const Snapshot& before);

    // ---- scrolling (TranscriptViewScroll.cpp) ----
    Anchor captureAnchor() const;
    void restoreAnchor(const Anchor& anchor);
    // After heights changed: the scroll range follows them, and the list stays at its end when pinned
    // there, otherwise `anchor` stays where it was on screen.
    void keepReadersPlace(const Anchor& anchor);
    // Moves the scroll bar as the view itself, not the reader.
    void setValueQuietly(int value);
    // The next layout puts the list at its end, and keeps it there (a running scroll animation stops).
    void followToBottom();
    // The jump button: an animated scroll to the end, which then follows.
    void jumpToBottom();
    void scrollToValue(int value, bool animated);
    void updateAtBottom();
    void scrollTargetChanged();
    // Runs a navigation to `id`; false when no stored message has it.
    bool navigate(const QString& id);
    void setHighlighted(std::optional<QString> id);
    void appear();
    void saveReadingPosition();

    QPointer<ChatViewModel> m_chat;
    MessageActions m_actions;
    AppEnvironment& m_env;
    int m_bottomInset = 0;

    QList<TranscriptItem> m_items;
    TranscriptHeights m_heights;
    QHash<QString, QWidget*> m_widgets;
    // Rows to bring in once they have a widget, and the animations of those coming in.
    QSet<QString> m_entering;
    QHash<QWidget*, QVariantAnimation*> m_entrances;
    // Rows no longer listed, fading out, with their animations.
    QHash<QWidget*, QVariantAnimation*> m_leaving;
    // The glide after a change: each moving row's distance from its place when it began.
    QHash<QWidget*, int> m_reflow;
    QVariantAnimation* m_reflowAnimation = nullptr;
    // Makes the rows near the viewport, a slice per event-loop turn.
    QTimer m_prefetch;
    // The next slice waits for the frame being painted: the slices never run on from a paint.
    bool m_prefetchAfterFrame = false;
    // The newest reading of estimates on a worker, and what it read until a slice takes it in.
    quint64 m_estimateGeneration = 0;
    QList<Estimate> m_readEstimates;
    bool m_estimating = false;
    int m_jumpBand = 0;
    // The streamed answer's row between the end of the stream and the answer's storing.
    QPointer<QWidget> m_parkedLive;
    int m_parkedLiveHeight = 0;
    TranscriptStatusRow* m_statusRow = nullptr;
    JumpToBottomButton* m_jump;
    // The streamed answer's id while it streams, to recognise it when it is stored.
    std::optional<QString> m_liveMessageId;

    bool m_atBottom = true;
    // The list is scrolled to its very end and stays there while heights change.
    bool m_pinnedToBottom = true;
    bool m_layingOut = false;
    bool m_shown = false;
    QVariantAnimation* m_scrollAnimation = nullptr;
    std::optional<QString> m_highlighted;
    ClockTimer m_highlightTimer;
};

} // namespace parlane
