// The reader's events fed to a handler: the loader's own loop, shared by
// the parse of a whole text and the parse of a run of a root's children on
// a worker thread.
#pragma once

#include <QString>
#include <QXmlStreamReader>
#include <functional>
#include <string>

namespace markupevents {

// The reader's UTF-16 as the bytes it was made from, in a buffer that every
// event reuses: a name or text taken through toLatin1 cost two allocations,
// and a package database has tens of thousands of them. A unit beyond
// Latin-1 (from a character reference) becomes '?', as toLatin1 makes it.
inline const char* Latin1(QStringView text, std::string& buffer)
{
    buffer.resize(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        buffer[static_cast<size_t>(i)] = unit > 0xff ? '?' : static_cast<char>(unit);
    }
    return buffer.c_str();
}

// Feeds the reader's events to a handler (the tree's builder, or the root
// name's scan) until the text ends or the handler stops it.
template <typename Handler>
void ReadEvents(QXmlStreamReader& reader, Handler& handler, const std::function<bool()>& more = nullptr)
{
    std::string buffer;
    bool going = true;
    // A reader that ran out of data waits for more: more() gives it the
    // next piece, or false when there is none.
    while (going && (!reader.atEnd() ||
                     (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && more && more()))) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            going = handler.StartElement(Latin1(reader.qualifiedName(), buffer));
            break;
        case QXmlStreamReader::EndElement:
            going = handler.EndElement();
            break;
        case QXmlStreamReader::Characters:
            if (Handler::kTakesText && !reader.isWhitespace()) {
                Latin1(reader.text(), buffer);
                going = handler.Characters(buffer.c_str(), buffer.size());
            }
            break;
        case QXmlStreamReader::DTD:
            // A header needs no DTD, and refusing one leaves no entity
            // declarations to expand.
            handler.Error();
            going = false;
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        handler.Error();
    handler.Finish();
}

} // namespace markupevents
