#include "markuploader.h"

#include <QString>
#include <QXmlStreamReader>
#include <cstring>
#include <functional>
#include <string>
#include <new>

#include "ccstring.h"
#include "markuphandler.h"
#include "platfile.h"
#include "platmemory.h"

namespace {

// The whole file, read through the platform layer.
bool ReadFileBytes(const char* path, QByteArray& out)
{
    const int fd = plat::Open(path, plat::kOpenRead);
    if (fd < 0)
        return false;
    bool ok = true;
    char buffer[16384];
    for (;;) {
        const ssize_t n = plat::Read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        out.append(buffer, static_cast<qsizetype>(n));
    }
    plat::Close(fd);
    return ok;
}

// The reader's UTF-16 as the bytes it was made from, in a buffer that every
// event reuses: a name or text taken through toLatin1 cost two allocations,
// and a package database has tens of thousands of them. A unit beyond
// Latin-1 (from a character reference) becomes '?', as toLatin1 makes it.
const char* Latin1(QStringView text, std::string& buffer)
{
    buffer.resize(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        buffer[static_cast<size_t>(i)] = unit > 0xff ? '?' : static_cast<char>(unit);
    }
    return buffer.c_str();
}

// Bytes from 1 to 0x7f only, and no declaration that could name an encoding
// in which they would read otherwise (nor a zero, from which the reader
// would guess UTF-16).
bool PlainAscii(const char* bytes, size_t length)
{
    if (length >= 5 && memcmp(bytes, "<?xml", 5) == 0)
        return false;
    unsigned char high = 0;
    bool zero = false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        high |= b;
        zero |= b == 0;
    }
    return high < 0x80 && !zero;
}

// The size of the pieces a large text is given to the reader in.
constexpr size_t kPieceBytes = size_t(1) << 20;

// No comment, CDATA section, DTD or processing instruction: every '<' then
// starts a tag (one inside an attribute value is an error either way).
bool OnlyTags(const char* bytes, size_t length)
{
    for (const char* at = bytes; (at = static_cast<const char*>(memchr(at, '<', length - (at - bytes)))) != nullptr;
         ++at) {
        if (at + 1 < bytes + length && (at[1] == '!' || at[1] == '?'))
            return false;
        if (at + 1 >= bytes + length)
            break;
    }
    return true;
}

}  // namespace

MarkupLoader::MarkupLoader()
    : m_reader(new (std::nothrow) QXmlStreamReader()),
      m_handler(new (std::nothrow) MarkupHandler())
{
    if (m_handler != nullptr && !m_handler->IsReady()) {
        delete m_handler;
        m_handler = nullptr;
    }
    if (m_reader != nullptr)
        m_reader->setNamespaceProcessing(false);
}

MarkupLoader::~MarkupLoader()
{
    delete m_handler;
    delete m_reader;
}

int MarkupLoader::Parse(const char* text, int /*length*/)
{
    if (text == nullptr || text[0] == '\0')
        return MARKUP_LOAD_NOINPUT;
    return ParseBytes(text, strlen(text));
}

namespace {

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

// The handler's checks without its tree: the depth and the first element's
// name.
class RootNameScan {
public:
    static constexpr bool kTakesText = false;

    explicit RootNameScan(std::string& name) : m_name(name) {}

    bool StartElement(const char* name)
    {
        if (m_depth >= kMarkupMaxDepth) {
            m_status = 1;
            return false;
        }
        if (m_depth++ == 0 && !m_seen) {
            m_name = name;
            m_seen = true;
        }
        return true;
    }
    bool EndElement()
    {
        if (m_depth == 0) {
            m_status = 1;
            return false;
        }
        --m_depth;
        return true;
    }
    bool Characters(const char*, size_t) { return true; }
    void Error() { m_status = 1; }
    void Finish() {}
    int Status() const { return m_status; }

private:
    std::string& m_name;
    int m_depth = 0;
    int m_status = 0;
    bool m_seen = false;
};

// The whole text to a reader of its own, as the loader's reader gets it.
void Feed(QXmlStreamReader& reader, const char* text)
{
    reader.setNamespaceProcessing(false);
    reader.addData(QString::fromLatin1(text, static_cast<qsizetype>(strlen(text))));
}

}  // namespace

int MarkupLoader::ParseReleasing(CcString& text)
{
    if (text.GetBuffer() == nullptr || text.GetBuffer()[0] == '\0')
        return MARKUP_LOAD_NOINPUT;
    return ParseBytes(text.GetBuffer(), strlen(text.GetBuffer()), &text);
}

