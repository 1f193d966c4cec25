// The parsed command line that main owns and every installer object reads.
#pragma once

#include "ccstring.h"
#include "ccstringlist.h"

class CmdLine {
public:
    // Fixed size of the entry table; it is never grown.
    static const int kMaxEntries = 9;

    CmdLine(int argc, char** argv, const CcDynStringList& allowed, const CcDynStringList& valueTaking);
    ~CmdLine();

    CmdLine(const CmdLine&) = delete;
    CmdLine& operator=(const CmdLine&) = delete;

    const char* GetOption(int i) const;  // item 0 of entry i, or null
    const char* GetArg(int i) const;     // item 1 of entry i, or null
    int GetCount() const { return m_entryCount; }
    int HasError() const { return m_error; }
    int GetValueCount() const { return m_valueCount; }
    const char* GetProgramName() const { return m_programName.GetBuffer(); }

private:
    void Parse(int argc, char** argv);
    void AddOption(const char* name, int& index, int& closed);
    void AddValue(const char* token, int& index, int& closed);
    void Validate();
    const char* Item(int entry, int item) const;

    int m_valueCount;
    int m_entryCount;
    int m_error;
    CcString m_programName;
    CcDynStringList m_entries[kMaxEntries];
    CcDynStringList m_allowed;
    CcDynStringList m_valueTaking;
    // Set when an option would open a tenth entry; Validate turns it into an error.
    int m_overflow;
};
