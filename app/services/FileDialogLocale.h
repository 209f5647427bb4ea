#pragma once
// Qt's own file dialog (used where the desktop offers none) in the application's language: it writes
// sizes and dates in the system's locale, which need not be French, so its file columns are
// written again in the application's (fr_CA: « 3,7 Kio », « 2026-12-18 09 h 40 »). Its other texts
// come from Qt's French translations (`QtTranslation`). Main thread only.
class QFileDialog;

namespace parlane {

namespace FileDialogLocale {

// Applies to `dialog` before it is opened; a dialog the desktop draws itself is left as it is.
void apply(QFileDialog* dialog);

} // namespace FileDialogLocale

} // namespace parlane
