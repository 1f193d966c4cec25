// Cuts a text of tags and character data alone (every '<' starts a tag: no
// comment, CDATA section, DTD or processing instruction) between the root
// element's children, so that runs of whole children can be parsed apart:
// the text up to the root's start tag, the runs, and the text from the
// root's end tag on. Given a well-formed document, the prefix and suffix
// together read as the root without children, and each run wrapped in an
// element reads as the children it holds; nothing else is promised, so a
// text the split cannot follow is only known to be no such document.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <functional>

class MarkupChildSplit {
public:
    // A run is given to take as soon as it holds batchBytes or more; it
    // comes wrapped in "<r>" and "</r>".
    MarkupChildSplit(size_t batchBytes, std::function<void(QByteArray&&)> take);

    // The next piece of the text; a tag must not be cut between two pieces.
    // False once the text cannot be a well-formed document of that kind.
    bool Take(const char* piece, size_t length);
    // False when the root's end tag was not seen (the last run was given
    // at that tag).
    bool Finish();

    const QByteArray& Prefix() const { return m_prefix; }
    const QByteArray& Suffix() const { return m_suffix; }

private:
    enum class Phase { kBefore, kInside, kAfter, kLost };

    // The index just past the tag that starts at at, or 0 when the piece
    // ends first; empty is set for a start tag that closes itself.
    static size_t TagEnd(const char* piece, size_t length, size_t at, bool& empty);
    void Append(const char* from, size_t length);
    void Flush();

    size_t m_batchBytes;
    std::function<void(QByteArray&&)> m_take;
    QByteArray m_prefix;
    QByteArray m_batch;
    QByteArray m_suffix;
    Phase m_phase = Phase::kBefore;
    size_t m_depth = 0;
};
