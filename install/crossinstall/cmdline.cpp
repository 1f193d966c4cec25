/*
 * Sorts the arguments into a fixed table of entries, each with an option as item 0 and its value
 * as item 1, then checks the table against the two option lists. The constructor copies those
 * lists before it calls Parse, since Validate reads them at the end of parsing.
 */
#include "cmdline.h"

namespace {

void CopyList(CcDynStringList& to, const CcDynStringList& from)
{
    for (int i = 0; i < from.Count(); ++i)
        to.Add(from.GetAt(i));
}

}  // namespace

CmdLine::CmdLine(int argc, char** argv, const CcDynStringList& allowed, const CcDynStringList& valueTaking)
    : m_valueCount(0), m_entryCount(0), m_error(0), m_overflow(0)
{
    if (argc > 0 && argv && argv[0])
        m_programName.Assign(argv[0]);
    CopyList(m_allowed, allowed);
    CopyList(m_valueTaking, valueTaking);
    Parse(argc, argv);
}

CmdLine::~CmdLine() = default;

void CmdLine::Parse(int argc, char** argv)
{
    int index = 0;
    // closed is 0 while the current entry holds an option that may still take a value. For "-s -l
    // en", "-s" fills entry 0, "-l" moves on to entry 1, and "en" joins it and closes it.
    int closed = 1;
    for (int i = 1; i < argc && argv; ++i) {
        const char* token = argv[i];
        if (!token || token[0] == '\0')
            continue;
        if (token[0] == '-')
            AddOption(token + 1, index, closed);
        else
            AddValue(token, index, closed);
    }
    Validate();
}

void CmdLine::AddOption(const char* name, int& index, int& closed)
{
    if (closed == 0)
        ++index;
    if (m_entryCount >= kMaxEntries) {
        m_overflow = 1;
    } else {
        ++m_entryCount;
    }
    // A token past the table is dropped; nothing is written outside it.
    if (index < kMaxEntries)
        m_entries[index].Split(name, ";");
    closed = 0;
}

void CmdLine::AddValue(const char* token, int& index, int& closed)
{
    if (index < kMaxEntries)
        m_entries[index].Split(token, ";");
    closed = 1;
    ++index;
    ++m_valueCount;
}

void CmdLine::Validate()
{
    if (m_overflow) {
        m_error = 1;
        return;
    }
    for (int i = 0; i < m_entryCount; ++i) {
        const char* option = Item(i, 0);
        if (!option || m_allowed.Find(option) < 0) {
            m_error = 1;
            return;
        }
        if (m_valueTaking.Find(option) >= 0 && !Item(i, 1)) {
            m_error = 1;
            return;
        }
    }
}

const char* CmdLine::Item(int entry, int item) const
{
    // The bound is the table size, not m_entryCount.
    if (entry < 0 || entry >= kMaxEntries)
        return nullptr;
    return m_entries[entry].GetAt(item);
}

const char* CmdLine::GetOption(int i) const
{
    return Item(i, 0);
}

const char* CmdLine::GetArg(int i) const
{
    return Item(i, 1);
}
