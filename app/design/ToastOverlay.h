#pragma once
// Draws the current toast of a `ToastCenter` at the bottom centre of a window's root content, above
// every other child of it, those added later included. It takes no space and no clicks, and is hidden
// while no toast shows. A widget of the content that carries the
// property `clearanceProperty` (the chat's composer, floating at the bottom) keeps the toast above it
// while it shows.
#include "design/ToastCenter.h"

#include <QPointer>
#include <QWidget>

namespace parlane {

class ToastOverlay : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal presence READ presence WRITE setPresence)

public:
    // Space between the toast and the window's bottom edge, and the toast's own geometry.
    static constexpr int bottomGap = 18;
    static constexpr int horizontalPadding = 14;
    static constexpr int verticalPadding = 9;
    static constexpr qreal radius = 18;
    // The least space between the toast and the host's sides.
    static constexpr int sideMargin = 12;
    // Set to true on a widget the toast must not cover.
    static constexpr const char* clearanceProperty = "toastClearance";

    // Lays itself over `host` (usually the window's central widget) and follows its size.
    ToastOverlay(QWidget* host, ToastCenter& center);

    // The toast drawn: the current one, or the leaving one while it moves out.
    const std::optional<ToastCenter::Toast>& shownToast() const { return m_shown; }
    // The rectangle of the toast's surface, in this widget's coordinates.
    QRectF toastRect() const;
    // The symbol beside the text.
    QString symbolName() const;

    // 0 when out of view below the edge, 1 when fully in.
    qreal presence() const { return m_presence; }
    void setPresence(qreal presence);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followCenter();
    // Raises the toast above its siblings, placed anew, once what is under way (a page shown, a child
    // added) is done.
    void stayOnTop();
    void moveTo(qreal target);
    void announce(const QString& text);
    void relayout();
    // How far above the host's bottom edge the toast's widget ends: clear of the widgets that ask it.
    int bottomClearance() const;
    QSizeF pillSize(int maxWidth) const;

    QPointer<ToastCenter> m_center;
    std::optional<ToastCenter::Toast> m_shown;
    QSizeF m_pill; // the toast's surface, laid out for the shown text
    qreal m_presence = 0;
    bool m_raisePending = false;
};

} // namespace parlane
