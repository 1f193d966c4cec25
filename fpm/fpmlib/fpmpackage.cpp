// FPMPackage: owning or viewing the tree, and reading and writing headers.
#include "fpmpackage.h"

#include <new>

#include "fpmcodes.h"
#include "fpmheadernames.h"
#include "fpmreadheader.h"
#include "markupnode.h"
#include "markupsink.h"
#include "platfile.h"

namespace {

MarkupNode* NewHeader()
{
    return new (std::nothrow) MarkupNode(MARKUP_ELEMENT, fpmhdr::kRoot);
}

} // namespace

FPMPackage::FPMPackage() : m_node(nullptr), m_borrowed(0)
{
    Reset();
}

FPMPackage::FPMPackage(const char* path) : m_node(nullptr), m_borrowed(0)
{
    const int fd = path != nullptr ? plat::Open(path, plat::kOpenRead) : -1;
    if (fd < 0) {
        Set(FPM_ERR_IO);
        return;
    }
    LoadHeader(fd);
    plat::Close(fd);
}

FPMPackage::FPMPackage(int fd) : m_node(nullptr), m_borrowed(0)
{
    LoadHeader(fd);
}

FPMPackage::FPMPackage(MarkupNode* node) : m_node(node), m_borrowed(1) {}

// Both members are set before the assignment runs, because operator= releases the old tree and
// must find nothing to delete. The status starts fresh and is not taken from the other package.
FPMPackage::FPMPackage(const FPMPackage& other)
    : CcObject(other), FPMStatus(), m_node(nullptr), m_borrowed(0)
{
    *this = other;
}

FPMPackage::~FPMPackage()
{
    Release(nullptr);
    m_node = nullptr;
    Set(FPM_ERR_INTERNAL);
}

FPMPackage& FPMPackage::operator=(const FPMPackage& other)
{
    if (&other == this)
        return *this;
    // Copy before anything is destroyed: the other may view this very tree.
    MarkupNode* copy = nullptr;
    if (other.m_node != nullptr) {
        copy = other.m_node->Clone();
        if (copy == nullptr) {
            Set(FPM_ERR_MEMORY);
            return *this;
        }
    }
    // From here on nothing can fail, so the old tree is given up only once its replacement exists.
    Release(nullptr);
    Hold(copy, 0);
    return *this;
}

// Leaves m_node pointing at the deleted tree, so the caller must follow with Hold or set the
// pointer itself. The keep argument lets a node already held be installed again without being
// destroyed first.
void FPMPackage::Release(const MarkupNode* keep)
{
    if (m_node != nullptr && m_node != keep && m_borrowed == 0)
        delete m_node;
}

void FPMPackage::Hold(MarkupNode* node, int borrowed)
{
    m_node = node;
    m_borrowed = borrowed;
    // Qualified on purpose: plain Reset would be FPMPackage::Reset, which calls Hold again without
    // end. Since the status is cleared here, a failure has to be Set after Hold, not before.
    FPMStatus::Reset();
}

void FPMPackage::SetNode(MarkupNode* node)
{
    // Worked out before Hold overwrites m_borrowed. Without it, setting the owned tree again would
    // turn it into a borrowed one that nobody deletes.
    const bool ownedAlready = node != nullptr && node == m_node && m_borrowed == 0;
    Release(node);
    Hold(node, ownedAlready ? 0 : 1);
}

void FPMPackage::AdoptNode(MarkupNode* node)
{
    Release(node);
    Hold(node, 0);
}

MarkupNode* FPMPackage::TakeNode()
{
    if (m_borrowed != 0 || m_node == nullptr)
        return nullptr;
    MarkupNode* node = m_node;
    // With the pointer cleared, a later Release finds nothing, so the tree now belongs to the
    // caller alone.
    m_node = nullptr;
    return node;
}

void FPMPackage::Reset()
{
    Release(nullptr);
    Hold(NewHeader(), 0);
    if (m_node == nullptr)
        Set(FPM_ERR_MEMORY);
}

int FPMPackage::LoadHeader(int fd)
{
    // The old tree goes before the read is tried, so a failed read, or a negative descriptor,
    // loses the previous header too.
    Release(nullptr);
    MarkupNode* root = fd >= 0 ? ReadHeader(fd) : nullptr;
    if (root != nullptr) {
        Hold(root, 0);
        return 0;
    }
    Hold(NewHeader(), 0);
    return Set(FPM_ERR_CORRUPT);
}

int FPMPackage::LoadHeader(const char* path)
{
    const int fd = path != nullptr ? plat::Open(path, plat::kOpenRead) : -1;
    if (fd < 0)
        return Set(FPM_ERR_IO);
    const int rc = LoadHeader(fd);
    plat::Close(fd);
    return rc;
}

int FPMPackage::SaveHeader(int fd) const
{
    if (fd < 0 || m_node == nullptr)
        return FPM_ERR_IO;
    MarkupFdSink sink(fd);
    return m_node->Write(&sink, 0) == MARKUP_OK ? 0 : FPM_ERR_IO;
}

int FPMPackage::SaveHeader(const char* path) const
{
    const int fd = path != nullptr
        ? plat::Open(path, plat::kOpenWrite | plat::kOpenCreate | plat::kOpenTruncate,
                     plat::Share::None, 0600)
        : -1;
    if (fd < 0)
        return FPM_ERR_IO;
    const int rc = SaveHeader(fd);
    // The file is closed even after a failed write, and the result of closing counts because a
    // write error may only show up then.
    const int closed = plat::Close(fd);
    return rc == 0 && closed == 0 ? 0 : FPM_ERR_IO;
}
