#pragma once
// The pages a side-panel tab switches between, over the thin loading line laid across its top edge:
// the "Nouvelle conversation" placeholder of a chat without a conversation, an unavailable placeholder
// (its title, the error and "Réessayer"), an empty waiting area, the tab's own content pages and, when
// a tab needs one, a notice placeholder (a symbol, a title and a message, no action). A placeholder that
// depends on a text is made again only when that text changes. The tab decides which page shows; the
// helper keeps the pages in one stack and the loading line above them.
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QGridLayout;
class QStackedLayout;
class QWidget;

namespace parlane {

class PanelLoadingLine;
class PanelPlaceholder;

class PanelStates {
public:
    // Lays the pages out in `host` (which must have no layout yet). `unavailableTitle` heads the
    // unavailable placeholder, whose "Réessayer" calls `retry`.
    PanelStates(QWidget& host, PanelPlaceholder* newConversation, QString unavailableTitle,
                std::function<void()> retry);

    // A content page of the tab, shown by `showPage`.
    void addPage(QWidget* page);

    void showNewConversation();
    void showUnavailable(const std::optional<QString>& error);
    void showWaiting();
    void showNotice(const QString& systemImage, const QString& title, const std::optional<QString>& message);
    void showPage(QWidget* page);

    // The line runs while a load has nothing to show yet.
    void setLoading(bool loading);

    // The placeholder on screen, else null.
    PanelPlaceholder* placeholder() const;
    PanelLoadingLine* loadingLine() const { return m_loadingLine; }

private:
    // A placeholder made from texts, kept while they stay the same.
    struct TextPlaceholder {
        QPointer<PanelPlaceholder> widget;
        QStringList texts;
    };

    void show(QWidget* page);
    // Shows `slot`'s placeholder, made by `make` when it has none or was made from other texts.
    void showMade(TextPlaceholder& slot, const QStringList& texts,
                  const std::function<PanelPlaceholder*()>& make);

    QStackedLayout* m_stack;
    PanelPlaceholder* m_newConversation;
    QString m_unavailableTitle;
    std::function<void()> m_retry;
    TextPlaceholder m_unavailable;
    TextPlaceholder m_notice;
    QWidget* m_filler;
    PanelLoadingLine* m_loadingLine;
};

} // namespace parlane
