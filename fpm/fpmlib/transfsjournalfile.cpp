/*
 * Keeps a transaction's steps as lines of text appended to a file, and parses such text back after
 * a crash. A line starts with its kind: S for a step, X to cancel the step at an offset, C and D
 * for the commit. A record is known by the byte offset where it starts, so the offset an append
 * hands out is what a later cancel or cut must be given. The first append creates the file, and
 * m_size follows its length from then on.
 */
#include "transfsjournalfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "fpmtestpoint.h"
#include "platfile.h"
#include "transfscodes.h"

namespace {

constexpr uint32_t kDigestDigits = 40;

// The length in front lets a path hold blanks or newlines without escapes: "/a b" is written as "
// 4:/a b", an empty path as " 0:".
void AddPath(std::string& record, const CcString& path)
{
    record += ' ';
    record += std::to_string(path.Length());
    record += ':';
    record.append(path.GetBuffer(), path.Length());
}

// Reads the fields of one record; every read fails once the text does not
// fit, and the record is then not taken.
class RecordReader {
public:
    RecordReader(const std::string& bytes, size_t at) : m_bytes(bytes), m_at(at) {}

    bool Ok() const { return m_ok; }
    size_t At() const { return m_at; }

    char Kind()
    {
        if (m_at >= m_bytes.size()) {
            m_ok = false;
            return '\0';
        }
        return m_bytes[m_at++];
    }
    // Stops at the first character that is no digit and leaves it for the next read: " 12:" gives
    // 12 with the colon still to come. A value too large for 64 bits comes out as the largest one.
    uint64_t Number(int base = 10)
    {
        if (!Blank())
            return 0;
        size_t end = m_at;
        while (end < m_bytes.size() && end - m_at < 24 && IsDigit(m_bytes[end], base))
            ++end;
        if (end == m_at) {
            m_ok = false;
            return 0;
        }
        const uint64_t value = std::strtoull(m_bytes.substr(m_at, end - m_at).c_str(), nullptr, base);
        m_at = end;
        return value;
    }
    void Path(CcString& out)
    {
        // The colon test runs first, so at least one byte is left and the subtraction cannot wrap;
        // a length beyond the text then fails instead of reading past it.
        const uint64_t length = Number();
        if (!m_ok || m_at >= m_bytes.size() || m_bytes[m_at] != ':'
            || length > m_bytes.size() - m_at - 1) {
            m_ok = false;
            return;
        }
        ++m_at;
        if (out.AssignN(m_bytes.data() + m_at, static_cast<uint32_t>(length)) != 0)
            m_ok = false;
        m_at += static_cast<size_t>(length);
    }
    // " -": true and taken; anything else is left for the next read.
    bool Dash()
    {
        if (m_ok && m_bytes.compare(m_at, 2, " -") == 0) {
            m_at += 2;
            return true;
        }
        return false;
    }
    // A blank and 40 lower-case hex digits.
    void Digest(CcString& out)
    {
        if (!Blank() || m_bytes.size() - m_at < kDigestDigits) {
            m_ok = false;
            return;
        }
        for (size_t i = 0; i < kDigestDigits; ++i)
            if (!IsDigit(m_bytes[m_at + i], 10) && (m_bytes[m_at + i] < 'a' || m_bytes[m_at + i] > 'f'))
                m_ok = false;
        if (m_ok && out.AssignN(m_bytes.data() + m_at, kDigestDigits) != 0)
            m_ok = false;
        m_at += kDigestDigits;
    }
    // The newline proves the record whole. Without this test "X 12", torn from "X 123", would pass
    // as the cancel of another step.
    void End()
    {
        if (m_ok && m_at < m_bytes.size() && m_bytes[m_at] == '\n')
            ++m_at;
        else
            m_ok = false;
    }

private:
    // Good for bases up to 10 only; Digest tests the letters of its hex digits itself.
    static bool IsDigit(char c, int base) { return c >= '0' && c < static_cast<char>('0' + base); }
    bool Blank()
    {
        if (m_ok && m_at < m_bytes.size() && m_bytes[m_at] == ' ') {
            ++m_at;
            return true;
        }
        m_ok = false;
        return false;
    }

