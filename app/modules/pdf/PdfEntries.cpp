// The PDF module: PDF attachments shown with Qt Pdf, pages one under the other, fitted to the width.
#include "modules/PdfModule.h"

#include <QPdfDocument>
#include <QPdfView>
#include <QString>

#include <type_traits>

extern "C" QWidget* parlane_pdf_view(const QString& path, QWidget* parent) {
    // The document is not the view's child: a view's destruction would close it from inside the
    // view's own, and the view would hear of it half destroyed. It goes once the view has.
    auto* document = new QPdfDocument(parent);
    if (document->load(path) != QPdfDocument::Error::None) {
        delete document;
        return nullptr;
    }
    auto* view = new QPdfView(parent);
    QObject::connect(view, &QObject::destroyed, document, &QObject::deleteLater);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setDocument(document);
    return view;
}

static_assert(std::is_same_v<decltype(&parlane_pdf_view), parlane::PdfModule::ViewMaker>);