int MarkupLoader::ParseBytes(const char* bytes, size_t length, CcString* release)
{
    if (m_reader == nullptr || m_handler == nullptr)
        return MARKUP_LOAD_NOREADER;
    // The text as UTF-16, the reader's buffers and the tree take about
    // fourteen times the text's bytes, nearly all of it in small pieces.
    plat::PrefaultHeap(length * 16);
    // One character per byte; the reader then never looks at an encoding
    // declaration, so the bytes come back unchanged through toLatin1. A text
    // of ASCII alone without a declaration reads the same as UTF-8 bytes,
    // which the reader takes without two conversions and a text in UTF-16
    // twice the size (a package database's).
    const bool ascii = PlainAscii(bytes, length);
    auto add = [&](const char* from, size_t n) {
        if (ascii)
            m_reader->addData(QByteArray(from, static_cast<qsizetype>(n)));
        else
            m_reader->addData(QString::fromLatin1(from, static_cast<qsizetype>(n)));
    };
    if (release != nullptr || length <= kPieceBytes || !OnlyTags(bytes, length)) {
        add(bytes, length);
        if (release != nullptr)
            release->Free();
        ReadEvents(*m_reader, *m_handler);
        return m_handler->Status();
    }
    // A large text of tags and character data alone is given to the reader
    // a piece at a time, each piece ending before a '<', so that no run of
    // text and no tag is split: the reader then holds a piece and its
    // UTF-16, not a copy of the whole text in each.
    size_t at = 0;
    auto next = [&]() {
        if (at >= length)
            return false;
        size_t end = length;
        if (length - at > kPieceBytes) {
            const void* tag = memchr(bytes + at + kPieceBytes, '<', length - at - kPieceBytes);
            end = tag != nullptr ? static_cast<size_t>(static_cast<const char*>(tag) - bytes) : length;
        }
        add(bytes + at, end - at);
        at = end;
        return true;
    };
    next();
    ReadEvents(*m_reader, *m_handler, next);
    return m_handler->Status();
}

bool MarkupLoader::Streamable(const char* bytes, size_t length)
{
    return PlainAscii(bytes, length) && OnlyTags(bytes, length);
}

int MarkupLoader::ParsePieces(size_t size, const std::function<bool(const char*& piece, size_t& length)>& next)
{
    if (m_reader == nullptr || m_handler == nullptr)
        return MARKUP_LOAD_NOREADER;
    plat::PrefaultHeap(size * 16);
    auto more = [&]() {
        const char* piece = nullptr;
        size_t length = 0;
        if (!next(piece, length))
            return false;
        m_reader->addData(QByteArray(piece, static_cast<qsizetype>(length)));
        return true;
    };
    if (!more())
        return MARKUP_LOAD_NOINPUT;
    ReadEvents(*m_reader, *m_handler, more);
    return m_handler->Status();
}

int MarkupLoader::FirstElementName(const char* text, std::string& name)
{
    name.clear();
    if (text == nullptr || text[0] == '\0')
        return MARKUP_LOAD_NOINPUT;
    QXmlStreamReader reader;
    Feed(reader, text);
    std::string buffer;
    for (;;) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            name = Latin1(reader.qualifiedName(), buffer);
            return MARKUP_LOAD_OK;
        case QXmlStreamReader::DTD:
            return MARKUP_LOAD_FAULT;
        case QXmlStreamReader::Invalid:
            return reader.error() == QXmlStreamReader::PrematureEndOfDocumentError ? MARKUP_LOAD_NOINPUT
                                                                                   : MARKUP_LOAD_FAULT;
        default:
            break;
        }
    }
}

int MarkupLoader::ParseRootName(const char* text, std::string& name)
{
    name.clear();
    if (text == nullptr || text[0] == '\0')
        return MARKUP_LOAD_NOINPUT;
    QXmlStreamReader reader;
    Feed(reader, text);
    RootNameScan scan(name);
    ReadEvents(reader, scan);
    if (scan.Status() != 0)
        name.clear();
    return scan.Status() != 0 ? MARKUP_LOAD_FAULT : MARKUP_LOAD_OK;
}

MarkupNode* MarkupLoader::TakeRoot()
{
    if (!CcObjectIsLive(this) || m_handler == nullptr)
        return nullptr;
    return m_handler->TakeRoot();
}

int MarkupLoader::ParseFile(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return MARKUP_LOAD_NOINPUT;
    if (m_reader == nullptr || m_handler == nullptr)
        return MARKUP_LOAD_NOREADER;
    QByteArray bytes;
    if (!ReadFileBytes(path, bytes)) {
        m_handler->Error();
        return m_handler->Status();
    }
    return ParseBytes(bytes.constData(), static_cast<size_t>(bytes.size()));
}