    const std::string& m_bytes;
    size_t m_at;
    bool m_ok = true;
};

// One step's record: its undo and commit entries, below the undo entry's
// root (the step's one root, shared by both).
void AddStepRecord(std::string& record, const TransfsEntry& undo, const TransfsEntry& commit)
{
    char head[64];
    // The mode is octal and is read back with base 8. Creating /a/b with no root gives "S 1 0 5
    // 4:/a/b 0: 0: 0:", undo type 1 (remove the file) and commit type 5 (nothing).
    std::snprintf(head, sizeof head, "S %d %o %d", undo.type, undo.saved.permissions & 07777u, commit.type);
    record += head;
    AddPath(record, undo.path);
    AddPath(record, undo.path2);
    AddPath(record, commit.path);
    AddPath(record, undo.root);
    record += '\n';
}

} // namespace

TransfsJournalFile::~TransfsJournalFile()
{
    Close();
}

int TransfsJournalFile::Open()
{
    // Never over an existing journal: that one belongs to another
    // transaction, live or not yet recovered.
    m_fd = plat::Open(m_path.c_str(),
                      plat::kOpenWrite | plat::kOpenCreate | plat::kOpenExclusive | plat::kOpenAppend |
                          plat::kOpenNoFollow,
                      plat::Share::DenyAll, 0600);
    // TRANSFS_BUSY rather than TRANSFS_EXISTS, which a caller would take to mean that the path of
    // its own step is in use.
    if (m_fd < 0)
        return errno == EEXIST || plat::IsSharingViolation(errno) ? TRANSFS_BUSY : TransfsCodeFromErrno(errno);
    m_size = 0;
    return TRANSFS_OK;
}

int TransfsJournalFile::Append(const std::string& record, int64_t& offset)
{
    if (m_fd < 0) {
        const int code = Open();
        if (code != TRANSFS_OK)
            return code;
    }
    offset = m_size;
    if (plat::Write(m_fd, record.data(), record.size()) < 0) {
        // Read before SetFileSize, which may change errno. m_size stays as it was, so the next
        // record gets this same offset.
        const int code = TransfsCodeFromErrno(errno);
        // A part that did get written must not pass for a record.
        plat::SetFileSize(m_fd, static_cast<uint64_t>(offset));
        return code;
    }
    m_size += static_cast<int64_t>(record.size());
    return TRANSFS_OK;
}

int TransfsJournalFile::AppendStep(const TransfsEntry& undo, const TransfsEntry& commit, int64_t& offset)
{
    std::string record;
    AddStepRecord(record, undo, commit);
    const int code = Append(record, offset);
    if (code == TRANSFS_OK)
        FPMTestPointReached(FPMTestPoint::JournalRecord);
    return code;
}

// The pairs alternate undo and commit. Offsets are first counted within the new text and then
// raised by where it landed: records of 30 and 40 bytes appended at 100 start at 100 and 130.
// After a failure they name no record, so the code must be looked at first.
int TransfsJournalFile::AppendSteps(const std::vector<const TransfsEntry*>& pairs, std::vector<int64_t>& offsets)
{
    std::string records;
    offsets.clear();
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        offsets.push_back(static_cast<int64_t>(records.size()));
        AddStepRecord(records, *pairs[i], *pairs[i + 1]);
    }
    int64_t at = 0;
    const int code = Append(records, at);
    for (int64_t& offset : offsets)
        offset += at;
    return code;
}

int TransfsJournalFile::AppendCancel(int64_t offset)
{
    if (m_fd < 0)
        return TRANSFS_OK;
    int64_t at = 0;
    const int code = Append("X " + std::to_string(offset) + "\n", at);
    // A step whose change failed must not be replayed, so when its cancel cannot be written the
    // file is cut back to where the step starts. Records after it go too, and the returned code
    // tells the caller so.
    if (code != TRANSFS_OK)
        Cut(offset);
    return code;
}

int TransfsJournalFile::AppendCancels(const std::vector<int64_t>& offsets)
{
    if (m_fd < 0 || offsets.empty())
        return TRANSFS_OK;
    std::string records;
    for (const int64_t offset : offsets)
        records += "X " + std::to_string(offset) + "\n";
    int64_t at = 0;
    return Append(records, at);
}

