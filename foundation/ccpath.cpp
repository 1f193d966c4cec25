/*
 * Keeps a path and its parts in step by sending every change through Set, which normalizes a copy
 * of the text, splits it and swaps it in. Split scans once for the last two separators and the
 * last dot, then derives the parts by position. GetAncestors climbs by setting a copy to its own
 * parent until no name is left, and MakeDirs walks that list backward. The type and existence
 * tests rest on Stat.
 */
#include "ccpath.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "ccstringcollection.h"
#include "platdir.h"
#include "platpath.h"

namespace {

constexpr size_t kAbsent = static_cast<size_t>(-1);
constexpr size_t kPathBuffer = 260;

// The bytes [begin, end) of the text; an empty range leaves the part empty.
void SetPart(CcString& part, const char* text, size_t begin, size_t end)
{
    if (end > begin)
        part.AssignN(text + begin, static_cast<uint32_t>(end - begin));
}

char LastByte(const CcString& text)
{
    uint32_t length = text.Length();
    return length == 0 ? '\0' : text.GetBuffer()[length - 1];
}

bool IsBareDrive(const CcString& text)
{
    return text.Length() == 2 && text.GetBuffer()[1] == ':';
}

} // namespace

CcPath::CcPath()
{
    Set("");
}

CcPath::CcPath(const CcPath& other)
{
    Set(other.FullPath());
}

CcPath::CcPath(const CcString& text)
{
    Set(text.GetBuffer());
}

CcPath::CcPath(const char* text)
{
    Set(text);
}

CcPath::~CcPath() = default;

CcPath& CcPath::operator=(const CcPath& other)
{
    Set(other.FullPath());
    return *this;
}

CcPath& CcPath::operator=(const CcString& text)
{
    Set(text.GetBuffer());
    return *this;
}

CcPath& CcPath::operator=(const char* text)
{
    Set(text);
    return *this;
}

void CcPath::Set(const char* text)
{
    // The copy comes first: the text may be one of this path's own parts.
    CcString full(text != nullptr ? text : "");
    NormalizeSeparators(full);
    Split(full.GetBuffer());
    m_fullPath.Swap(full);
}

void CcPath::Split(const char* text)
{
    // SetPart leaves a part alone when its range is empty, so values from the former path must be
    // cleared first.
    m_drive.Free();
    m_directory.Free();
    m_baseName.Free();
    m_extension.Free();
    m_parent.Free();
    m_name.Free();
    if (text == nullptr)
        return;

    const size_t length = std::strlen(text);
    // sep and prev are the positions just after the last and the second-last separator. In
    // "C:\a\b.txt" sep is 5, prev 3 and dot 6, which gives directory "\a\", base name "b",
    // extension ".txt", parent "C:\a\" and name "b.txt".
    size_t sep = kAbsent;
    size_t prev = kAbsent;
    size_t dot = kAbsent;
    for (size_t i = 0; i < length; ++i) {
        if (plat::IsSeparator(text[i])) {
            prev = sep;
            sep = i + 1;
        } else if (text[i] == '.') {
            dot = i;
        }
    }
    const bool hasDrive = length >= 2 && text[1] == ':';
    const size_t drv = hasDrive ? 2 : 0;

    if (hasDrive)
        SetPart(m_drive, text, 0, 2);
    if (sep != kAbsent)
        SetPart(m_directory, text, drv, sep);

    const size_t b = sep != kAbsent && sep > drv ? sep : drv;
    // The dot must lie beyond the first byte of the last component: ".profile" and "a.b\c" have no
    // extension, while "a.tar.gz" has ".gz".
    if (dot != kAbsent && dot > 0 && dot > b) {
        SetPart(m_baseName, text, b, dot);
        SetPart(m_extension, text, dot, length);
    } else {
        SetPart(m_baseName, text, b, length);
    }

    const bool endsWithSep = length > 0 && plat::IsSeparator(text[length - 1]);
    // A bare drive or a lone separator is its own parent and has no name; the empty name is what
    // stops GetAncestors.
    if ((hasDrive && length == 2) || (length == 1 && endsWithSep)) {
        SetPart(m_parent, text, 0, length);
    } else if (sep == kAbsent) {
        // "C:b" gives parent "C:" and name "b"; without a drive the parent is empty.
        SetPart(m_parent, text, 0, drv);
        SetPart(m_name, text, drv, length);
    } else if (!endsWithSep) {
        SetPart(m_parent, text, 0, sep);
        SetPart(m_name, text, sep, length);
    } else if (prev != kAbsent) {
        // The closing separator is left out of the name: "C:\a\b\" gives parent "C:\a\" and name
        // "b".
        SetPart(m_parent, text, 0, prev);
        SetPart(m_name, text, prev, length - 1);
    } else if (length > 1 && length > drv + 1) {
        // One separator, at the end: "a\" gives an empty parent and name "a".
        SetPart(m_parent, text, 0, drv);
        SetPart(m_name, text, drv, length - 1);
    } else {
        // A drive root such as "C:\" lands here and, like the bare drive, is its own parent.
        SetPart(m_parent, text, 0, length);
    }
}

