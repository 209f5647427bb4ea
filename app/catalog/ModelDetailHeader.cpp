/*
 * Builds the top of a model's detail page: its identity, a bar of action buttons and an overflow
 * menu. Two descriptions of the model come in: `model` gives the name, id, route and status,
 * `live` the hidden and favourite flags. Labels and enabled states are chosen once, at
 * construction, and the click handlers capture the id and the flags shown rather than the models.
 * Changes go to the catalogue store or the explorer; the store reports back through reportFailure,
 * which may run after the page is gone.
 */
#include "catalog/ModelDetailHeader.h"

#include "catalog/CatalogLabels.h"
#include "catalog/ExplorerModel.h"
#include "catalog/ExplorerRow.h"
#include "catalog/StartConversation.h"
#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/IconTable.h"
#include "design/ModelIdentity.h"
#include "design/ModelMark.h"
#include "design/PlainText.h"
#include "design/RouteBadge.h"
#include "design/Tag.h"
#include "design/ToastCenter.h"
#include "design/TokenLabel.h"
#include "design/TokenPalette.h"
#include "services/AppEnvironment.h"
#include "shell/WindowModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int kModelDetailHeaderButtonHeight = 28;

// Reports only a refusal, as an error toast; the toast centre outlives the page.
CatalogStore::Done reportFailure(ToastCenter& toasts, std::optional<QString> success = std::nullopt) {
    // The guarded pointer covers a result that arrives after the toast centre has gone. Without a
    // `success` text an accepted change stays silent.
    return [toasts = QPointer<ToastCenter>(&toasts), success](const Result<void, APIError>& result) {
        if (!toasts) {
            return;
        }
        if (!result) {
            toasts->showError(Error{result.error().message});
        } else if (success) {
            toasts->show(*success);
        }
    };
}

QIcon modelDetailHeaderSymbolIcon(const QString& symbol, ColorRole color) {
    return QIcon(IconTable::pixmap(symbol, 14, DesignTokens::shared().color(color), 2));
}

QPushButton* actionButton(const QString& text, const QString& symbol, bool prominent, QWidget* parent) {
    // A thin space keeps the symbol off the first letter.
    auto* button = new QPushButton(QStringLiteral("\u2009") + PlainText::menuText(text), parent);
    // The colour is baked into the pixmap, so the icon has to be made again when the tokens
    // change. `symbol` is captured by value because the caller's string is gone by then.
    TokenPalette::follow(button, [button, symbol, prominent] {
        button->setIcon(modelDetailHeaderSymbolIcon(symbol, prominent ? ColorRole::bg : ColorRole::text2));
    });
    button->setIconSize(QSize(14, 14));
    if (prominent) {
        FormControls::stylePrimaryButton(button, kModelDetailHeaderButtonHeight);
    } else {
        FormControls::styleSecondaryButton(button, kModelDetailHeaderButtonHeight);
    }
    button->setFont(DesignTokens::font(FontRole::label));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The order matters: the column must exist before buildIdentity and buildActions, which fetch it
// through layout(), and buildActions creates the button to which buildMenu attaches its menu.
ModelDetailHeader::ModelDetailHeader(const AIModel& model, const AIModel& live, Page page, QWidget* parent)
    : QWidget(parent)
    , m_page(std::move(page)) {
    setObjectName(QStringLiteral("detail-header"));
    const ModelCatalog& catalog = m_page.environment->catalog().models();
    const bool isDefault = catalog.defaultModel == model.id;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    buildIdentity(model, live, isDefault);
    buildActions(model, live);
    buildMenu(model, live, isDefault);
}

void ModelDetailHeader::buildIdentity(const AIModel& model, const AIModel& live, bool isDefault) {
    // The cast is unchecked and relies on the constructor having installed a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(layout());
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    const ModelIdentity identity(model, false);
    top->addWidget(new ModelMark(identity.logo, identity.creatorName, 40, true, false, this), 0,
                   Qt::AlignTop);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(5);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    QFont nameFont = DesignTokens::font(FontRole::title);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    auto* name = new TokenLabel(ColorRole::text, nameFont, this);
    name->setPlainText(model.displayName);
    name->setWordWrap(true);
    name->setSelectable(true);
    name->setObjectName(QStringLiteral("detail-name"));
    // Two wrapped lines at most, plus 2 pixels of slack: a line spacing of 24 gives 50.
    name->setMaximumHeight(2 * name->fontMetrics().lineSpacing() + 2);
    nameRow->addWidget(name);
    if (RouteBadge::isShown(model.route)) {
        nameRow->addWidget(new RouteBadge(model.route, this), 0, Qt::AlignVCenter);
    }
    if (isDefault) {
        nameRow->addWidget(new Tag(QStringLiteral("défaut"), ColorRole::accent, this), 0, Qt::AlignVCenter);
    }
    // Read from `live`, like the menu's hide entry, so the tag and the entry agree.
    if (live.hidden) {
        auto* hidden = new Tag(QStringLiteral("masqué"), ColorRole::text2, this);
        hidden->setObjectName(QStringLiteral("detail-hidden-tag"));
        nameRow->addWidget(hidden, 0, Qt::AlignVCenter);
    }
    nameRow->addStretch(1);
    titles->addLayout(nameRow);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    auto* maker = new TokenLabel(ColorRole::text2, DesignTokens::font(FontRole::bodyMedium), this);
    maker->setPlainText(model.creatorName);
    statusRow->addWidget(maker);
    auto* dot = new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::bodyMedium), this);
    dot->setPlainText(QStringLiteral("·"));
    statusRow->addWidget(dot);
    // Symbol, colour and text come from one value, so the icon and the words beside it can't
    // disagree.
    const ModelStatusLabel status = modelStatusLabel(model);
    auto* statusIcon = new QLabel(this);
    TokenPalette::symbol(statusIcon, status.symbol, 12, status.color);
    statusRow->addWidget(statusIcon);
    auto* statusText = new TokenLabel(status.color, DesignTokens::font(FontRole::label), this);
    statusText->setPlainText(status.text);
    statusText->setObjectName(QStringLiteral("detail-status"));
    statusRow->addWidget(statusText);
    statusRow->addStretch(1);
    titles->addLayout(statusRow);

    auto* id = new TokenLabel(ColorRole::muted, DesignTokens::codeFont(11.5), this);
    id->setPlainText(model.id);
    id->setSelectable(true);
    id->setObjectName(QStringLiteral("detail-id"));
    titles->addWidget(id);
    top->addLayout(titles, 1);
    column->addLayout(top);
}

