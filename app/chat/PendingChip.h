#pragma once
// One attachment of the draft, as a chip under the composer's text: its upload progress (a painted
// ring), its file symbol once uploaded, or a warning when the upload failed; its name and, below, its
// size or the failure's reason; and a button that takes it out of the draft. A long name is cut, its
// whole text then in the chip's tooltip; a reason goes on a second line rather than lose its end (a
// limit it names). One accessibility element. Holds no state of its own: the composer rebuilds it
// from the attachment.
#include "chat/PendingAttachment.h"

#include <QWidget>

#include <functional>

namespace parlane {

class ElidedLabel;
class IconButton;
class TokenLabel;

class PendingChip : public QWidget {
    Q_OBJECT

public:
    // The widest a name or a reason is drawn; a name is cut there, a reason wraps.
    static constexpr int textWidth = 160;
    static constexpr int reasonLines = 2;
    static constexpr int statusSide = 16;

    PendingChip(const PendingAttachment& item, std::function<void()> remove, QWidget* parent = nullptr);

    const PendingAttachment& item() const { return m_item; }
    // Shows the same attachment in another state (or renamed).
    void setItem(const PendingAttachment& item);

    // "Envoi " + the progress in whole percents, truncated ("Envoi 99 %" at 0.999); a progress outside
    // 0…1 is held at its ends, and one that is not a number reads 0.
    static QString progressText(double progress);
    // The status symbol of a ready or failed attachment; empty while uploading (the ring is painted).
    static QString statusSymbol(const PendingAttachment& item);
    // The second line: the failure's reason, else the size.
    static QString detailText(const PendingAttachment& item);
    // What the chip says as one element: the status, the name and the detail.
    static QString spokenText(const PendingAttachment& item);

    IconButton* removeButton() const { return m_remove; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Status;

    void refresh();
    // The whole name as the tooltip while it is cut.
    void refreshToolTip();

    PendingAttachment m_item;
    Status* m_status;
    ElidedLabel* m_name;
    ElidedLabel* m_detail;
    IconButton* m_remove;
};

} // namespace parlane
