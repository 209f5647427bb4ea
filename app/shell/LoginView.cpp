/*
 * Shows the sign-in screen and turns clicks and the Return key into calls on the session store,
 * whose signals then drive what is enabled, busy or announced. The constructor builds the widgets,
 * connects the session, the connectivity and the design tokens, then runs the refresh methods
 * once; those use the widgets without null checks, so building comes first. Each refresh method
 * rereads its source in full, so it can be called at any time after that. A typed setup code stays
 * in its field until a setup that signs in, a non-spontaneous hide or destruction wipes it.
 */
#include "shell/LoginView.h"

#include "api/ServerConfiguration.h"
#include "design/Banner.h"
#include "design/BrandMark.h"
#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/IconTable.h"
#include "services/SecretField.h"
#include "shell/Connectivity.h"
#include "shell/SessionStore.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSysInfo>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int columnSpacing = 22;
// Shared by the enrolment section, its help text and the message banner, so that their edges line
// up.
constexpr int messageMaxWidth = 420;
constexpr int signInMaxWidth = 300;
constexpr int signInHeight = 44;
// Between a field's label and the field, and between one field and the next label.
constexpr int labelGap = 5;
constexpr int fieldGap = 12;
constexpr int connectionSymbolSize = 15;

// The colour role of a label, kept on it so that a change of appearance can paint it again.
constexpr char colorRoleProperty[] = "parlaneColorRole";

// Labels without the property are left as they are. This lets applyTokens() pass in every label it
// finds, including the connection symbol, which holds a pixmap, and labels made by other widgets.
void paintLabel(QLabel* label) {
    const QVariant role = label->property(colorRoleProperty);
    if (!role.isValid()) {
        return;
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, DesignTokens::shared().color(ColorRole(role.toInt())));
    label->setPalette(palette);
}

// Plain text is set explicitly because QLabel otherwise guesses, and a text that looks like markup
// would be rendered as such. The role has to be stored before paintLabel(), which reads it back
// from the property.
QLabel* plainLabel(const QString& text, const QFont& font, ColorRole role, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setProperty(colorRoleProperty, int(role));
    paintLabel(label);
    return label;
}

// The colour is baked into the pixmap, so an icon made here has to be made again when the tokens
// change.
QIcon loginViewSymbolIcon(const QString& name, const QColor& color, int size = 16) {
    return QIcon(IconTable::pixmap(name, size, color, 2.0));
}

} // namespace

