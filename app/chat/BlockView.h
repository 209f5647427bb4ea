#pragma once
// The widget of one Markdown block, by kind: paragraphs and headings as inline text, code, tables,
// quotes, lists, display formulas, raw HTML shown as text, rules. Main thread only.
#include "chat/BlockContext.h"
#include "text/MDBlock.h"

class QWidget;

namespace parlane {

namespace BlockView {

QWidget* make(const MDBlock& block, const BlockContext& context, QWidget* parent);

// A heading's size factor and top padding, its level clamped to 1…6.
qreal headingFactor(int level);
int headingTopPadding(int level);

} // namespace BlockView

} // namespace parlane
