#pragma once
// Qt's own texts in French, as the application shows them: the names of keys ("Maj", "Espace"), the
// standard buttons and dialogs, and the kinds of entries of its file dialog ("Dossier"), which Qt's
// translation does not hold. The application and the widget tests install it the same way, so the
// tests see the texts a person sees.
namespace parlane {

class QtTranslation {
public:
    // Loads Qt's fr_CA (or fr) translation of its base texts and installs it for the rest of the
    // process. Call once, after the application object exists. False when no translation file is
    // installed (Qt's English texts stay).
    static bool install();
};

} // namespace parlane
