/*
 * Take scans each piece tag by tag, counting depth without comparing names, and the phase decides
 * whether text goes to the prefix, the current batch or the suffix. Text is copied only when the
 * phase changes, a run is cut or the piece ends, so a batch can grow over several pieces. Pieces
 * must come in document order, with Finish after the last. Once the phase is lost, every later
 * Take fails.
 */
#include "markupsplit.h"

#include <cstring>
#include <utility>

namespace {

constexpr char kRunStart[] = "<r>";
constexpr char kRunEnd[] = "</r>";

} // namespace

MarkupChildSplit::MarkupChildSplit(size_t batchBytes, std::function<void(QByteArray&&)> take)
    : m_batchBytes(batchBytes), m_take(std::move(take))
{
}

// Zero can mean failure because a real end is at least at + 2; that also makes reading piece[at +
// 1] valid for the caller after a nonzero result.
size_t MarkupChildSplit::TagEnd(const char* piece, size_t length, size_t at, bool& empty)
{
    empty = false;
    // A '>' inside a quoted attribute value ends nothing.
    char quote = 0;
    for (size_t i = at + 1; i < length; ++i) {
        const char c = piece[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            empty = piece[i - 1] == '/' && piece[at + 1] != '/';
            return i + 1;
        } else if (c == '<') {
            return 0;
        }
    }
    return 0;
}

void MarkupChildSplit::Append(const char* from, size_t length)
{
    if (length == 0)
        return;
    switch (m_phase) {
    case Phase::kBefore:
        m_prefix.append(from, static_cast<qsizetype>(length));
        break;
    case Phase::kInside:
        // The opening wrapper waits for the first bytes, so an empty batch means there is no run
        // to hand over.
        if (m_batch.isEmpty())
            m_batch.append(kRunStart);
        m_batch.append(from, static_cast<qsizetype>(length));
        break;
    case Phase::kAfter:
        m_suffix.append(from, static_cast<qsizetype>(length));
        break;
    case Phase::kLost:
        break;
    }
}

void MarkupChildSplit::Flush()
{
    if (m_batch.isEmpty())
        return;
    m_batch.append(kRunEnd);
    m_take(std::move(m_batch));
    // The moved-from array is replaced by an empty one, so that the next Append starts a new
    // wrapper.
    m_batch = QByteArray();
}

bool MarkupChildSplit::Take(const char* piece, size_t length)
{
    if (m_phase == Phase::kLost)
        return false;
    // [from, at) is text not yet appended to its part.
    size_t from = 0;
    size_t at = 0;
    while (at < length) {
        const void* lt = memchr(piece + at, '<', length - at);
        if (lt == nullptr)
            break;
        at = static_cast<size_t>(static_cast<const char*>(lt) - piece);
        bool empty = false;
        const size_t end = TagEnd(piece, length, at, empty);
        if (end == 0) {
            m_phase = Phase::kLost;
            return false;
        }
        const bool closing = piece[at + 1] == '/';
        if (m_phase == Phase::kBefore) {
            if (closing) {
                m_phase = Phase::kLost;
                return false;
            }
            Append(piece + from, end - from);
            from = end;
            m_phase = empty ? Phase::kAfter : Phase::kInside;
            m_depth = empty ? 0 : 1;
        } else if (m_phase == Phase::kInside) {
            // With root a holding b, which holds a self-closed c, the depth goes 1, 2, 2, then 1
            // after b ends; the next end tag meets depth 1 and is the root's.
            if (closing && m_depth == 1) {
                // The root's end tag: the children end before it.
                Append(piece + from, at - from);
                Flush();
                // The end tag stays pending, and the Append after the loop puts it in the suffix.
                from = at;
                m_phase = Phase::kAfter;
                m_depth = 0;
            } else {
                if (closing)
                    --m_depth;
                else if (!empty)
                    ++m_depth;
                // Between two children of the root: a run may end here.
                if (m_depth == 1 && static_cast<size_t>(m_batch.size()) + (end - from) >= m_batchBytes) {
                    Append(piece + from, end - from);
                    Flush();
                    from = end;
                }
            }
        }
        at = end;
    }
    Append(piece + from, length - from);
    return true;
}

bool MarkupChildSplit::Finish()
{
    if (m_phase != Phase::kAfter) {
        m_phase = Phase::kLost;
        return false;
    }
    return true;
}
