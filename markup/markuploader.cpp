#include "markuploader.h"

#include <QString>
#include <QXmlStreamReader>
#include <cstring>
#include <string>
#include <new>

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

int MarkupLoader::ParseBytes(const char* bytes, size_t length)
{
    if (m_reader == nullptr || m_handler == nullptr)
        return MARKUP_LOAD_NOREADER;
    // The text as UTF-16, the reader's buffers and the tree take about
    // fourteen times the text's bytes, nearly all of it in small pieces.
    plat::PrefaultHeap(length * 16);
    // One character per byte; the reader then never looks at an encoding
    // declaration, so the bytes come back unchanged through toLatin1.
    m_reader->addData(QString::fromLatin1(bytes, static_cast<qsizetype>(length)));
    std::string buffer;
    bool going = true;
    while (going && !m_reader->atEnd()) {
        switch (m_reader->readNext()) {
        case QXmlStreamReader::StartElement:
            going = m_handler->StartElement(Latin1(m_reader->qualifiedName(), buffer));
            break;
        case QXmlStreamReader::EndElement:
            going = m_handler->EndElement();
            break;
        case QXmlStreamReader::Characters:
            if (!m_reader->isWhitespace()) {
                Latin1(m_reader->text(), buffer);
                going = m_handler->Characters(buffer.c_str(), buffer.size());
            }
            break;
        case QXmlStreamReader::DTD:
            // A header needs no DTD, and refusing one leaves no entity
            // declarations to expand.
            m_handler->Error();
            going = false;
            break;
        default:
            break;
        }
    }
    if (m_reader->hasError())
        m_handler->Error();
    m_handler->Finish();
    return m_handler->Status();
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
