// Loading a CcIniFile from disk and noticing when it changed there.
#include "ccinifile.h"

#include <cerrno>

#include "ccinireader.h"
#include "ccinisection.h"
#include "ccinisyntax.h"
#include "ccprofile.h"
#include "ccsharedopen.h"
#include "ccstringlist.h"

namespace {

constexpr uint32_t kOpenWaitMs = 10000;
constexpr int32_t kCannotRead = 4;

} // namespace

int32_t CcIniFile::Load(const char* path)
{
    if (path == nullptr || *path == '\0')
        return CC_ERR_ARGUMENT;
    m_path.Set(path);
    m_sizeAtLoad = 0;
    m_dirty = 0;
    return Parse();
}

// Leaves the sections, the stamp and the dirty mark alone. The cleared flag is what makes Save
// refuse and ReloadIfChanged parse again.
int32_t CcIniFile::LoadFailed(int32_t code)
{
    m_loaded = false;
    return code;
}

int32_t CcIniFile::Parse()
{
    const char* path = m_path.FullPath();
    plat::FileInfo info;
    if (*path == '\0' || plat::Stat(path, info) != 0 || info.isDir) {
        // errno is consulted only when Stat itself failed, as the empty path and the directory are
        // decided before it. Any error other than these two, such as EACCES, is a failed load that
        // keeps the sections.
        bool absent = *path == '\0' || info.isDir || errno == ENOENT || errno == ENOTDIR;
        if (!absent)
            return LoadFailed(kCannotRead);
        // A missing file reads as an empty one; the first write creates it.
        RemoveAll();
        m_dirty = 0;
        m_sizeAtLoad = 0;
        m_stamp = CcFileStamp();
        m_loaded = true;
        return CC_OK;
    }

    // Tested before the open, so a file over the limit costs neither a wait nor a read.
    if (info.size > CC_INI_SIZE_LIMIT)
        return LoadFailed(kCannotRead);
    FILE* stream = OpenFileRetry(path, "r", _SH_DENYWR, kOpenWaitMs);
    if (stream == nullptr)
        return LoadFailed(kCannotRead);
    // The stamp of what is read, not of what the name showed a moment ago.
    plat::FStat(plat::FileNo(stream), info);
    CcDynStringList lines;
    int32_t rc = CcIniReadLines(stream, lines);
    // The stream is closed whatever the read gave, and a read error takes precedence over a failed
    // close.
    if (fclose(stream) != 0 && rc == CC_OK)
        rc = kCannotRead;
    if (rc != CC_OK)
        return LoadFailed(rc);

    // The old sections go only once the lines have been read, so an unreadable file leaves them
    // intact. A failure in BuildSections comes later and leaves a partial set, which the cleared
    // m_loaded keeps from being saved.
    RemoveAll();
    rc = BuildSections(lines);
    if (rc != CC_OK)
        return LoadFailed(rc);
    m_dirty = 0;
    m_stamp = CcFileStamp::FromInfo(info);
    m_sizeAtLoad = m_stamp.Size32();
    m_loaded = true;
    return CC_OK;
}

int32_t CcIniFile::BuildSections(const CcDynStringList& lines)
{
    CcString line;
    // Null before the first header and under a repeated one: key lines
    // there are ignored.
    CcIniSection* current = nullptr;
    for (int32_t i = 0; i < lines.Count(); ++i) {
        // The split edits the text in place, so it works on a copy; name and value point into that
        // copy and last until the next line is assigned.
        if (line.Assign(lines.GetAt(i)) != 0)
            return CC_ERR_MEMORY;
        char* name = nullptr;
        char* value = nullptr;
        switch (CcIniSplitLine(line.GetPointer(), &name, &value)) {
        case CC_INI_LINE_HEADER:
            // The first section of a name wins: "[A]", "x=1", "[a]", "x=2" leaves x as 1. Within
            // one section it is the later line of a key that replaces the earlier.
            if (FindSection(name) != nullptr) {
                current = nullptr;
            } else if ((current = GetOrCreateSection(name)) == nullptr) {
                return CC_ERR_ARGUMENT;
            }
            break;
        case CC_INI_LINE_KEY:
            if (current != nullptr) {
                int32_t rc = current->SetValue(name, value);
                if (rc != CC_OK)
                    return rc;
            }
            break;
        // A malformed header does not end the section: key lines after it still go to the current
        // one.
        case CC_INI_LINE_BAD_HEADER:
        case CC_INI_LINE_IGNORED:
            break;
        }
    }
    return CC_OK;
}

int32_t CcIniFile::ReloadIfChanged()
{
    // Tested first, so a frozen file is not parsed again here even after a failed load.
    if ((m_flags & kFrozen) != 0)
        return CC_OK;
    if (!m_loaded)
        return Parse();
    if (m_path.Length() == 0 || CcFileStamp::OfPath(m_path.FullPath()) == m_stamp)
        return CC_OK;
    return Parse();
}
