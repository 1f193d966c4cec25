/*
 * Holds ini text as an ordered list of sections, each with its lines in order, so that an edited
 * file keeps its comments and blank lines. Parse fills the list, the look-ups and edits work on it
 * through FindSection, and Serialize turns it back into text. A line with an empty key is a
 * comment, blank or unrecognized line, kept only as raw text. The front section holds what
 * precedes the first header and is out of reach by name. Where a section or key occurs twice,
 * look-ups and edits take the first.
 */
#include "platini.h"

#include "platascii.h"

namespace plat {

namespace {

std::string Trim(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

bool SameText(const std::string& a, const std::string& b)
{
    return AsciiEqualNoCase(a, b);
}

} // namespace

void IniFile::Parse(const std::string& text)
{
    sections_.clear();
    sections_.push_back(Section());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        pos = end + 1;

        std::string t = Trim(raw);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            Section s;
            s.name = Trim(t.substr(1, t.size() - 2));
            sections_.push_back(s);
            continue;
        }
        Line line;
        line.raw = raw;
        size_t eq = t.find('=');
        // A line such as "=x" has no key, so it stays raw like a comment.
        if (!t.empty() && t[0] != ';' && t[0] != '#' && eq != std::string::npos && eq > 0) {
            // The first '=' splits the line: "Path = a=b" gives the key "Path" and the value
            // "a=b".
            line.key = Trim(t.substr(0, eq));
            line.value = Trim(t.substr(eq + 1));
        }
        sections_.back().lines.push_back(line);
    }
}

std::string IniFile::Serialize() const
{
    std::string out;
    for (const Section& s : sections_) {
        // The nameless front section gets no header, while a later "[]" section keeps its own.
        if (&s != &sections_.front() || !s.name.empty())
            out += "[" + s.name + "]\n";
        // Key lines are rebuilt from key and value, so "A = 1" comes back as "A=1".
        for (const Line& l : s.lines)
            out += l.key.empty() ? l.raw + "\n" : l.key + "=" + l.value + "\n";
    }
    return out;
}

IniFile::Section* IniFile::FindSection(const std::string& name)
{
    for (Section& s : sections_)
        if (&s != &sections_.front() && SameText(s.name, name))
            return &s;
    return nullptr;
}

const IniFile::Section* IniFile::FindSection(const std::string& name) const
{
    return const_cast<IniFile*>(this)->FindSection(name);
}

bool IniFile::Has(const std::string& section, const std::string& key) const
{
    const Section* s = FindSection(section);
    if (s)
        for (const Line& l : s->lines)
            if (!l.key.empty() && SameText(l.key, key))
                return true;
    return false;
}

// The default stands in only for a missing key: "Key=" returns the empty value.
std::string IniFile::Get(const std::string& section, const std::string& key,
                         const std::string& def) const
{
    const Section* s = FindSection(section);
    if (s)
        for (const Line& l : s->lines)
            if (!l.key.empty() && SameText(l.key, key))
                return l.value;
    return def;
}

void IniFile::Set(const std::string& section, const std::string& key, const std::string& value)
{
    // A named section must not become the front one, since FindSection skips that and could not
    // find it again.
    if (sections_.empty())
        sections_.push_back(Section());
    Section* s = FindSection(section);
    if (!s) {
        Section n;
        n.name = section;
        sections_.push_back(n);
        // Taken after push_back, which may move the sections.
        s = &sections_.back();
    }
    for (Line& l : s->lines) {
        if (!l.key.empty() && SameText(l.key, key)) {
            l.value = value;
            return;
        }
    }
    // New keys go after the last key, before trailing blank lines and comments.
    size_t at = s->lines.size();
    // With the lines "A=1", blank, "; note", at falls from 3 to 1 and the new key lands right
    // below "A=1".
    while (at > 0 && s->lines[at - 1].key.empty())
        --at;
    Line line;
    line.key = key;
    line.value = value;
    s->lines.insert(s->lines.begin() + static_cast<long>(at), line);
}

bool IniFile::Remove(const std::string& section, const std::string& key)
{
    Section* s = FindSection(section);
    if (!s)
        return false;
    for (size_t i = 0; i < s->lines.size(); ++i) {
        if (!s->lines[i].key.empty() && SameText(s->lines[i].key, key)) {
            s->lines.erase(s->lines.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

// Keys come in file order and as spelled there, repeats included.
std::vector<std::string> IniFile::Keys(const std::string& section) const
{
    std::vector<std::string> keys;
    const Section* s = FindSection(section);
    if (s)
        for (const Line& l : s->lines)
            if (!l.key.empty())
                keys.push_back(l.key);
    return keys;
}

} // namespace plat
