// The global key against a real X server: grabbed on the root window, a press injected through XTest
// comes back as the combination (with Num Lock on too), another client is refused the same key, and
// giving it back lets that client have it. Runs under a private Xvfb (CTest's hotkey/xvfb).
#include "shell/GlobalHotKey.h"
#include "shell/XcbHotKeyConnection.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <memory>

using namespace parlane;

namespace {

class XcbHotKeyTest : public ::testing::Test {
protected:
    // Under tests/hotkey/with-xvfb.sh (CTest's hotkey/xvfb) the X server is the run's own: a missing
    // one fails. Elsewhere these tests run only on a display with XTest, and skip otherwise.
    void SetUp() override {
        const bool required = qgetenv("PARLANE_X11_TESTS") == "xvfb";
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            if (required) {
                FAIL() << "no X server (DISPLAY is not set)";
            }
            GTEST_SKIP() << "no X server (DISPLAY is not set)";
        }
        m_xcb = xcb_connect(nullptr, nullptr);
        m_display = XOpenDisplay(nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        if (xcb_connection_has_error(m_xcb) || m_display == nullptr ||
            !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
            if (required) {
                FAIL() << "no X server with XTest at " << qgetenv("DISPLAY").toStdString();
            }
            GTEST_SKIP() << "no X server with XTest at " << qgetenv("DISPLAY").toStdString();
        }
    }
    void TearDown() override {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
        if (m_xcb != nullptr) {
            xcb_disconnect(m_xcb);
        }
    }

    // Presses and releases `keysym` with the modifiers' keys held, as a person would.
    void press(KeySym keysym, std::initializer_list<KeySym> held) {
        for (const KeySym modifier : held) {
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, modifier), True, CurrentTime);
        }
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), True, CurrentTime);
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), False, CurrentTime);
        for (const KeySym modifier : held) {
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, modifier), False, CurrentTime);
        }
        XSync(m_display, False);
    }
    void toggleNumLock() { press(XK_Num_Lock, {}); }

    // Presses the marker (a second key the connection must hold) after what the test pressed, then
    // hands the connection's events to it until the marker's press comes back: the grabbed presses
    // before it are all the X server will ever deliver for the earlier ones, since a client's events
    // arrive in order.
    QList<QKeyCombination> pressesBeforeMarker(XcbHotKeyConnection& connection) {
        press(XK_m, {XK_Control_L, XK_Alt_L});
        QList<QKeyCombination> pressed;
        QObject collecting;
        QObject::connect(&connection, &HotKeyConnection::pressed, &collecting,
                         [&pressed](QKeyCombination key) { pressed.append(key); });
        const bool marked = QTest::qWaitFor(
            [&] {
                while (xcb_generic_event_t* event = xcb_poll_for_event(m_xcb)) {
                    connection.handleEvent(event);
                    std::free(event);
                }
                return pressed.contains(marker());
            },
            parlane::test::patience(20'000));
        EXPECT_TRUE(marked) << "the marker's press never came back";
        pressed.removeAll(marker());
        return pressed;
    }
    static QKeyCombination marker() { return QKeyCombination(Qt::CTRL | Qt::ALT, Qt::Key_M); }

    xcb_connection_t* m_xcb = nullptr;
    Display* m_display = nullptr;
};

TEST_F(XcbHotKeyTest, AnInjectedPressOfTheGrabbedKeyRunsTheAction) {
    auto connection = std::make_shared<XcbHotKeyConnection>(m_xcb);
    ASSERT_TRUE(connection->grab(marker()));
    int toggles = 0;
    auto key = std::make_unique<GlobalHotKey>(connection, GlobalHotKey::quickChatKey(), [&] { ++toggles; });
    ASSERT_TRUE(key->isGrabbed());
    const QList<QKeyCombination> once = {GlobalHotKey::quickChatKey()};

    press(XK_space, {XK_Control_L, XK_Alt_L});
    EXPECT_EQ(pressesBeforeMarker(*connection), once);
    EXPECT_TRUE(QTest::qWaitFor([&] { return toggles == 1; }, parlane::test::patience(20'000)));

    // Num Lock on does not hide the key.
    toggleNumLock();
    press(XK_space, {XK_Control_L, XK_Alt_L});
    toggleNumLock();
    EXPECT_EQ(pressesBeforeMarker(*connection), once);
    EXPECT_TRUE(QTest::qWaitFor([&] { return toggles == 2; }, parlane::test::patience(20'000)));

    // Other combinations of the key are not ours.
    press(XK_space, {XK_Control_L});
    press(XK_space, {XK_Control_L, XK_Alt_L, XK_Shift_L});
    EXPECT_TRUE(pressesBeforeMarker(*connection).isEmpty());

    // Given back, it no longer comes.
    key.reset();
    press(XK_space, {XK_Control_L, XK_Alt_L});
    EXPECT_TRUE(pressesBeforeMarker(*connection).isEmpty());
    // The action runs on a later turn of the event loop: one more turn, and still only the two.
    QCoreApplication::processEvents();
    EXPECT_EQ(toggles, 2);
    connection->ungrab(marker());
}

TEST_F(XcbHotKeyTest, AKeyAnotherClientHoldsIsRefusedUntilGivenBack) {
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    {
        XcbHotKeyConnection holder(other);
        ASSERT_TRUE(holder.grab(GlobalHotKey::quickChatKey()));
        XcbHotKeyConnection ours(m_xcb);
        EXPECT_FALSE(ours.grab(GlobalHotKey::quickChatKey()));
        holder.ungrab(GlobalHotKey::quickChatKey());
        EXPECT_TRUE(ours.grab(GlobalHotKey::quickChatKey()));
    }
    xcb_disconnect(other);
}

TEST(XcbHotKeyModifiers, OnlyModifiersWithAnXEquivalentCanBeGrabbed) {
    EXPECT_EQ(XcbHotKeyConnection::modifierMask(Qt::ControlModifier | Qt::AltModifier),
              quint16(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    EXPECT_EQ(XcbHotKeyConnection::modifierMask(Qt::ShiftModifier | Qt::MetaModifier),
              quint16(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4));
    EXPECT_FALSE(XcbHotKeyConnection::modifierMask(Qt::KeypadModifier));
}

} // namespace
