// The Arena's selection: when a comparison can start, toggling models, a selection handed over from
// elsewhere, and the catalogue's defaults (judge model, favourites once, models gone from it).
#include "ArenaFixture.h"

namespace parlane::test {
namespace {

using ArenaSelectionTest = ArenaFixture;

// Keeps the order given, which matters because the selections are compared as ordered lists. Each
// literal must end in a zero, since fromUtf16 is given no length.
QStringList ids(std::initializer_list<const char16_t*> list) {
    QStringList out;
    for (const char16_t* id : list) {
        out.append(QString::fromUtf16(id));
    }
    return out;
}

TEST_F(ArenaSelectionTest, CanStartWithTwoToSixModelsAndAPrompt) {
    struct Case {
        const char* name;
        QStringList selected;
        QString prompt;
        bool canStart;
    };
    // The bounds are tested at one, two and six models. A prompt made only of white space counts
    // as empty here, although a run sends its prompt untrimmed.
    const Case cases[] = {
        {"one model", ids({u"a"}), u"Bonjour"_s, false},
        {"two models, one letter", ids({u"a", u"b"}), u"x"_s, true},
        {"six models", ids({u"a", u"b", u"c", u"d", u"e", u"f"}), u"x"_s, true},
        {"blank prompt", ids({u"a", u"b"}), u" \n\t "_s, false},
        {"empty prompt", ids({u"a", u"b"}), QString(), false},
    };
    for (const Case& c : cases) {
        // A new model for each case, because toggling adds to whatever was selected before.
        ArenaViewModel fresh(ArenaServices{*client, *catalog, *conversations, *toasts, clock});
        for (const QString& id : c.selected) {
            fresh.toggleModel(id);
        }
        fresh.setPrompt(c.prompt);
        EXPECT_EQ(fresh.canStart(), c.canStart) << c.name;
    }
}

TEST_F(ArenaSelectionTest, ToggleAddsUpToSixAndRemoves) {
    QSignalSpy changed(model.get(), &ArenaViewModel::selectedChanged);
    for (const QString& id : ids({u"a", u"b", u"c", u"d", u"e", u"f", u"g"})) {
        model->toggleModel(id);
    }
    EXPECT_EQ(model->selected(), ids({u"a", u"b", u"c", u"d", u"e", u"f"}));
    EXPECT_EQ(changed.count(), 6); // the seventh changed nothing
    // Removing works while the selection is full, and the remaining models keep their order.
    model->toggleModel(u"c"_s);
    EXPECT_EQ(model->selected(), ids({u"a", u"b", u"d", u"e", u"f"}));
}

TEST_F(ArenaSelectionTest, HandedOverSelectionKeepsUsableKnownModelsOnce) {
    // "img" is offered but is not a chat model, and "fav" is the only favourite. They let the
    // cases tell an unusable model from an unknown one, and a kept selection from the defaults.
    QList<AIModel> models{made(u"a"_s), made(u"b"_s), made(u"img"_s, u"openai"_s, false, u"image"_s),
                          made(u"fav"_s, u"openai"_s, true)};
    for (int index = 1; index <= 8; ++index) {
        models.append(made(u"m%1"_s.arg(index)));
    }
    useCatalog(models);
    struct Case {
        const char* name;
        QStringList given;
        QStringList selected;
    };
    // The cases share one model and their order matters: "nothing usable" must leave the selection
    // as it was, so it expects the six ids kept by "eight" just before it.
    const Case cases[] = {
        {"repeats and unknown", ids({u"a", u"a", u"z", u"b"}), ids({u"a", u"b"})},
        {"not a chat model", ids({u"img", u"b"}), ids({u"b"})},
        {"eight", ids({u"m1", u"m2", u"m3", u"m4", u"m5", u"m6", u"m7", u"m8"}),
         ids({u"m1", u"m2", u"m3", u"m4", u"m5", u"m6"})},
        {"nothing usable", ids({u"z", u"img"}), ids({u"m1", u"m2", u"m3", u"m4", u"m5", u"m6"})},
    };
    for (const Case& c : cases) {
        model->setSelected(c.given);
        EXPECT_EQ(model->selected(), c.selected) << c.name;
    }

    // A hand-over that kept nothing does not count: the favourites still come afterwards.
    ArenaViewModel fresh(ArenaServices{*client, *catalog, *conversations, *toasts, clock});
    fresh.setSelected(ids({u"z"}));
    fresh.applyDefaults(catalog->selectableModels());
    EXPECT_EQ(fresh.selected(), ids({u"fav"}));
    // One that kept ids does: no favourites are added over it.
    ArenaViewModel handed(ArenaServices{*client, *catalog, *conversations, *toasts, clock});
    handed.setSelected(ids({u"a", u"b"}));
    handed.applyDefaults(catalog->selectableModels());
    EXPECT_EQ(handed.selected(), ids({u"a", u"b"}));
}

TEST_F(ArenaSelectionTest, DefaultsPickTheJudgeAndThreeFavouritesOnce) {
    // An empty catalogue must not use up the one time favourites are added: the same model still
    // receives them further down.
    model->applyDefaults({});
    EXPECT_TRUE(model->selected().isEmpty());
    EXPECT_TRUE(model->judgeModel().isEmpty());

    struct Case {
        const char* name;
        QList<AIModel> models;
        QString judge;
    };
    // Its provider is anthropic and it comes first in the list, but its route is not direct, so
    // the judge must be the later "claude". Without any anthropic model the first one offered is
    // taken, here "o".
    AIModel routed = made(u"or:anthropic/claude"_s, u"anthropic"_s);
    routed.route = u"openrouter"_s;
    const Case cases[] = {
        {"first direct anthropic chat model",
         {routed, made(u"o"_s), made(u"claude"_s, u"anthropic"_s)},
         u"claude"_s},
        {"no anthropic model", {made(u"o"_s), made(u"p"_s)}, u"o"_s},
    };
    for (const Case& c : cases) {
        ArenaViewModel fresh(ArenaServices{*client, *catalog, *conversations, *toasts, clock});
        fresh.applyDefaults(c.models);
        EXPECT_EQ(fresh.judgeModel(), c.judge) << c.name;
    }

    QList<AIModel> models;
    // The ids starting with "f" are favourites and "x" is not. Of the five favourites, the first
    // three in catalogue order are selected.
    for (const char16_t* id : {u"f1", u"x", u"f2", u"f3", u"f4", u"f5"}) {
        models.append(made(QString::fromUtf16(id), u"openai"_s, QString::fromUtf16(id).startsWith(u'f')));
    }
    model->setJudgeModel(u"x"_s);
    model->applyDefaults(models);
    EXPECT_EQ(model->selected(), ids({u"f1", u"f2", u"f3"}));
    EXPECT_EQ(model->judgeModel(), u"x"_s); // offered: kept
    // Emptying the selection by hand shows that a later call does not bring the favourites back.
    model->toggleModel(u"f1"_s);
    model->toggleModel(u"f2"_s);
    model->toggleModel(u"f3"_s);
    model->applyDefaults(models);
    EXPECT_TRUE(model->selected().isEmpty()); // once only

    // "gone" was never in the list, so the next call drops it, while "f4" is still offered and
    // stays. The entry removed from the end is "f5", which is not selected.
    model->toggleModel(u"f4"_s);
    model->toggleModel(u"gone"_s);
    models.removeLast();
    model->applyDefaults(models);
    EXPECT_EQ(model->selected(), ids({u"f4"}));
}

TEST_F(ArenaSelectionTest, SelectionStaysPutDuringARun) {
    loadCatalog();
    // The stream stays open after its second frame, so the run cannot end while the selection is
    // being changed.
    server.compare().stallAfter(2);
    startRun();
    const QStringList running = model->selected();
    // The three calls would add a model, remove a running one and replace the whole list; each
    // must be ignored.
    model->toggleModel(u"o3"_s);
    model->toggleModel(u"gpt-4.1"_s);
    model->setSelected({u"o3"_s, u"o4-mini"_s});
    EXPECT_EQ(model->selected(), running);
    model->cancelRun();
}

TEST_F(ArenaSelectionTest, AdoptionTitleIsTheTrimmedPromptCutAtSixtyCharacters) {
    // 59 letters then a family emoji (a ZWJ sequence): the cut keeps the whole sequence.
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
    // 59 letters then "e" with a combining acute accent: the accent stays with its letter.
    const QString accented = u"e\u0301"_s;
    struct Case {
        const char* name;
        QString prompt;
        QString title;
    };
    // The limit counts characters as a reader sees them, not UTF-16 units. The family emoji takes
    // 8 units but is the 60th character, so that title is 67 units long; the accented letter takes
    // 2, which gives 61. A prompt with nothing left after trimming gets a fixed title.
    const Case cases[] = {
        {"trimmed", u"  Une phrase.\n "_s, u"Une phrase."_s},
        {"eighty characters", QString(80, u'a'), QString(60, u'a')},
        {"emoji at the cut", QString(59, u'a') + family + u"suite"_s, QString(59, u'a') + family},
        {"accent at the cut", QString(59, u'a') + accented + u"b"_s, QString(59, u'a') + accented},
        {"spaces only", u" \n  "_s, u"Réponse de l'Arena"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArenaViewModel::adoptionTitle(c.prompt), c.title) << c.name;
    }
}

} // namespace
} // namespace parlane::test
