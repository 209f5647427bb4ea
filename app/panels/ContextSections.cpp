/*
 * Turns an Input into a column of section widgets and decides which of them must be built again.
 * update cuts the input into one slice per slot; place compares it with the slice recorded for
 * that slot and, on a difference, has setChild swap the widget. m_children and m_slices are
 * parallel arrays indexed by Slot, so a slot's record and its widget have to change together. The
 * estimate can bypass place: a standing EstimateSection takes the new figures directly.
 */
#include "panels/ContextSections.h"

#include "panels/EstimateSection.h"
#include "panels/GenerationNotice.h"
#include "panels/PanelSection.h"
#include "panels/ReportSections.h"

#include <QVBoxLayout>

#include <tuple>

namespace parlane {

ContextSections::ContextSections(const CatalogStore& catalog, QWidget* parent)
    : QWidget(parent)
    , m_catalog(catalog)
    , m_column(new QVBoxLayout(this)) {
    m_column->setContentsMargins(0, 0, 0, 16);
    m_column->setSpacing(0);
    // The stretch stays the last item, since setChild inserts at an index no higher than the
    // number of sections ahead of it; it takes the spare height and keeps the sections at the top.
    m_column->addStretch(1);
}

QList<ContextSections::Slot> ContextSections::shownSlots() const {
    QList<Slot> shown;
    for (int index = 0; index < slotCount; ++index) {
        if (m_children[size_t(index)] != nullptr) {
            shown.append(Slot(index));
        }
    }
    return shown;
}

void ContextSections::setChild(Slot slot, QWidget* widget) {
    QWidget*& current = m_children[size_t(slot)];
    if (current != nullptr) {
        current->hide();
        current->deleteLater();
        current = nullptr;
    }
    if (widget == nullptr) {
        return;
    }
    int position = 0;
    for (int index = 0; index < int(slot); ++index) {
        position += m_children[size_t(index)] != nullptr ? 1 : 0;
    }
    current = widget;
    m_column->insertWidget(position, widget);
    ++m_builds;
}

// Slice needs operator==, and a slot must be given the same Slice type on each call: the any_cast
// yields null for another type, as it does on the first call when nothing is stored, and the
// section is then rebuilt without a comparison.
template <typename Slice, typename Build>
void ContextSections::place(Slot slot, const std::optional<Slice>& slice, Build build) {
    std::any& stored = m_slices[size_t(slot)];
    if (const auto* previous = std::any_cast<std::optional<Slice>>(&stored);
        previous != nullptr && *previous == slice) {
        return;
    }
    stored = slice;
    setChild(slot, slice ? build(*slice) : nullptr);
}

void ContextSections::update(const Input& input) {
    const ContextReport& report = input.report;
    const quint64 catalog = input.catalogRevision;
    // The value is evaluated even when `shown` is false, so callers pass value_or with an empty
    // default instead of dereferencing an absent optional.
    const auto when = [](bool shown, auto value) {
        return shown ? std::optional(std::move(value)) : std::nullopt;
    };

    place(Slot::notice, when(report.streaming || input.chatBusy, true),
          [](bool) { return new GenerationNotice; });
    // The revision is in the slice because the builder also reads m_catalog, whose changes the
    // report does not reveal: the same model at revision 5 instead of 4 is a different slice and
    // rebuilds the section.
    place(Slot::nextModel,
          when(report.model.has_value(), std::pair(report.model.value_or(ContextReport::Model{}), catalog)),
          [this](const auto& slice) { return ReportSections::nextModel(slice.first, m_catalog); });

    // The estimate changes in place while its section stands.
    const std::optional<qint64> window = report.model ? report.model->contextWindow : std::nullopt;
    auto* estimate = qobject_cast<EstimateSection*>(child(Slot::estimate));
    if (report.estimate && estimate != nullptr) {
        // place is skipped here, so the record is written by hand, in the same optional pair type
        // that place compares below.
        m_slices[size_t(Slot::estimate)] = std::optional(std::pair(*report.estimate, window));
        estimate->update(*report.estimate, window);
    } else {
        place(Slot::estimate,
              when(report.estimate.has_value(),
                   std::pair(report.estimate.value_or(ContextReport::Estimate{}), window)),
              [](const auto& slice) { return new EstimateSection(slice.first, slice.second); });
    }
    place(Slot::measured,
          when(report.measured.has_value(),
               std::pair(report.measured.value_or(ContextReport::Measured{}), catalog)),
          [this](const auto& slice) { return ReportSections::measured(slice.first, m_catalog); });
    // This slice is never empty, nor is that of the tools, so both builders run on the first
    // update even without a conversation.
    place(Slot::conversation,
          std::optional(std::tuple(report.messages, report.cost, input.conversation, catalog)),
          [this](const auto& slice) {
              return ReportSections::conversation(std::get<0>(slice), std::get<1>(slice), std::get<2>(slice),
                                                  m_catalog);
          });
    place(Slot::tools, std::optional(std::pair(report.tools, catalog)),
          [this](const auto& slice) { return ReportSections::tools(slice.first, m_catalog); });
    place(Slot::files, when(!report.files.isEmpty(), report.files),
          [](const auto& files) { return ReportSections::files(files); });
    place(Slot::lastAnswer,
          when(input.lastAnswer.has_value(),
               std::pair(input.lastAnswer.value_or(LastAnswerSection::Facts{}), catalog)),
          [this](const auto& slice) { return LastAnswerSection::build(slice.first, m_catalog); });
    place(Slot::attachments, when(!input.attachments.isEmpty(), input.attachments),
          [](const auto& attachments) { return ReportSections::attachments(attachments); });
    place(Slot::artifacts, when(!input.artifacts.isEmpty(), input.artifacts),
          [](const auto& artifacts) { return ReportSections::artifacts(artifacts); });
}

} // namespace parlane
