// Access keys ("&N" in a button's text): a letter pressed with Alt must
// name one control of the window that shows it, or it presses nothing.
#pragma once

#include <QChar>
#include <QSet>
#include <QString>

// The access key of a text, upper case; a null character for none ("&&" is
// a literal ampersand).
QChar AccessKey(const QString& text);
// The text with its access key moved off the taken letters: to another
// letter of the text, or for a "(&X)" key, to the first free letter A to Z
// inside the brackets. The text comes back unchanged when its key is free
// or it has none.
QString WithFreeAccessKey(const QString& text, const QSet<QChar>& taken);
