#pragma once
// One row of a transcript: the owner's message (`UserMessageView`) or any other message
// (`AssistantMessageView`), 2 px above and below, on the highlight when the transcript marks it (it
// shows at once and fades out in 0.14 s when the mark goes). The
// transcript hands it a `RowInput` at every refresh; an input equal to the one shown (see RowInput)
// changes nothing, so while an answer streams only its own row is updated. A row keeps the callbacks
// of the last input it applied. The views' own state (editing, hovering, unfolded reasoning) lasts as
// long as the row.
//
// Text sizes derive from the transcript font size of the nearest ancestor (TranscriptFontSizeKey),
// read when the row first shows an input; after the host writes a new size it calls
// transcriptFontSizeChanged(). Hosts delete rows from the event loop (deleteLater), never from inside a
// row's callback. Main thread only.
#include "chat/RowInput.h"

#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace parlane {

class AssistantMessageView;
class CatalogStore;
class ToastCenter;
class UserMessageView;

class MessageRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int verticalPadding = 2;
    static constexpr qreal highlightRadius = 14;

    // `catalog` and `toasts` must outlive the row.
    MessageRow(const CatalogStore& catalog, ToastCenter& toasts, QWidget* parent = nullptr);

    // Shows `input` unless it equals the input shown.
    void setInput(const RowInput& input);
    const std::optional<RowInput>& input() const { return m_input; }
    // How many inputs the row has applied.
    int buildCount() const { return m_buildCount; }

    qreal fontSize() const { return m_fontSize; }
    // Reads the transcript font size again and resizes every text when it changed.
    void transcriptFontSizeChanged();

    UserMessageView* userView() const { return m_user; }
    AssistantMessageView* assistantView() const { return m_assistant; }
    // How strongly the highlight is drawn: 1 while marked, down to 0 as it fades out.
    qreal highlightOpacity() const { return m_highlightOpacity; }

    // No height when the row's height depends on its width (heightForWidth): a height for some nominal
    // width would lay a long answer out a second time.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showView(const RowInput& input);
    void setHighlightOpacity(qreal opacity);

    const CatalogStore& m_catalog;
    ToastCenter& m_toasts;
    std::optional<RowInput> m_input;
    int m_buildCount = 0;
    qreal m_fontSize = 0;
    qreal m_highlightOpacity = 0;
    QVariantAnimation* m_highlightFade = nullptr;
    UserMessageView* m_user = nullptr;
    AssistantMessageView* m_assistant = nullptr;
};

} // namespace parlane