LoginView::LoginView(SessionStore& session, Connectivity& connectivity, const ServerConfiguration& server,
                     QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_connectivity(connectivity)
    , m_server(server) {
    setObjectName(QStringLiteral("login-view"));
    setAutoFillBackground(false);

    // The column scrolls when the window is too short for all of it (the first connection open and a
    // message shown), instead of squeezing its parts over one another; the gradient shows through.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("login-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto* page = new QWidget(scroll->viewport());
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(30, 30, 30, 30);
    auto* column = new QWidget(page);
    column->setObjectName(QStringLiteral("login-screen"));
    pageLayout->addWidget(column);
    scroll->setWidget(page);
    page->setAutoFillBackground(false); // setWidget turned it on
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(columnSpacing);
    // With its twin at the end, this stretch centres the column vertically when there is room to
    // spare. It also counts as item 0, the mark as 1 and the titles as 2, which is why
    // refreshMessage() inserts at 3; an item added above the sign-in group shifts that index.
    m_column->addStretch(1);

    m_column->addWidget(new BrandMark(92, column), 0, Qt::AlignHCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    QFont titleFont = DesignTokens::uiFont(34, QFont::Bold);
    titles->addWidget(plainLabel(QStringLiteral("Parlane"), titleFont, ColorRole::text, column), 0,
                      Qt::AlignHCenter);
    titles->addWidget(plainLabel(QStringLiteral("Ton espace de conversation privé, multi-modèles."),
                                 DesignTokens::uiFont(20), ColorRole::text2, column),
                      0, Qt::AlignHCenter);
    m_column->addLayout(titles);

    // The banner goes here (index 3) while the store holds a message.
    m_column->addWidget(buildSignInGroup(), 0, Qt::AlignHCenter);
    m_column->addWidget(buildEnrolSection(), 0, Qt::AlignHCenter);
    m_column->addWidget(buildConnectionLine(), 0, Qt::AlignHCenter);
    m_column->addStretch(1);

    // Return and the keypad's Enter are different keys to Qt, hence two shortcuts. They work while
    // the focus is in this view or one of its children, and onReturn() picks the action from the
    // focused field.
    auto* returnKey = new QShortcut(QKeySequence(Qt::Key_Return), this, this, &LoginView::onReturn,
                                    Qt::WidgetWithChildrenShortcut);
    auto* enterKey = new QShortcut(QKeySequence(Qt::Key_Enter), this, this, &LoginView::onReturn,
                                   Qt::WidgetWithChildrenShortcut);
    Q_UNUSED(returnKey);
    Q_UNUSED(enterKey);

    connect(&m_session, &SessionStore::isWorkingChanged, this, &LoginView::refreshState);
    connect(&m_session, &SessionStore::messageChanged, this, &LoginView::refreshMessage);
    connect(&m_connectivity, &Connectivity::isOnlineChanged, this, &LoginView::refreshConnection);
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, &LoginView::applyTokens);
    // The first pass fills in what the builders left open: the banner, the enabled states and the
    // progress bar's visibility. applyTokens() also runs refreshToggle() and refreshConnection(),
    // so those need no call of their own.
    refreshMessage();
    refreshState();
    applyTokens();
}

// The field is a child widget, deleted by the base class after this body has run, so it still
// exists here.
LoginView::~LoginView() {
    wipeField(m_code);
}

QWidget* LoginView::buildSignInGroup() {
    auto* group = new QWidget(this);
    auto* stack = new QVBoxLayout(group);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    m_signIn = new QPushButton(QStringLiteral("Continuer avec ma clé d'accès"), group);
    m_signIn->setObjectName(QStringLiteral("passkey-sign-in"));
    m_signIn->setFont(DesignTokens::font(FontRole::headline));
    m_signIn->setMaximumWidth(signInMaxWidth);
    // Equal minimum and maximum fix the width, whatever the button's text and icon would ask for.
    m_signIn->setMinimumWidth(signInMaxWidth);
    FormControls::stylePrimaryButton(m_signIn, signInHeight);
    connect(m_signIn, &QPushButton::clicked, this, &LoginView::signIn);
    stack->addWidget(m_signIn, 0, Qt::AlignHCenter);

    m_progress = new QProgressBar(group);
    m_progress->setObjectName(QStringLiteral("login-progress"));
    // A range of 0 to 0 makes the bar a busy indicator with no percentage; refreshState() shows it
    // only while the session is working.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(120, 4);
    stack->addWidget(m_progress, 0, Qt::AlignHCenter);

    QLabel* note =
        plainLabel(QStringLiteral("Parlane te demandera le code qui protège ta clé d'accès, ou ta clé de "
                                  "sécurité.\nAucune donnée biométrique ne quitte l'appareil ; l'app ne "
                                  "stocke aucun mot de passe."),
                   DesignTokens::font(FontRole::label), ColorRole::text2, group);
    note->setAlignment(Qt::AlignHCenter);
    stack->addWidget(note, 0, Qt::AlignHCenter);
    return group;
}

// Builds the disclosure line and, below it, the form it opens. The form's parts are kept in
// members because refreshState(), setUp() and onReturn() read them later.
QWidget* LoginView::buildEnrolSection() {
    auto* section = new QWidget(this);
    section->setMaximumWidth(messageMaxWidth);
    section->setMinimumWidth(messageMaxWidth);
    auto* stack = new QVBoxLayout(section);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    const QFont callout = DesignTokens::font(FontRole::callout);

    m_enrolToggle = new QToolButton(section);
    m_enrolToggle->setObjectName(QStringLiteral("enrol-toggle"));
    m_enrolToggle->setText(QStringLiteral("Première connexion sur cet ordinateur, ou code de récupération"));
    m_enrolToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_enrolToggle->setIconSize(QSize(12, 12));
    m_enrolToggle->setCheckable(true);
    m_enrolToggle->setAutoRaise(true);
    m_enrolToggle->setCursor(Qt::PointingHandCursor);
    // A disclosure line, not a pressed button, when open.
    m_enrolToggle->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    m_enrolToggle->setFont(callout);
    stack->addWidget(m_enrolToggle);

    m_enrolSection = new QWidget(section);
    m_enrolSection->setObjectName(QStringLiteral("enrol-section"));
    auto* content = new QVBoxLayout(m_enrolSection);
    content->setContentsMargins(0, 8, 0, 0);
    content->setSpacing(0);
    QLabel* help = plainLabel(
        QStringLiteral("Saisis le code à usage unique fourni par ton serveur, ou l'un de tes codes "
                       "de récupération. Il ouvre dix minutes pour enregistrer une clé d'accès "
                       "sur cet ordinateur."),
        DesignTokens::font(FontRole::label), ColorRole::text2, m_enrolSection);
    help->setWordWrap(true);
    // Always its full height: a wrapping label is not asked for it by the layout.
    help->setFixedWidth(messageMaxWidth);
    // The height is computed once, for the text, font and width set above, so those must be set
    // first. Changing one of them later needs the minimum computed again.
    help->setMinimumHeight(help->heightForWidth(messageMaxWidth));
    content->addWidget(help);
    content->addSpacing(14);

    m_code = new QLineEdit(m_enrolSection);
    m_code->setObjectName(QStringLiteral("setup-code"));
    m_code->setPlaceholderText(QStringLiteral("XXXX-XXXX-XXXX-XXXX-XXXX"));
    m_code->setFont(DesignTokens::codeFont(14));
    // Shown while typed, hidden once editing ends; copying out of the field is refused in this mode.
    m_code->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    m_code->setAccessibleName(QStringLiteral("Code à usage unique"));
    m_code->setClearButtonEnabled(false);
    FormControls::styleField(m_code);
    content->addWidget(FormControls::fieldLabel(m_code->accessibleName(), m_code, m_enrolSection));
    content->addSpacing(labelGap);
    content->addWidget(m_code);
    content->addSpacing(fieldGap);

    // Starts with the machine's name so that the form can be sent without touching this field; the
    // text stays editable and is passed on as it stands, even when empty.
    m_label = new QLineEdit(defaultPasskeyLabel(), m_enrolSection);
    m_label->setObjectName(QStringLiteral("passkey-label"));
    m_label->setPlaceholderText(QStringLiteral("Nom de cette clé (ex. ordinateur portable)"));
    m_label->setAccessibleName(QStringLiteral("Nom de la clé d'accès"));
    FormControls::styleField(m_label);
    content->addWidget(FormControls::fieldLabel(m_label->accessibleName(), m_label, m_enrolSection));
    content->addSpacing(labelGap);
    content->addWidget(m_label);
    content->addSpacing(fieldGap + 4);

    m_setUp =
        new QPushButton(QStringLiteral("Enregistrer une clé d'accès sur cet ordinateur"), m_enrolSection);
    m_setUp->setObjectName(QStringLiteral("setup-passkey"));
    m_setUp->setAutoDefault(false);
    m_setUp->setFont(DesignTokens::font(FontRole::bodyMedium));
    FormControls::stylePrimaryButton(m_setUp);
    connect(m_setUp, &QPushButton::clicked, this, &LoginView::setUp);
    content->addWidget(m_setUp);

    // Matches the toggle, which starts unchecked. Both are set before the connection below, so the
    // handler does not run while the form is being built.
    m_enrolSection->setVisible(false);
    stack->addWidget(m_enrolSection);
    connect(m_enrolToggle, &QToolButton::toggled, this, [this](bool open) {
        refreshToggle();
        // The section is shown before the code field asks for the focus, as a hidden widget cannot
        // take it at once. Closing the section only hides it: a code already typed is still there
        // when it opens again.
        m_enrolSection->setVisible(open);
        if (open) {
            m_code->setFocus();
        }
    });
    // The register button follows each edit, so it becomes enabled as soon as the code has the
    // right length and disabled again when it does not.
    connect(m_code, &QLineEdit::textChanged, this, &LoginView::refreshState);
    // Return in either field registers (when the window's shortcut did not take the key first).
    connect(m_code, &QLineEdit::returnPressed, this, &LoginView::setUp);
    connect(m_label, &QLineEdit::returnPressed, this, &LoginView::setUp);
    return section;
}

// The symbol and the text start empty; refreshConnection() fills them, first through applyTokens()
// at the end of the constructor.
QWidget* LoginView::buildConnectionLine() {
    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("connection-line"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 16);
    row->setSpacing(6);
    m_connectionSymbol = new QLabel(line);
    m_connectionText = plainLabel(QString(), DesignTokens::font(FontRole::label), ColorRole::muted, line);
    m_connectionText->setObjectName(QStringLiteral("connection-text"));
    row->addWidget(m_connectionSymbol);
    row->addWidget(m_connectionText);
    return line;
}

// Counts the user-visible characters that start with a letter or a digit and wants exactly
// setupCodeLength of them. Hyphens, spaces and other signs are skipped, so "AB-1 2" counts 4 and a
// code may be typed with or without its separators. This checks the length alone; whether the code
// is valid is not known here.
bool LoginView::isAcceptableSetupCode(const QString& code) {
    int kept = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, code);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        // Going through UCS-4 joins a surrogate pair into one code point, where testing a single
        // QChar would see half of it. Only the first code point of the cluster decides, so a
        // letter followed by a combining accent counts once.
        const char32_t first = QStringView(code).mid(start, end - start).toUcs4().value(0);
        if (QChar::isLetterOrNumber(first)) {
            ++kept;
        }
        start = end;
    }
    return kept == setupCodeLength;
}

