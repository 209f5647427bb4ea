#pragma once
// The sources of an answer that searched the web: "N source(s)" and a row of numbered cards (site and
// page title) that scrolls sideways without bars (a horizontal wheel or Shift with the wheel; a plain
// wheel goes on scrolling the transcript). A click opens the page through `LinkOpener` (a refused
// address opens nothing); the context menu also copies the raw address. Main thread only.
#include "models/Citation.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;

namespace parlane {

class TokenLabel;

class SourceCard : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int cardWidth = 190;
    static constexpr int tooltipSnippet = 280;

    SourceCard(int index, const Citation& citation, QWidget* parent = nullptr);

    int index() const { return m_index; }
    const Citation& citation() const { return m_citation; }
    // The trimmed title, or the host when it is blank.
    QString shownTitle() const;
    // The address, then a blank line and the snippet's first 280 characters when there is one.
    static QString toolTipText(const Citation& citation);
    bool isHovering() const { return m_hovering; }

    void openSource() const;
    void copyLink() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int m_index;
    Citation m_citation;
    bool m_hovering = false;
};

class SourceCards : public QWidget {
    Q_OBJECT

public:
    explicit SourceCards(const QList<Citation>& citations, QWidget* parent = nullptr);

    // "1 source", "2 sources"…
    static QString headerText(qsizetype count);
    void setCitations(const QList<Citation>& citations);
    const QList<Citation>& citations() const { return m_citations; }
    QList<SourceCard*> cards() const { return m_cards; }
    QScrollArea* scrollArea() const { return m_scroll; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<Citation> m_citations;
    TokenLabel* m_header;
    QScrollArea* m_scroll;
    QWidget* m_row;
    QHBoxLayout* m_rowLayout;
    QList<SourceCard*> m_cards;
};

} // namespace parlane
