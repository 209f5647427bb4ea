// The global key against a real X server: grabbed on the root window, a press injected through XTest
// comes back as the combination (with Num Lock on too), another client is refused the same key, and
// giving it back lets that client have it. Runs under Xvfb (CTest's hotkey/xvfb); skips without a
// display.
#include "shell/GlobalHotKey.h"
#include "shell/XcbHotKeyConnection.h"

#include <QElapsedTimer>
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
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "no X server (DISPLAY is not set)";
        }
        m_xcb = xcb_connect(nullptr, nullptr);
        m_display = XOpenDisplay(nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        if (xcb_connection_has_error(m_xcb) || m_display == nullptr ||
            !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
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

    // Hands the grabbing connection's events to it for a while; how many were grabbed presses.
    int pump(XcbHotKeyConnection& connection, int milliseconds = 300) {
        int handled = 0;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_xcb)) {
                handled += connection.handleEvent(event) ? 1 : 0;
                std::free(event);
            }
            QTest::qWait(10);
        }
        return handled;
    }

    xcb_connection_t* m_xcb = nullptr;
    Display* m_display = nullptr;
};

TEST_F(XcbHotKeyTest, AnInjectedPressOfTheGrabbedKeyRunsTheAction) {
    auto connection = std::make_shared<XcbHotKeyConnection>(m_xcb);
    int toggles = 0;
    auto key = std::make_unique<GlobalHotKey>(connection, GlobalHotKey::quickChatKey(), [&] { ++toggles; });
    ASSERT_TRUE(key->isGrabbed());

    press(XK_space, {XK_Control_L, XK_Alt_L});
    EXPECT_EQ(pump(*connection), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return toggles == 1; }, 2000));

    // Num Lock on does not hide the key.
    toggleNumLock();
    press(XK_space, {XK_Control_L, XK_Alt_L});
    toggleNumLock();
    EXPECT_EQ(pump(*connection), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return toggles == 2; }, 2000));

    // Other combinations of the key are not ours.
    press(XK_space, {XK_Control_L});
    press(XK_space, {XK_Control_L, XK_Alt_L, XK_Shift_L});
    EXPECT_EQ(pump(*connection), 0);
    EXPECT_EQ(toggles, 2);

    // Given back, it no longer comes.
    key.reset();
    press(XK_space, {XK_Control_L, XK_Alt_L});
    EXPECT_EQ(pump(*connection), 0);
    EXPECT_EQ(toggles, 2);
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
