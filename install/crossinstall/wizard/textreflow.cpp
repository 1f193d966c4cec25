#include "textreflow.h"

#include <QStringList>
#include <climits>

namespace {

// The leading spaces; a tab among them sets the line apart (laid out by
// hand, never a paragraph's continuation).
int Indent(const QString& line)
{
    int n = 0;
    while (n < line.size() && line[n] == QLatin1Char(' '))
        ++n;
    return n < line.size() && line[n] == QLatin1Char('\t') ? INT_MAX : n;
}

bool IsUnderline(const QString& line)
{
    const QString bare = line.trimmed();
    if (bare.size() < 3)
        return false;
    for (const QChar c : bare) {
        if (c != QLatin1Char('=') && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

// The column of a list item's text ("1. Text" gives 3), or -1 for a line
// that starts none.
int ListItemText(const QString& line)
{
    const int at = Indent(line);
    if (at == INT_MAX)
        return -1;
    if (at + 1 < line.size() && (line[at] == QLatin1Char('-') || line[at] == QLatin1Char('*'))
        && line[at + 1] == QLatin1Char(' '))
        return at + 2;
    int digits = at;
    while (digits < line.size() && line[digits].isDigit())
        ++digits;
    if (digits > at && digits + 1 < line.size() && line[digits] == QLatin1Char('.')
        && line[digits + 1] == QLatin1Char(' '))
        return digits + 2;
    return -1;
}

bool IsWide(QChar c)
{
    return c.unicode() >= 0x2E80;
}

}  // namespace

QString ReflowParagraphs(const QString& text)
{
    QString source = text;
    source.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = source.split(QLatin1Char('\n'));
    QStringList out;
    // The text column of the paragraph being joined; -1 where none may
    // be continued.
    int column = -1;
    for (const QString& raw : lines) {
        QString line = raw;
        while (line.endsWith(QLatin1Char(' ')) || line.endsWith(QLatin1Char('\t')))
            line.chop(1);
        const bool blank = line.isEmpty();
        const bool underline = IsUnderline(line);
        const int item = ListItemText(line);
        if (!blank && !underline && item < 0 && column >= 0 && Indent(line) == column && !out.isEmpty()) {
            QString& last = out.last();
            const QString rest = line.mid(column);
            if (!(IsWide(last.back()) || IsWide(rest.front())))
                last += QLatin1Char(' ');
            last += rest;
            continue;
        }
        out << line;
        const int indent = Indent(line);
        column = blank || underline || indent == INT_MAX ? -1 : item >= 0 ? item : indent;
    }
    return out.join(QLatin1Char('\n'));
}
