#pragma once
// Plugs the model detail page and the comparison table into the models screen as its two sheets:
// window-modal dialogs centred over the screen's window and kept on its screen (the detail at least
// 760 × 520, first 800 × 740, titled with the model it shows; the comparison as wide as its columns,
// at most 1010, and 640 high, titled with the compared models). Main thread only.

namespace parlane {

namespace ExplorerSheets {

// Registers both sheets with ModelsScreen.
void install();

} // namespace ExplorerSheets

} // namespace parlane