// Starting a conversation and docking are offered when the model can chat, comparing when the page
// came with an explorer. The favourite button and the overflow button are there in every case.
void ModelDetailHeader::buildActions(const AIModel& model, const AIModel& live) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    auto* bar = new QHBoxLayout;
    bar->setSpacing(8);
    AppEnvironment& environment = *m_page.environment;
    CatalogStore& catalog = environment.catalog();
    ToastCenter& toasts = environment.toasts();
    const bool chatUsable = model.isChatUsable();
    const QString id = model.id;

    if (chatUsable) {
        m_start = actionButton(QStringLiteral("Démarrer une conversation"), QStringLiteral("plus.bubble"),
                               true, this);
        m_start->setObjectName(QStringLiteral("detail-start"));
        connect(m_start, &QPushButton::clicked, this, [page = m_page, id] {
            // Opening the chat destroys the screen and this page: the page closes first, then the
            // window moves from the event loop.
            AppEnvironment* shared = page.environment;
            // The model is looked up again at the click because the list may have changed since
            // the page was built. If it is gone or can no longer chat, nothing happens and the
            // page stays open.
            const AIModel* listed = shared->catalog().findModel(id);
            if (listed == nullptr || !listed->isChatUsable()) {
                return;
            }
            page.close();
            // Everything the delayed call needs is captured by value, since this page may no
            // longer exist when it runs. The environment is the timer's context, so the call is
            // dropped if it is destroyed first, and the window is checked through its guarded
            // pointer.
            QTimer::singleShot(0, shared, [target = QPointer<WindowModel>(page.window), shared, id] {
                if (target) {
                    startConversation(*target, id, *shared);
                }
            });
        });
        bar->addWidget(m_start);
    }

    m_favorite = live.favorite
                     ? actionButton(QStringLiteral("Favori"), QStringLiteral("star.fill"), false, this)
                     : actionButton(QStringLiteral("Mettre en favori"), QStringLiteral("star"), false, this);
    m_favorite->setObjectName(QStringLiteral("detail-favorite"));
    // Sends the opposite of the state on the button, not a toggle: with "Mettre en favori" shown,
    // two quick clicks both ask for true, and the second doesn't undo the first.
    connect(m_favorite, &QPushButton::clicked, this, [&catalog, &toasts, id, favorite = live.favorite] {
        catalog.setFavorite(id, !favorite, &toasts, reportFailure(toasts));
    });
    bar->addWidget(m_favorite);

    if (chatUsable) {
        const QStringList& dock = catalog.models().dock;
        const bool inDock = dock.contains(id);
        m_dock = actionButton(inDock ? QStringLiteral("Dans le dock") : QStringLiteral("Ajouter au dock"),
                              QStringLiteral("dock.rectangle"), false, this);
        m_dock->setObjectName(QStringLiteral("detail-dock"));
        // A docked model keeps its button enabled even when the dock is full, so it can still be
        // removed; another one needs a free place.
        m_dock->setEnabled(inDock || dock.size() < CatalogStore::dockCapacity);
        m_dock->setToolTip(
            inDock ? QStringLiteral("Retirer du dock")
                   : QStringLiteral("Le dock contient jusqu'à 8 modèles, partagés entre les apps"));
        // Unlike the favourite, this call doesn't say which state is wanted: the store works it
        // out from the dock at the time of the click.
        connect(m_dock, &QPushButton::clicked, this,
                [&catalog, &toasts, id] { catalog.toggleDock(id, &toasts, reportFailure(toasts)); });
        bar->addWidget(m_dock);
    }

    // Without an explorer there is no comparison to join, so the button is left out rather than
    // disabled.
    if (ExplorerModel* explorer = m_page.explorer) {
        const bool inCompare = explorer->compare().contains(id);
        m_compare = inCompare ? actionButton(QStringLiteral("Dans la comparaison"),
                                             QStringLiteral("checkmark.rectangle.stack.fill"), false, this)
                              : actionButton(QStringLiteral("Comparer"),
                                             QStringLiteral("rectangle.stack.badge.plus"), false, this);
        m_compare->setObjectName(QStringLiteral("detail-compare"));
        // The same rule as for the dock: a model already compared can be taken out at the limit,
        // another can't be added.
        m_compare->setEnabled(inCompare || explorer->compare().size() < ExplorerModel::compareLimit);
        connect(m_compare, &QPushButton::clicked, this,
                [explorer = QPointer<ExplorerModel>(explorer), &toasts, id] {
                    // The explorer may go before this page, hence the guard. The comparison may
                    // also have filled up since the button was enabled, so a refusal is still
                    // answered with the limit message.
                    if (explorer && !explorer->toggleCompare(id)) {
                        toasts.show(ExplorerModel::compareLimitMessage(), true);
                    }
                });
        bar->addWidget(m_compare);
    }
    bar->addStretch(1);

    m_more = new QToolButton(this);
    m_more->setObjectName(QStringLiteral("detail-more"));
    TokenPalette::follow(m_more, [this] {
        m_more->setIcon(modelDetailHeaderSymbolIcon(QStringLiteral("ellipsis.circle"), ColorRole::text2));
    });
    m_more->setIconSize(QSize(18, 18));
    m_more->setAutoRaise(true);
    // The button has no action of its own: a click opens the menu that buildMenu attaches.
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setAccessibleName(QStringLiteral("Autres actions"));
    m_more->setToolTip(QStringLiteral("Autres actions"));
    // Hides the arrow Qt draws on a button with a menu, since the ellipsis already says there is
    // more.
    m_more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    bar->addWidget(m_more);
    column->addLayout(bar);
}

