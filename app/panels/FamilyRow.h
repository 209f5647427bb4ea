#pragma once
// One conversation of the branch family in the branches tab: a button that opens it (its mark, its
// name with "ACTUELLE" for the conversation shown, its title under a branch name, its model, message
// count and last activity), indented by its depth, and a pencil that names it, or a spinner while an
// operation works on it. Its background is `accentSoft` for the current one, `surface2` under the
// pointer. A name or a title too long for the row is cut (the tooltip names the title); the count
// and the last activity are never cut: too long to stand beside the model, they go under it. Its context menu
// offers "Ouvrir" and "Nommer la branche…". The row only asks: the panel opens and renames.
#include "models/ConversationTree.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

class QMenu;

namespace parlane {

class ActivityIndicator;
class CatalogStore;
class IconButton;
class ModelChip;

// The main button: everything but the trailing control.
class FamilyButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int depthStep = 14;
    static constexpr int deepestIndent = 6; // depths past it are indented like it
    static constexpr int iconWidth = 14;
    static constexpr int iconHeight = 16;

    FamilyButton(const ConversationTree::Node& node, bool isCurrent, const CatalogStore& catalog,
                 const QDateTime& now, QWidget* parent = nullptr);

    // How far the mark stands from the leading edge.
    int indent() const;
    QString symbol() const;
    QString detail() const { return m_detail; }
    ModelChip* chip() const { return m_chip; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int textLeft() const;
    int thirdLineTop() const;
    // Whether the detail goes under the model's chip at `width`, having no room beside it.
    bool detailUnderChip(int width) const;
    int detailHeight() const;

    ConversationTree::Node m_node;
    bool m_isCurrent;
    QString m_detail;
    ModelChip* m_chip = nullptr;
};

class FamilyRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int sideMargin = 8;
    static constexpr int verticalMargin = 6;
    static constexpr int controlSide = 22;
    static constexpr qreal dimmedPencil = 0.45;

    FamilyRow(const ConversationTree::Node& node, bool isCurrent, bool busy, const CatalogStore& catalog,
              const QDateTime& now, QWidget* parent = nullptr);

    const ConversationTree::Node& node() const { return m_node; }
    bool isCurrent() const { return m_isCurrent; }
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);
    bool isHovering() const { return m_hovering; }
    FamilyButton* mainButton() const { return m_main; }
    // The pencil (hidden while busy) and the spinner (null until first busy).
    IconButton* renameButton() const { return m_rename; }
    ActivityIndicator* spinner() const { return m_spinner; }
    // The pencil's opacity: full under the pointer and for the current conversation.
    qreal pencilOpacity() const;
    // The context menu, as a right click shows it (the caller owns it).
    QMenu* makeMenu();

signals:
    void openRequested();
    void renameRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setHovering(bool hovering);

    ConversationTree::Node m_node;
    bool m_isCurrent;
    bool m_busy = false;
    bool m_hovering = false;
    FamilyButton* m_main;
    IconButton* m_rename;
    QWidget* m_control;
    ActivityIndicator* m_spinner = nullptr;
};

} // namespace parlane