// Depends on its arguments alone, not on the view's state. Its three outcomes pair with those of
// connectionSymbol(), so a new case belongs in both: offline with the struck-out wifi, secure with
// the shield, not secure with the open lock.
QString LoginView::connectionText(bool online, const ServerConfiguration& server) {
    if (!online) {
        return QStringLiteral("Hors ligne — la connexion demande le réseau");
    }
    // The lock and the word "chiffrée" only when the transport really is encrypted.
    return server.isSecure() ? QStringLiteral("Connexion chiffrée à ") + server.host()
                             : QStringLiteral("Connexion locale non chiffrée à ") + server.host();
}

QString LoginView::connectionSymbol(bool online, const ServerConfiguration& server) {
    if (!online) {
        return QStringLiteral("wifi.slash");
    }
    return server.isSecure() ? QStringLiteral("lock.shield") : QStringLiteral("lock.open");
}

// The fallback keeps the suggested name from being blank on a machine that reports no host name.
QString LoginView::defaultPasskeyLabel() {
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("Ordinateur") : host;
}

void LoginView::signIn() {
    if (m_session.isWorking()) {
        return;
    }
    m_session.signIn();
}

// The checks repeat what refreshState() shows on the button, because Return reaches this method
// without going through the button and its enabled state.
void LoginView::setUp() {
    if (m_session.isWorking() || !isAcceptableSetupCode(m_code->text())) {
        return;
    }
    QPointer<LoginView> self(this);
    // The callback may run after the view is gone. The QPointer is tested first, and the session
    // is only read when the view still exists, since the view itself relies on the session
    // outliving it.
    SessionStore* session = &m_session;
    m_session.setUp(m_code->text(), m_label->text(), [self, session] {
        // A failed or cancelled setup keeps the code so that it can be corrected.
        if (self && session->phase() == SessionStore::Phase::SignedIn) {
            wipeField(self->m_code);
        }
    });
}

