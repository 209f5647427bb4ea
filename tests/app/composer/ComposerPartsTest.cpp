// The composer's small parts read on their own: the pending chip's texts, the ignored-parameters
// notice, the suggestion pill's help text, the send button's tooltips and the placeholder.
#include "chat/ComposerSendButton.h"
#include "chat/ComposerView.h"
#include "chat/IgnoredNotice.h"
#include "chat/PendingChip.h"
#include "chat/SuggestionPill.h"
#include "design/ElidedLabel.h"
#include "design/IconButton.h"
#include "design/PlainText.h"
#include "models/Format.h"
#include "text/FileSymbols.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

using namespace parlane;

namespace {

// `state` is taken by value and moved, so a caller can pass any of the state alternatives
// directly. The default size of 12 * 1024 bytes is the value the detail text check in this file
// expects; change both together.
PendingAttachment attachment(const QString& name, PendingAttachment::State state, qint64 size = 12 * 1024) {
    PendingAttachment item;
    item.filename = name;
    item.size = size;
    item.state = std::move(state);
    return item;
}

} // namespace

TEST(PendingChip, SpeaksTheProgressInWholePercentsTruncated) {
    // The percentage is cut, not rounded: 0.426 gives 42.6 and reads 42, and 0.999 reads 99, so
    // "100 %" never appears before the upload is complete. Values outside 0 to 1 are held to the
    // nearest end. NaN needs a case of its own because its comparisons are false, so a plain clamp
    // would let it through to the integer conversion.
    const struct {
        double progress;
        const char* text;
    } cases[] = {
        {0.0, "Envoi 0 %"},
        {0.426, "Envoi 42 %"},
        {0.999, "Envoi 99 %"},
        {1.0, "Envoi 100 %"},
        {1.5, "Envoi 100 %"},
        {-0.2, "Envoi 0 %"},
        {std::numeric_limits<double>::quiet_NaN(), "Envoi 0 %"},
        {std::numeric_limits<double>::infinity(), "Envoi 100 %"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(PendingChip::progressText(row.progress), QString::fromUtf8(row.text)) << row.progress;
    }
}

TEST(PendingChip, ShowsTheSizeOrTheFailureAndTheStateSymbol) {
    const PendingAttachment uploading = attachment("notes.txt", PendingAttachment::Uploading{0.5});
    const PendingAttachment ready = attachment("rapport.pdf", PendingAttachment::Ready{Attachment{}});
    const PendingAttachment failed =
        attachment("gros.zip", PendingAttachment::Failed{"Fichier trop volumineux"});

    // An upload in progress has no symbol, while a ready file takes the one for its name and a
    // failed one the warning triangle whatever its extension.
    EXPECT_EQ(PendingChip::statusSymbol(uploading), QString());
    EXPECT_EQ(PendingChip::statusSymbol(ready), attachmentSymbol("rapport.pdf"));
    EXPECT_EQ(PendingChip::statusSymbol(failed), "exclamationmark.triangle.fill");
    EXPECT_EQ(PendingChip::detailText(ready), Format::bytes(12 * 1024));
    EXPECT_EQ(PendingChip::detailText(failed), "Fichier trop volumineux");
    // Just the beginning is compared: progress first, then the file name. What follows may change
    // without breaking this test.
    EXPECT_TRUE(PendingChip::spokenText(uploading).startsWith("Envoi 50 %, notes.txt"));

    int removed = 0;
    // The callback holds a reference to `removed`, which is declared before the chip and so
    // outlives it.
    PendingChip chip(failed, [&] { ++removed; });
    EXPECT_EQ(chip.removeButton()->label(), "Retirer gros.zip");
    QTest::mouseClick(chip.removeButton(), Qt::LeftButton);
    EXPECT_EQ(removed, 1);
}

TEST(PendingChip, CutsALongNameToOneLineOfAtMost160Pixels) {
    PendingChip chip(attachment(QString(80, QChar('a')) + ".png", PendingAttachment::Uploading{0}), {});
    // The label has no final width until the chip is shown and its layout has run, so both calls
    // must come before the measurements.
    chip.show();
    QApplication::processEvents();
    const auto labels = chip.findChildren<ElidedLabel*>();
    // The first label found is taken to be the name. A chip that creates another ElidedLabel ahead
    // of it would make this test measure the wrong text.
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_LE(labels.first()->width(), PendingChip::textWidth);
    EXPECT_EQ(labels.first()->lines(labels.first()->width()).size(), 1);
    // U+2026 at the end shows that the name was really cut; a name that simply fitted would
    // satisfy the one-line check as well.
    EXPECT_TRUE(labels.first()->lines(labels.first()->width()).first().endsWith(QChar(0x2026)));
}

TEST(IgnoredNotice, JoinsEachParameterWithItsReason) {
    using Ignored = AppliedParameters::Ignored;
    EXPECT_EQ(IgnoredNotice::text({}), QString());
    // The space before the colon is a no-break space, so name and colon stay together when the
    // notice wraps. The second field is left empty here and adds nothing to the text.
    EXPECT_EQ(IgnoredNotice::text({Ignored{"temperature", {}, "R"}}),
              QString::fromUtf8("temperature\u00A0: R"));
    EXPECT_EQ(IgnoredNotice::text({Ignored{"a", {}, "x"}, Ignored{"b", {}, "y"}, Ignored{"c", {}, "z"}}),
              QString::fromUtf8("a\u00A0: x · b\u00A0: y · c\u00A0: z"));

    IgnoredNotice notice;
    // A 300-character reason leaves the line limit at 2, so a long explanation cannot stretch the
    // composer.
    notice.setIgnored({Ignored{"a", {}, QString(300, QChar('x'))}});
    EXPECT_EQ(notice.label()->maxLines(), 2);
}

TEST(SuggestionPill, HelpTextJoinsTheReasonAndTheBasisWithAnEmptyLine) {
    RouteSuggestion both;
    both.decision = RouteSuggestion::Decision{};
    both.decision->reason = "Bon en code";
    both.basis = "Mesuré sur 40 tours";
    EXPECT_EQ(SuggestionPill::helpText(both), "Bon en code\n\nMesuré sur 40 tours");

    // With one part present the blank line goes too: the separator appears between two texts, not
    // before or after a single one. With neither part the help text is empty.
    RouteSuggestion basisOnly;
    basisOnly.basis = "Mesuré sur 40 tours";
    EXPECT_EQ(SuggestionPill::helpText(basisOnly), "Mesuré sur 40 tours");
    EXPECT_EQ(SuggestionPill::helpText(RouteSuggestion{}), QString());
}

TEST(ComposerSendButton, NamesTheKeysAndFollowsItsState) {
    EXPECT_EQ(ComposerSendButton::sendToolTip(true),
              QString::fromUtf8("Envoyer (Entrée) · Maj+Entrée nouvelle ligne"));
    EXPECT_EQ(ComposerSendButton::sendToolTip(false), QString::fromUtf8("Envoyer (Ctrl+Entrée)"));
    EXPECT_EQ(ComposerSendButton::stopToolTip(), QString::fromUtf8("Arrêter la génération (Ctrl+.)"));

    ComposerSendButton button;
    EXPECT_EQ(button.objectName(), "send");
    // A new button starts disabled and waits for setCanSend(true).
    EXPECT_FALSE(button.isEnabled());
    button.setCanSend(true);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.accessibleName(), "Envoyer le message");
    button.setMode(ComposerSendButton::Mode::stop);
    // Clearing the permission to send after entering stop mode must not disable the button, or a
    // running turn could not be stopped with the mouse. The object name changes with the mode too,
    // so a lookup by "send" fails during a turn.
    button.setCanSend(false);
    EXPECT_EQ(button.objectName(), "stop");
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.toolTip(), PlainText::toolTip(ComposerSendButton::stopToolTip()));
}

TEST(ComposerView, PlaceholderPutsTheOfflineTextFirst) {
    EXPECT_EQ(ComposerView::placeholderText(true, true),
              QString::fromUtf8("Hors ligne — le message partira au retour du réseau"));
    // The second flag picks the short question text, but being offline outranks it: both calls
    // with a true first flag give the same string.
    EXPECT_EQ(ComposerView::placeholderText(true, false), ComposerView::placeholderText(true, true));
    EXPECT_EQ(ComposerView::placeholderText(false, true), QString::fromUtf8("Pose ta question…"));
    EXPECT_EQ(ComposerView::placeholderText(false, false),
              QString::fromUtf8("Écris ton message — / pour les commandes, @ pour un modèle"));
}
