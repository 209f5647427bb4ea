#pragma once
// The transcript font size: the base, in points (logical pixels), of every text size of the message
// views and of rendered Markdown. It is not a global: a screen that shows answers sets it on its root
// widget, and a view reads the value of its nearest ancestor that holds one, else the default.
class QWidget;

namespace parlane {

struct TranscriptFontSizeKey {
    // Where no screen sets it.
    static constexpr double defaultValue = 14.0;
    // The chat window's and the quick-chat panel's sizes at a text scale of 1.
    static constexpr double chatWindowBase = 14.0;
    static constexpr double quickChatBase = 13.0;

    // The size `widget` is drawn at: its own value or its nearest ancestor's, else `defaultValue`.
    static double read(const QWidget* widget);
    // Sets the size for `widget` and everything inside it that has no value of its own.
    static void write(QWidget* widget, double size);
    // The sizes the two answer screens set for a text-scale preference.
    static double chatWindow(double textScale) { return chatWindowBase * textScale; }
    static double quickChat(double textScale) { return quickChatBase * textScale; }
};

// The transcript font size seen from `widget` (`TranscriptFontSizeKey::read`).
double transcriptFontSize(const QWidget* widget);

} // namespace parlane