void ModelDetailHeader::buildMenu(const AIModel& model, const AIModel& live, bool isDefault) {
    AppEnvironment& environment = *m_page.environment;
    CatalogStore& catalog = environment.catalog();
    ToastCenter& toasts = environment.toasts();
    const QString id = model.id;
    m_menu = new QMenu(this);
    // The entry is left out for a model that can't be the default, but shown disabled for the one
    // that already is.
    if (ExplorerRow::canBeDefault(model)) {
        QAction* makeDefault = m_menu->addAction(QStringLiteral("Définir par défaut"));
        makeDefault->setEnabled(!isDefault);
        // The name is copied because the success text is put together at the click. This is the
        // one change here that announces its success; the others rely on their visible effect.
        connect(makeDefault, &QAction::triggered, this, [&catalog, &toasts, id, name = model.displayName] {
            catalog.setDefault(id, &toasts,
                               reportFailure(toasts, name + QStringLiteral(" est le modèle par défaut")));
        });
    }
    QAction* hide = m_menu->addAction(live.hidden ? QStringLiteral("Réafficher dans le sélecteur")
                                                  : QStringLiteral("Masquer du sélecteur"));
    // As with the favourite, the click asks for the opposite of the flag the entry was written
    // from, so label and effect match.
    connect(hide, &QAction::triggered, this, [&catalog, &toasts, id, hidden = live.hidden] {
        catalog.setHidden(id, !hidden, &toasts, reportFailure(toasts));
    });
    m_menu->addSeparator();
    QAction* copy = m_menu->addAction(QStringLiteral("Copier l'identifiant"));
    connect(copy, &QAction::triggered, this, [id] {
        // Tests the pointer before use, so the entry does nothing when the application has no
        // clipboard to give.
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            clipboard->clear();
            clipboard->setText(id);
        }
    });
    // setMenu doesn't transfer ownership: the menu stays a child of this header and is destroyed
    // with it.
    m_more->setMenu(m_menu);
}

} // namespace parlane
