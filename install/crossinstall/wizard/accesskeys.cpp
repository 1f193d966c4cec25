#include "accesskeys.h"

namespace {

// The index of the key's letter, -1 for none.
int KeyIndex(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return i + 1;
        ++i;
    }
    return -1;
}

bool Free(QChar c, const QSet<QChar>& taken)
{
    return c.isLetterOrNumber() && c.unicode() < 128 && !taken.contains(c.toUpper());
}

}  // namespace

QChar AccessKey(const QString& text)
{
    const int at = KeyIndex(text);
    return at < 0 ? QChar() : text[at].toUpper();
}

QString WithFreeAccessKey(const QString& text, const QSet<QChar>& taken)
{
    const int at = KeyIndex(text);
    if (at < 0 || !taken.contains(text[at].toUpper()))
        return text;
    // Translations put a Latin key in brackets after a text of their own
    // script: only the bracketed letter changes.
    if (at >= 2 && text[at - 2] == QLatin1Char('(') && at + 1 < text.size() && text[at + 1] == QLatin1Char(')')) {
        for (char c = 'A'; c <= 'Z'; ++c) {
            if (Free(QLatin1Char(c), taken)) {
                QString moved = text;
                moved[at] = QLatin1Char(c);
                return moved;
            }
        }
        return text;
    }
    QString plain = text;
    plain.remove(at - 1, 1);
    for (int i = 0; i < plain.size(); ++i) {
        if (Free(plain[i], taken))
            return plain.left(i) + QLatin1Char('&') + plain.mid(i);
    }
    return plain;
}
