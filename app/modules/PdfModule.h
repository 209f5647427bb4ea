#pragma once
// What the PDF module (Qt Pdf, loaded on first use through ModuleLibrary) offers: a view of a PDF file,
// its pages one under the other, fitted to the view's width. Main thread only.
class QString;
class QWidget;

namespace parlane::PdfModule {

inline constexpr char viewEntry[] = "parlane_pdf_view";
using ViewMaker = QWidget* (*)(const QString& path, QWidget* parent);

// The view of the PDF at `path`, owned by `parent`; none when the file does not load as a PDF or the
// module cannot be loaded.
QWidget* view(const QString& path, QWidget* parent);

} // namespace parlane::PdfModule
