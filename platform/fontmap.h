// The fonts the windows name, mapped to the Thai fonts installed here (fonts-thai-tlwg), with
// the size adjusted where the substitute's letters are much larger than the original's.
#pragma once

#include <QFont>
#include <QString>

namespace palora::platform {

struct FontSubstitute {
    QString family;    // installed family drawn instead
    double sizeFactor; // pixel height multiplier that gives the original's visual size
};

// The substitute for a font name (case does not matter). Names not in the map keep their own
// family at factor 1, for the font system to resolve; the symbol font "Wingdings" draws with
// the body font (its arrows become Unicode arrows, see FromWingdings).
FontSubstitute SubstituteFor(const QString &name);

// A font for `name` whose letters look as large as the original's at `pixelHeight` (the
// character height, without internal leading).
QFont MapFont(const QString &name, int pixelHeight);

bool IsWingdings(const QString &name);

// Text written in the "Wingdings" symbol font with its arrow and triangle codes turned into the
// Unicode arrows (← ↑ → ↓ ↖ ↗ ↙ ↘ ⇦ ⇧ ⇨ ⇩ ◀ ▲ ▶ ▼). A code may come as the Latin-1 character
// of its byte or as the Thai character Windows-874 decodes it to; other characters are kept.
QString FromWingdings(const QString &text);

} // namespace palora::platform
