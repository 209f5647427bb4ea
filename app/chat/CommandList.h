#pragma once
// CommandList: the floating list of the composer's "/" and "@" entries, above the input card. Sections
// (PROMPTS, PROFILS, MODÈLES, OUTILS) head the first entry of each kind; the highlighted entry (the
// composer's command index) sits on `accentSoft`; a click runs an entry through `activated`. At most
// 300 px high, scrolling beyond; a key hint lies over its bottom corner. The list holds no state of its
// own: the composer gives it its entries and index and handles the keys. Main thread only.
#include "chat/ComposerCommand.h"

#include <QList>
#include <QWidget>

class QListView;

namespace parlane {

class FloatSurface;
class TokenLabel;

class CommandList : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumListHeight = 300;
    static constexpr int rowHeight = 30;

    explicit CommandList(QWidget* parent = nullptr);
    ~CommandList() override;

    // `mention`: an "@" list (its empty text and accessible name name models).
    void setItems(QList<ComposerCommand> items, bool mention);
    const QList<ComposerCommand>& items() const { return m_items; }
    bool isMention() const { return m_mention; }
    // Any value: one outside the list highlights nothing. A change scrolls the entry into view.
    void setSelected(int index);
    int selected() const { return m_selected; }

    // The empty text for the current kind of list.
    QString emptyText() const;
    static QString hintText();
    // Whether entry `index` opens a section (the first entry, or a kind other than the previous one's).
    bool startsSection(int index) const;

    QListView* view() const { return m_view; }
    QWidget* emptyLabel() const;

signals:
    void activated(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Model;
    class Delegate;

    void refreshHeight();
    void placeHint();

    QList<ComposerCommand> m_items;
    bool m_mention = false;
    int m_selected = 0;
    FloatSurface* m_surface = nullptr;
    QListView* m_view = nullptr;
    Model* m_model = nullptr;
    TokenLabel* m_empty = nullptr;
    TokenLabel* m_hint = nullptr;
};

} // namespace parlane
