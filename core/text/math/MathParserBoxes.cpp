// The boxes of MathParser: rules and struts, phantoms, \smash, the laps, boxes raised, lowered or
// moved, and text boxes framed or not.
#include "text/math/MathParser.h"

#include "text/math/MathAtoms.h"
#include "text/math/MathTeXDimensions.h"

#include <algorithm>

namespace parlane {

namespace {

MathAtom adjusted(MathList body) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Adjust;
    atom.body = std::move(body);
    return atom;
}

} // namespace

void MathParser::addBoxHandlers(QHash<QString, Handler>& t) {
    const auto add = [&t](std::initializer_list<const char*> names, Handler handler) {
        for (const char* name : names) {
            t.insert(QString::fromLatin1(name), handler);
        }
    };
    add({"rule", "Rule", "Space"}, &MathParser::ruleCommand);
    add({"strut", "mathstrut"}, &MathParser::strutCommand);
    add({"phantom", "hphantom", "vphantom"}, &MathParser::phantomCommand);
    add({"smash"}, &MathParser::smashCommand);
    add({"llap", "rlap", "clap", "mathllap", "mathrlap", "mathclap"}, &MathParser::lapCommand);
    add({"raise", "lower", "moveleft", "moveright"}, &MathParser::moveCommand);
    add({"raisebox"}, &MathParser::raiseboxCommand);
    add({"vbox", "vtop", "vcenter", "boxed"}, &MathParser::boxCommand);
    add({"fbox", "framebox", "makebox", "parbox", "colorbox", "fcolorbox"}, &MathParser::framedCommand);
    add({"hsize"}, &MathParser::hsizeCommand);
}

// \rule[raise]{width}{height}, and MathJax's \Rule{width}{height}{depth} and (invisible)
// \Space{width}{height}{depth}.
bool MathParser::ruleCommand(const QString& name, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Rule;
    double raise = 0;
    skipSpaces();
    if (name == QLatin1String("rule") && peek() == '[') {
        QString text;
        if (!readRawOptional(text) || !parseDimensionText(text, raise)) {
            return false;
        }
    }
    double width = 0;
    double height = 0;
    double depth = 0;
    if (!parseDimension(width) || !parseDimension(height)) {
        return false;
    }
    if (name != QLatin1String("rule") && !parseDimension(depth)) {
        return false;
    }
    // Sizes are held like any explicit dimension, and a rule has no negative size.
    atom.space = std::max(0.0, width);
    atom.ruleHeight = std::clamp(height + raise, -kMaxDimension, kMaxDimension);
    atom.ruleDepth = std::clamp(depth - raise, -kMaxDimension, kMaxDimension);
    if (name == QLatin1String("Space")) {
        MathAtom strut = atom;
        strut.space = 0;
        list.push_back(MathAtoms::space(atom.space));
        list.push_back(strut);
        return true;
    }
    list.push_back(std::move(atom));
    return true;
}

// \strut holds the height and depth of a line of text open; \mathstrut those of a parenthesis.
bool MathParser::strutCommand(const QString& name, MathList& list) {
    if (name == QLatin1String("mathstrut")) {
        MathAtom atom;
        atom.kind = MathAtom::Kind::Phantom;
        atom.phantomWidth = false;
        atom.body = {MathAtoms::character('(', MathClass::Open)};
        list.push_back(std::move(atom));
        return true;
    }
    MathAtom atom;
    atom.kind = MathAtom::Kind::Rule;
    atom.ruleHeight = MathTeXDimensions::strutHeight;
    atom.ruleDepth = MathTeXDimensions::strutDepth;
    list.push_back(std::move(atom));
    return true;
}

bool MathParser::phantomCommand(const QString& name, MathList& list) {
    MathAtom atom;
    atom.kind = MathAtom::Kind::Phantom;
    atom.phantomWidth = name != QLatin1String("vphantom");
    atom.phantomHeight = name != QLatin1String("hphantom");
    if (!parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

// \smash[t]{…}, \smash[b]{…}, \smash{…}: drawn, but with no height, no depth or neither.
bool MathParser::smashCommand(const QString&, MathList& list) {
    char smash = 'a';
    if (!readLetterOption("tb", smash, QStringLiteral("smash"))) {
        return false;
    }
    MathAtom atom = adjusted({});
    atom.smash = smash;
    if (!parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

// \llap, \rlap, \clap and their \math forms: drawn to the left, the right or both sides of where they
// stand, taking no width.
bool MathParser::lapCommand(const QString& name, MathList& list) {
    MathAtom atom = adjusted({});
    atom.lap = name.endsWith(QLatin1String("llap")) ? 'l' : name.endsWith(QLatin1String("rlap")) ? 'r' : 'c';
    if (!parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

// \raise<dimension>{…}, \lower, \moveleft, \moveright.
bool MathParser::moveCommand(const QString& name, MathList& list) {
    double amount = 0;
    if (!parseDimension(amount)) {
        return false;
    }
    MathAtom atom = adjusted({});
    if (name == QLatin1String("raise")) {
        atom.shiftY = amount;
    } else if (name == QLatin1String("lower")) {
        atom.shiftY = -amount;
    } else {
        atom.shiftX = name == QLatin1String("moveright") ? amount : -amount;
    }
    if (!parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

// \raisebox{dimension}[height][depth]{text}.
bool MathParser::raiseboxCommand(const QString&, MathList& list) {
    MathAtom atom = adjusted({});
    if (!parseDimension(atom.shiftY)) {
        return false;
    }
    for (int option = 0; option < 2; ++option) {
        skipSpaces();
        QString ignored;
        if (peek() == '[' && !readRawOptional(ignored)) {
            return false;
        }
    }
    if (!parseText(MathTextFace::Upright, atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

// \vbox, \vtop and \vcenter hold one formula line here; \boxed frames its formula.
bool MathParser::boxCommand(const QString& name, MathList& list) {
    MathAtom atom;
    atom.kind = name == QLatin1String("boxed") ? MathAtom::Kind::Boxed : MathAtom::Kind::Group;
    if (!parseArgument(atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

// Text boxes: \fbox, \framebox and \fcolorbox are framed, \makebox, \parbox and \colorbox are not
// (colours are not drawn: formulas take the colour of the text around them). Widths and positions
// are read and not applied.
bool MathParser::framedCommand(const QString& name, MathList& list) {
    QString ignored;
    for (int option = 0; option < 2; ++option) {
        skipSpaces();
        if (peek() == '[' && !readRawOptional(ignored)) {
            return false;
        }
    }
    if (name == QLatin1String("parbox") || name == QLatin1String("colorbox")) {
        if (!readRawGroup(ignored)) {
            return false;
        }
    } else if (name == QLatin1String("fcolorbox") && (!readRawGroup(ignored) || !readRawGroup(ignored))) {
        return false;
    }
    MathAtom atom;
    atom.kind = name == QLatin1String("fbox") || name == QLatin1String("framebox") ||
                        name == QLatin1String("fcolorbox")
                    ? MathAtom::Kind::Boxed
                    : MathAtom::Kind::Group;
    if (!parseText(MathTextFace::Upright, atom.body)) {
        return false;
    }
    list.push_back(std::move(atom));
    return true;
}

// MathJax's \hsize{dimension} and \hsize=dimension set the width of the vertical boxes that follow;
// here those hold one line, so the setting is read and left aside.
bool MathParser::hsizeCommand(const QString&, MathList&) {
    skipSpaces();
    if (peek() == '=') {
        ++m_pos;
    }
    double ignored = 0;
    return parseDimension(ignored);
}

} // namespace parlane