// Both records go in one write; a commit that leaves no database file gives "C 0 0" and "D -" when
// the mark's other fields are at their defaults.
int TransfsJournalFile::AppendCommit(const TransfsCommitMark& mark)
{
    std::string records = "C " + std::to_string(mark.device) + " " + std::to_string(mark.inode) + "\nD ";
    if (mark.none)
        records += "-";
    else
        records += std::to_string(mark.length) + " " + mark.sha1.GetBuffer();
    records += "\n";
    int64_t at = 0;
    int code = Append(records, at);
    if (code != TRANSFS_OK)
        return code;
    // Set before the sync, because the records are in the file even if the sync fails and
    // DropCommit must still find them.
    m_commitAt = at;
    // A copy taken after a crash of the machine has the record whenever it
    // has the renamed database.
    if (plat::Sync(m_fd) != 0)
        code = TransfsCodeFromErrno(errno);
    return code;
}

int TransfsJournalFile::DropCommit()
{
    // Cuts from the C record on, which takes the D record with it. After a failed cut m_commitAt
    // is kept, so that another call can try again.
    const int code = m_commitAt >= 0 ? Cut(m_commitAt) : TRANSFS_OK;
    if (code == TRANSFS_OK)
        m_commitAt = -1;
    return code;
}

int TransfsJournalFile::Cut(int64_t offset)
{
    // An offset of -1 (no record) or one at or past the end changes nothing, so the file is not
    // lengthened by mistake.
    if (m_fd < 0 || offset < 0 || offset >= m_size)
        return TRANSFS_OK;
    if (plat::SetFileSize(m_fd, static_cast<uint64_t>(offset)) != 0)
        return TransfsCodeFromErrno(errno);
    m_size = offset;
    return TRANSFS_OK;
}

void TransfsJournalFile::Remove()
{
    // With no file open there is nothing of this transaction's to delete: after a refused Open the
    // path holds another one's journal.
    if (m_fd < 0)
        return;
    plat::Remove(m_path.c_str());
    Close();
}

// Leaves the file on disk. A later append would go through Open again, which refuses while that
// file exists.
void TransfsJournalFile::Close()
{
    if (m_fd >= 0)
        plat::Close(m_fd);
    m_fd = -1;
    m_size = 0;
    m_commitAt = -1;
}

// Keeps what was read up to the first torn or unknown record and drops the rest without an error,
// since a crash may have cut the last write short.
void TransfsParseJournal(const std::string& bytes, TransfsJournalText& out)
{
    out = TransfsJournalText();
    size_t at = 0;
    while (at < bytes.size()) {
        RecordReader reader(bytes, at);
        const char kind = reader.Kind();
        if (kind == 'S') {
            TransfsJournalStep step;
            step.offset = static_cast<int64_t>(at);
            step.undo.type = static_cast<int>(reader.Number());
            step.undo.saved.permissions = static_cast<uint32_t>(reader.Number(8));
            step.commit.type = static_cast<int>(reader.Number());
            reader.Path(step.undo.path);
            reader.Path(step.undo.path2);
            reader.Path(step.commit.path);
            reader.Path(step.undo.root);
            reader.End();
            if (!reader.Ok() || step.commit.root.Assign(step.undo.root.GetBuffer()) != 0)
                return;
            out.steps.push_back(step);
        } else if (kind == 'X') {
            const int64_t offset = static_cast<int64_t>(reader.Number());
            reader.End();
            if (!reader.Ok())
                return;
            // Matched by where the step starts; an offset that fits no step read so far changes
            // nothing.
            for (TransfsJournalStep& step : out.steps)
                if (step.offset == offset)
                    step.cancelled = true;
        } else if (kind == 'C') {
            const uint64_t device = reader.Number();
            const uint64_t inode = reader.Number();
            reader.End();
            if (!reader.Ok())
                return;
            out.hasInode = true;
            out.mark.device = device;
            out.mark.inode = inode;
        } else if (kind == 'D') {
            // Read into a local mark, so that a torn D record leaves the values in out alone.
            TransfsCommitMark mark;
            mark.none = reader.Dash();
            if (!mark.none) {
                mark.length = reader.Number();
                reader.Digest(mark.sha1);
            }
            reader.End();
            if (!reader.Ok())
                return;
            out.hasDigest = true;
            out.mark.none = mark.none;
            out.mark.length = mark.length;
            out.mark.sha1 = mark.sha1;
        } else {
            return;
        }
        // Only the first of the two counts, normally the C, so a cut there removes both.
        if ((kind == 'C' || kind == 'D') && out.commitAt < 0)
            out.commitAt = static_cast<int64_t>(at);
        at = reader.At();
    }
}
