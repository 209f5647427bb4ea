#pragma once
// The column of the context panel's sections, in their fixed order: the generation notice, the next
// turn's model, the next request, the measured last answer, the conversation, the tools, the context
// files, the last answer, the attachments and the artifacts. Each child is shown only when it has
// something to show, and rebuilt only when what it shows changed: an equal input rebuilds nothing,
// and a new estimate updates its section in place.
#include "models/Artifact.h"
#include "models/Attachment.h"
#include "models/ContextReport.h"
#include "models/Conversation.h"
#include "panels/LastAnswerSection.h"

#include <QList>
#include <QWidget>

#include <any>
#include <array>
#include <optional>

class QVBoxLayout;

namespace parlane {

class CatalogStore;

class ContextSections : public QWidget {
    Q_OBJECT

public:
    enum class Slot {
        notice,
        nextModel,
        estimate,
        measured,
        conversation,
        tools,
        files,
        lastAnswer,
        attachments,
        artifacts,
    };
    static constexpr int slotCount = 10;

    // What the column shows: the report held, and what it reads of the chat directly.
    struct Input {
        ContextReport report;
        bool chatBusy = false; // a turn is running
        std::optional<Conversation> conversation;
        std::optional<LastAnswerSection::Facts> lastAnswer;
        QList<Attachment> attachments;
        QList<Artifact> artifacts;
        quint64 catalogRevision = 0; // changes whenever the catalogue, its projects or tools do
    };

    explicit ContextSections(const CatalogStore& catalog, QWidget* parent = nullptr);

    void update(const Input& input);

    // The child of a slot, or null while it is not shown.
    QWidget* child(Slot slot) const { return m_children[size_t(slot)]; }
    // The slots shown, in order.
    QList<Slot> shownSlots() const;
    // How many children were built so far (for tests and the benchmark).
    int builds() const { return m_builds; }

private:
    template <typename Slice, typename Build>
    void place(Slot slot, const std::optional<Slice>& slice, Build build);
    void setChild(Slot slot, QWidget* widget);

    const CatalogStore& m_catalog;
    QVBoxLayout* m_column;
    std::array<QWidget*, slotCount> m_children{};
    std::array<std::any, slotCount> m_slices;
    int m_builds = 0;
};

} // namespace parlane
