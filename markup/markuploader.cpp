#include "markuploader.h"

#include <QString>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "ccstring.h"
#include "markupevents.h"
#include "markuphandler.h"
#include "markupnode.h"
#include "markupruns.h"
#include "markupsplit.h"
#include "platfile.h"
#include "platmemory.h"

using markupevents::Latin1;
using markupevents::ReadEvents;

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

// Workers of a large text's runs: more gain little, the text's read and
// cut being the part that stays on one thread.
constexpr unsigned kMaxRunWorkers = 4;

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

// The tree's builder for the text around a root whose children were parsed
// apart: at the root's end tag the children join it, in order.
class RootSplice {
public:
    static constexpr bool kTakesText = true;

    RootSplice(MarkupHandler& handler, std::vector<MarkupNode*>& children) : m_handler(handler), m_children(children)
    {
    }

    bool StartElement(const char* name)
    {
        ++m_depth;
        return m_handler.StartElement(name);
    }
    bool EndElement()
    {
        if (m_depth-- == 1) {
            for (MarkupNode*& run : m_children) {
                m_handler.AdoptChildren(run);
                delete run;
                run = nullptr;
            }
        }
        return m_handler.EndElement();
    }
    bool Characters(const char* text, size_t length) { return m_handler.Characters(text, length); }
    void Error() { m_handler.Error(); }
    void Finish() { m_handler.Finish(); }

private:
    MarkupHandler& m_handler;
    std::vector<MarkupNode*>& m_children;
    int m_depth = 0;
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

int MarkupLoader::ParsePieces(size_t size, const std::function<bool(const char*& piece, size_t& length)>& next,
                              const MarkupPieceOptions& options)
{
    if (m_reader == nullptr || m_handler == nullptr)
        return MARKUP_LOAD_NOREADER;
    if (size >= options.parallelFrom) {
        unsigned workers = options.workers;
        if (workers == 0)
            workers = std::min(std::thread::hardware_concurrency(), kMaxRunWorkers);
        if (workers >= 2)
            return ParseInRuns(size, next, options, workers);
    }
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

int MarkupLoader::ParseInRuns(size_t size, const std::function<bool(const char*& piece, size_t& length)>& next,
                              const MarkupPieceOptions& options, unsigned workers)
{
    // The text is read and cut here while the workers parse the runs before
    // it. Each worker's nodes come from its own heap, made ready for about
    // its share of the tree (some four times its text): more would stay
    // unused beside it.
    MarkupRunPool pool(workers, size * 4 / workers);
    bool refused = false;
    MarkupChildSplit split(options.batchBytes, [&](QByteArray&& run) { refused = refused || !pool.Add(std::move(run)); });
    bool any = false;
    const char* piece = nullptr;
    size_t length = 0;
    while (!refused && next(piece, length)) {
        any = true;
        if (!split.Take(piece, length)) {
            refused = true;
            break;
        }
    }
    if (!any)
        return MARKUP_LOAD_NOINPUT;
    std::vector<MarkupNode*> roots;
    if (refused || !split.Finish() || !pool.Finish(roots)) {
        // What the split cannot follow or a run that does not parse is no
        // well-formed document, as the reader would have found reading it
        // whole.
        m_handler->Error();
        return m_handler->Status();
    }
    // The root's start tag and its end tag read together: the children
    // parsed apart join the root as its end tag comes (nothing lies between
    // the two tags here), and what follows the root is read after them.
    m_reader->addData(split.Prefix());
    m_reader->addData(split.Suffix());
    RootSplice splice(*m_handler, roots);
    ReadEvents(*m_reader, splice);
    for (MarkupNode* root : roots)
        delete root;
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
