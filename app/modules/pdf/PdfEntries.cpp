// The PDF module: PDF attachments shown with Qt Pdf, pages one under the other, fitted to the width.
#include "modules/PdfModule.h"

#include <QPdfDocument>
#include <QPdfView>
#include <QString>

#include <type_traits>

extern "C" QWidget* parlane_pdf_view(const QString& path, QWidget* parent) {
    auto* view = new QPdfView(parent);
    auto* document = new QPdfDocument(view);
    if (document->load(path) != QPdfDocument::Error::None) {
        delete view;
        return nullptr;
    }
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setDocument(document);
    return view;
}

static_assert(std::is_same_v<decltype(&parlane_pdf_view), parlane::PdfModule::ViewMaker>);
