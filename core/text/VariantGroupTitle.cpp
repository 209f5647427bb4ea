/*
 * Builds the French heading of a variant group in two steps: one overload scans the loaded
 * messages for the parent's id, then the other picks the wording and quotes a shortened preview of
 * that parent.
 */
#include "text/VariantGroupTitle.h"

#include "models/CharacterCut.h"
#include "text/OneLinePreview.h"

namespace parlane {

namespace {

const Message* findMessage(const ConversationDetail& detail, const QString& id) {
    for (const Message& message : detail.messages) {
        if (message.id == id) {
            return &message;
        }
    }
    return nullptr;
}

QString snippet(const Message& message) {
    const QString preview = oneLinePreview(message.visibleText());
    // The cut only ever removes text, so a smaller size means something was dropped: a preview of
    // 71 characters becomes its first 70 and "…", one of 70 stays whole.
    const QString kept = leadingCharacters(preview, variantGroupSnippetLength);
    return kept.size() == preview.size() ? preview : kept + u'…';
}

} // namespace

QString variantGroupTitle(const std::optional<QString>& parentId, const QString& role,
                          const ConversationDetail* detail) {
    // An absent id, a null `detail` and an unknown id all end as a null parent.
    return variantGroupTitle(role, parentId && detail != nullptr ? findMessage(*detail, *parentId) : nullptr);
}

QString variantGroupTitle(const QString& role, const Message* parent) {
    const bool isQuestion = role == u"user";
    const QString base = isQuestion ? QStringLiteral("Versions de la question") : QStringLiteral("Réponses");
    if (parent == nullptr) {
        return isQuestion ? base : base + QStringLiteral(" du tour");
    }
    return base + (isQuestion ? QStringLiteral(" après « ") : QStringLiteral(" à « ")) + snippet(*parent) +
           QStringLiteral(" »");
}

} // namespace parlane
