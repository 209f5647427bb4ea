/*
 * Creates the models of a panel's tabs with this object as their parent; `clock` goes only to the
 * lens and timeline models.
 */
#include "panels/PanelStores.h"

#include "panels/BranchesModel.h"
#include "panels/ContextInspectorModel.h"
#include "panels/LensModel.h"
#include "panels/TimelineModel.h"

namespace parlane {

PanelStores::PanelStores(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_inspector(new ContextInspectorModel(this))
    , m_lens(new LensModel(clock, this))
    , m_timeline(new TimelineModel(clock, this))
    , m_branches(new BranchesModel(this)) {}

} // namespace parlane