void LoginView::onReturn() {
    if (m_session.isWorking()) {
        return;
    }
    // focusWidget() gives the child of this view that last received the focus, or null. The two
    // enrolment fields lead to registration; anything else, null included, leads to sign-in.
    QWidget* focus = focusWidget();
    if (focus == m_code || focus == m_label) {
        setUp();
    } else {
        signIn();
    }
}

// While the session works, both actions are disabled and the bar shows. When it is idle, sign-in
// is always available, but registration also needs a code of the right length: one character short
// leaves only the first button enabled.
void LoginView::refreshState() {
    const bool working = m_session.isWorking();
    m_signIn->setEnabled(!working);
    m_progress->setVisible(working);
    m_setUp->setEnabled(!working && isAcceptableSetupCode(m_code->text()));
}

// Brings the banner in line with the store. An unchanged text keeps the existing banner, a changed
// one replaces it, and no message removes it.
void LoginView::refreshMessage() {
    const std::optional<QString>& message = m_session.message();
    if (m_banner && (!message || m_banner->text() != *message)) {
        // The row owns the banner, so deleting the row deletes both. The next test expects
        // m_banner to read null after that, which takes a pointer that clears itself, as QPointer
        // does; otherwise a changed message would get no new banner.
        QWidget* row = m_banner->parentWidget();
        m_column->removeWidget(row);
        delete row;
    }
    if (message && !m_banner) {
        // The banner stands centred in a row of its own: a column that centres a widget would measure
        // its height at the column's width, not at the banner's, and cut a message of several lines.
        auto* row = new QWidget(m_column->parentWidget());
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        m_banner = new Banner(Banner::Kind::warning, *message, std::nullopt, {}, {}, row);
        m_banner->setObjectName(QStringLiteral("login-message"));
        // As wide as the section below it, so that the message wraps there and shows whole.
        m_banner->setFixedWidth(messageMaxWidth);
        rowLayout->addStretch(1);
        rowLayout->addWidget(m_banner);
        rowLayout->addStretch(1);
        m_column->insertWidget(3, row);
        row->show();
    }
}

