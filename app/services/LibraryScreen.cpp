/*
 * Shows one library section by asking the factory registered for it to build a screen, and falls
 * back to an empty state view. Factories are looked up once, in the constructor, so they must be
 * registered before the screen is made.
 */
#include "services/LibraryScreen.h"

#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"

#include <QHash>
#include <QPainter>
#include <QVBoxLayout>

namespace parlane {

namespace {

QHash<LibrarySection, LibraryScreen::ScreenFactory>& factories() {
    // Built on first use, so a factory can be registered even during static initialisation.
    static QHash<LibrarySection, LibraryScreen::ScreenFactory> registered;
    return registered;
}

} // namespace

LibraryScreen::LibraryScreen(LibrarySection section, WindowModel& window, QWidget* parent)
    : QWidget(parent)
    , m_section(section) {
    setObjectName(QStringLiteral("library-screen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto factory = factories().constFind(section);
    if (factory != factories().constEnd() && factory.value()) {
        m_screen = factory.value()(window, this);
    }
    // Reached with no factory, an empty one, or one that returned null.
    if (m_screen == nullptr) {
        m_screen = new EmptyStateView(symbol(section), title(section), std::nullopt, this);
    }
    // Replaces any object name the factory gave its widget.
    m_screen->setObjectName(QStringLiteral("library-") + rawValue(section));
    layout->addWidget(m_screen);
}

QString LibraryScreen::navigationTitle() const {
    return title(m_section);
}

void LibraryScreen::setScreenFactory(LibrarySection section, ScreenFactory factory) {
    factories().insert(section, std::move(factory));
}

void LibraryScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), DesignTokens::shared().color(ColorRole::bg));
}

} // namespace parlane