const char* CcPath::Append(const char* component)
{
    if (component == nullptr)
        return FullPath();
    CcString joined(FullPath());
    // Set then normalizes the joined text, so "C:\a" with "b/c" becomes "C:\a\b\c".
    AppendComponent(joined, component);
    Set(joined.GetBuffer());
    return FullPath();
}

const char* CcPath::SetDirectory(CcString& dir)
{
    AddTrailingSeparator(dir);
    Set(dir.GetBuffer());
    return FullPath();
}

const char* CcPath::SetToModuleDir(CcModuleHandle module)
{
    CcString dir;
    CcModuleDir(module, dir);
    return SetDirectory(dir);
}

const char* CcPath::SetToCurrentDir()
{
    std::string current;
    // A directory of 260 bytes or more is treated like a failed read; SetDirectory then turns the
    // empty text into "\".
    if (plat::GetCurrentDir(current) != 0 || current.size() >= kPathBuffer)
        current.clear();
    CcString dir(current.c_str());
    return SetDirectory(dir);
}

const char* CcPath::SetToHome()
{
    // A host path: mapped like the other directories the system reports.
    const char* home = std::getenv("HOME");
    CcString dir(home != nullptr ? plat::ToWindowsPath(home).c_str() : "");
    return SetDirectory(dir);
}

bool CcPath::operator==(const CcPath& other) const
{
    return std::strcmp(FullPath(), other.FullPath()) == 0;
}

bool CcPath::operator==(const CcString& other) const
{
    return std::strcmp(FullPath(), other.GetBuffer()) == 0;
}

bool CcPath::operator==(const char* other) const
{
    return std::strcmp(FullPath(), other != nullptr ? other : "") == 0;
}

CcStringCollection& CcPath::GetAncestors(CcStringCollection& out) const
{
    out.RemoveAll();
    CcPath current(*this);
    // "C:\a\b" yields "C:\a\b", "C:\a\" and "C:\". A relative "a\b" ends with an empty text
    // instead of a root.
    for (;;) {
        out.Add(current.FullPath());
        if (current.m_name.Length() == 0)
            break;
        // The argument points into the object being changed, which works because Set copies the
        // text before splitting.
        current.Set(current.Parent());
    }
    return out;
}

bool CcPath::MakeDirs() const
{
    CcStringCollection ancestors;
    GetAncestors(ancestors);
    // Runs from the outermost path inward, since a directory can be made only once the one around
    // it exists.
    for (int32_t i = ancestors.Count() - 1; i >= 0; --i) {
        CcString dir(ancestors.GetAt(i));
        RemoveTrailingSeparator(dir);
        // Skips what is not a directory to create: the empty end of a relative path, the root "\"
        // once trimmed, and a drive such as "C:".
        if (dir.Length() == 0 || IsBareDrive(dir))
            continue;
        CcStatRecord st;
        if (plat::Stat(dir.GetBuffer(), st) == 0 && st.isDir)
            continue;
        // Another process may have made it meanwhile: what counts is that it exists.
        if (plat::MakeDir(dir.GetBuffer()) != 0
            && !(plat::Stat(dir.GetBuffer(), st) == 0 && st.isDir))
            return false;
    }
    return true;
}

int CcPath::Stat(CcStatRecord& out) const
{
    CcString path(FullPath());
    // Each call drops one separator, hence the loop. It works on a copy, so the stored path keeps
    // its ending.
    while (LastByte(path) == '\\')
        RemoveTrailingSeparator(path);
    return plat::Stat(path.GetBuffer(), out);
}

bool CcPath::IsDirectory() const
{
    CcStatRecord st;
    return Stat(st) == 0 && st.isDir;
}

bool CcPath::IsFile() const
{
    CcStatRecord st;
    return Stat(st) == 0 && st.isRegular;
}

bool CcPath::Exists() const
{
    CcStatRecord st;
    return Stat(st) == 0;
}

bool CcPath::IsWritable() const
{
    // Append mode leaves the content of an existing file untouched; a mode that truncates would
    // destroy it.
    FILE* stream = plat::FOpen(FullPath(), "a");
    if (stream == nullptr)
        return false;
    std::fclose(stream);
    return true;
}

int32_t CcPath::RemoveTrailingSeparator(CcString& text)
{
    if (LastByte(text) != '\\')
        return 0;
    // Writing the terminator over the last byte is what shortens the text.
    return text.SetAt('\0', text.Length() - 1);
}

int32_t CcPath::AddTrailingSeparator(CcString& text)
{
    // An empty text does get a separator, which is how SetDirectory arrives at "\".
    if (text.Length() != 0 && LastByte(text) == '\\')
        return 0;
    return text.Append("\\");
}

int32_t CcPath::AppendComponent(CcString& text, const char* component)
{
    if (component == nullptr)
        return -1;
    // The length test keeps a component added to an empty text relative: "a" stays "a" and does
    // not become "\a".
    if (text.Length() != 0 && AddTrailingSeparator(text) != 0)
        return -1;
    return text.Append(component);
}

int32_t CcPath::NormalizeSeparators(CcString& text)
{
    return text.ReplaceChars("/\\", '\\');
}