// Runs both when the section opens or closes and when the tokens change, as the icon depends on
// the two: its shape on the checked state, its colour on the current scheme.
void LoginView::refreshToggle() {
    const QColor color = DesignTokens::shared().color(ColorRole::text2);
    m_enrolToggle->setIcon(loginViewSymbolIcon(m_enrolToggle->isChecked() ? QStringLiteral("chevron.down")
                                                                          : QStringLiteral("chevron.right"),
                                               color, 12));
    QPalette palette = m_enrolToggle->palette();
    palette.setColor(QPalette::ButtonText, color);
    m_enrolToggle->setPalette(palette);
}

// The search for labels is recursive, so one added anywhere in the view is repainted too, provided
// plainLabel() made it. Icons and pixmaps do not follow the palette and are drawn again below.
void LoginView::applyTokens() {
    for (QLabel* label : findChildren<QLabel*>()) {
        paintLabel(label);
    }
    m_signIn->setIcon(loginViewSymbolIcon(QStringLiteral("person.badge.key.fill"),
                                          DesignTokens::shared().color(ColorRole::bg)));
    refreshToggle();
    refreshConnection();
    update();
}

// Called for a change of network and for a change of tokens. The symbol is drawn at the ratio the
// widget's screen has at that moment.
void LoginView::refreshConnection() {
    const bool online = m_connectivity.isOnline();
    m_connectionText->setText(connectionText(online, m_server));
    m_connectionSymbol->setPixmap(IconTable::pixmap(connectionSymbol(online, m_server), connectionSymbolSize,
                                                    DesignTokens::shared().color(ColorRole::muted),
                                                    devicePixelRatioF()));
}

void LoginView::hideEvent(QHideEvent* event) {
    // The code is a one-time secret: it does not wait in a screen that was taken away (a minimised
    // window hides spontaneously and keeps it).
    if (!event->spontaneous()) {
        wipeField(m_code);
    }
    QWidget::hideEvent(event);
}

void LoginView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The opaque background goes first because the gradient over it is translucent: the accent at
    // 16 % on the top edge, fading to nothing halfway down.
    painter.fillRect(rect(), DesignTokens::shared().color(ColorRole::bg));
    QColor top = DesignTokens::shared().color(ColorRole::accent);
    top.setAlphaF(0.16);
    QColor clear = top;
    clear.setAlphaF(0);
    QLinearGradient gradient(0, 0, 0, height() / 2.0);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, clear);
    // The extra row covers the half pixel of an odd height: at 601 the gradient ends at 300.5
    // while height() / 2 gives 300, so 301 rows are filled.
    painter.fillRect(QRect(0, 0, width(), height() / 2 + 1), gradient);
}

} // namespace parlane
