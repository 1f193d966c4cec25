// Texts laid out in short lines (the licence and README files) shown by a
// viewer that wraps at its own width: each paragraph's lines joined into
// one, so that the viewer wraps it once.
#pragma once

#include <QString>

// The text with the lines of each paragraph joined. A line continues the one
// before when neither is empty, it is indented as the paragraph's text is
// (a list item's text column, else the paragraph's first line), and it
// neither starts a list item ("- ", "* ", "1. ") nor underlines a heading
// ("===", "---"), nor follows such an underline. Lines are joined by a
// space, or by nothing where either side is a wide (CJK) character.
QString ReflowParagraphs(const QString& text);
