#include "platregfile.h"

#include <cstdio>
#include <cstring>

#include "platutf16.h"

namespace plat {

namespace {

constexpr const char* kSignature = "REGEDIT4";
// The writer's second line promises the last one: a hive that has the first
// and lacks the last was cut. A hive without the promise (one written before
// it, or by hand) is read as it stands.
constexpr const char* kPromise = "; Written whole: the last line is \"; end of hive\"";
constexpr const char* kEnd = "; end of hive";
constexpr size_t kWrapColumn = 76;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string Trim(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && (IsBlank(s[e - 1]) || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// 1 to maxDigits hex digits, all of text.
bool ParseHexNumber(const std::string& text, size_t maxDigits, uint32_t& out)
{
    if (text.empty() || text.size() > maxDigits)
        return false;
    out = 0;
    for (char c : text) {
        int d = HexDigit(c);
        if (d < 0)
            return false;
        out = (out << 4) | static_cast<uint32_t>(d);
    }
    return true;
}

bool StartsWithNoCase(const std::string& s, size_t pos, const char* prefix)
{
    size_t n = std::strlen(prefix);
    return s.size() - pos >= n && RegNamesEqual(s.substr(pos, n), prefix);
}

// A quoted string starting at s[pos] == '"'; pos ends past the closing quote.
bool ParseQuoted(const std::string& s, size_t& pos, std::string& out)
{
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        char c = s[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            if (++pos == s.size() || (s[pos] != '\\' && s[pos] != '"'))
                return false;
            c = s[pos];
        }
        out.push_back(c);
    }
    return false;
}

// Comma-separated bytes of one or two hex digits; empty text is no bytes.
bool ParseHexBytes(const std::string& text, std::string& out)
{
    out.clear();
    if (Trim(text).empty())
        return true;
    size_t pos = 0;
    for (;;) {
        size_t comma = text.find(',', pos);
        std::string item = Trim(text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        uint32_t byte;
        if (!ParseHexNumber(item, 2, byte))
            return false;
        out.push_back(static_cast<char>(byte));
        if (comma == std::string::npos)
            return true;
        pos = comma + 1;
    }
}

// The bytes of a hex(1) or hex(2) string. This store's own are 8-bit text
// with one NUL, at the end. Other registry tools store UTF-16LE: a NUL before
// the last byte marks it, and it is read as text up to its terminator, in
// UTF-8 as the layer's other UTF-16 is. An odd length, a lone surrogate or
// anything but zero bytes after the terminator is refused: the value is
// never cut at its first NUL.
bool ParseHexString(std::string& data)
{
    const size_t nul = data.find('\0');
    if (nul == std::string::npos || nul + 1 == data.size())
        return true;
    if (data.size() % 2 != 0)
        return false;
    std::u16string wide;
    size_t at = 0;
    for (; at < data.size(); at += 2) {
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(data[at])
                                                    | static_cast<unsigned char>(data[at + 1]) << 8);
        if (unit == 0)
            break;
        wide.push_back(unit);
    }
    if (data.find_first_not_of('\0', at) != std::string::npos)
        return false;
    return Utf16ToUtf8(wide, data);
}

// The data after '=': type and normalized bytes.
bool ParseData(const std::string& s, RegValue& v)
{
    size_t pos = 0;
    if (!s.empty() && s[0] == '"') {
        if (!ParseQuoted(s, pos, v.data) || !Trim(s.substr(pos)).empty())
            return false;
        v.type = RegType::String;
    } else if (StartsWithNoCase(s, 0, "dword:")) {
        uint32_t n;
        if (!ParseHexNumber(s.substr(6), 8, n))
            return false;
        v = RegValue::Dword(n);
    } else if (StartsWithNoCase(s, 0, "hex:")) {
        v.type = RegType::Binary;
        if (!ParseHexBytes(s.substr(4), v.data))
            return false;
    } else if (StartsWithNoCase(s, 0, "hex(")) {
        size_t close = s.find("):", 4);
        uint32_t code;
        if (close == std::string::npos || !ParseHexNumber(s.substr(4, close - 4), 8, code) ||
            !ParseHexBytes(s.substr(close + 2), v.data))
            return false;
        v.type = static_cast<RegType>(code);
        if ((v.type == RegType::String || v.type == RegType::ExpandString) && !ParseHexString(v.data))
            return false;
    } else {
        return false;
    }
    return NormalizeRegData(v.type, v.data);
}

bool ParseValueLine(const std::string& line, RegNode& key)
{
    std::string name;
    size_t pos = 0;
    if (line[0] == '@')
        pos = 1;
    else if (!ParseQuoted(line, pos, name) || name.empty())
        return false;
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    if (pos == line.size() || line[pos] != '=')
        return false;
    RegValue v;
    if (!ValidRegValueName(name) || !ParseData(Trim(line.substr(pos + 1)), v))
        return false;
    key.SetValue(name, v);
    return true;
}

// "[ROOT\a\b]": the key, made with its parents.
RegNode* ParseHeader(const std::string& line, const char* rootName, RegNode& root)
{
    std::string inner = line.substr(1, line.size() - 2);
    size_t sep = inner.find('\\');
    std::vector<std::string> parts;
    if (!RegNamesEqual(inner.substr(0, sep), rootName) ||
        (sep != std::string::npos && (!SplitRegPath(inner.substr(sep + 1), parts) || parts.empty())))
        return nullptr;
    RegNode* n = &root;
    for (const std::string& p : parts)
        n = &n->AddSubkey(p);
    return n;
}

// The next logical line: a value line ending in '\' runs on into the next.
bool NextLine(const std::string& text, size_t& pos, size_t& lineNo, std::string& line)
{
    if (pos >= text.size())
        return false;
    line.clear();
    for (;;) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string part = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        line += part;
        bool valueLine = !line.empty() && (line[0] == '"' || line[0] == '@');
        if (!valueLine || line.back() != '\\' || pos >= text.size())
            return true;
        line.pop_back();
    }
}

std::string Quote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

// Text the quoted form can hold: no control characters before its NUL.
bool QuotableString(const RegValue& v)
{
    if (v.type != RegType::String || v.data.empty() || v.data.back() != '\0')
        return false;
    for (size_t i = 0; i + 1 < v.data.size(); ++i) {
        unsigned char u = static_cast<unsigned char>(v.data[i]);
        if (u < 0x20 || u == 0x7f)
            return false;
    }
    return true;
}

void WriteData(const RegValue& v, std::string& out)
{
    char buf[32];
    if (QuotableString(v)) {
        out += Quote(v.data.substr(0, v.data.size() - 1));
        return;
    }
    uint32_t n;
    if (v.GetDword(n)) {
        std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(n));
        out += buf;
        return;
    }
    if (v.type == RegType::Binary)
        out += "hex:";
    else {
        std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
        out += buf;
    }
    size_t lineStart = out.rfind('\n') + 1;
    for (size_t i = 0; i < v.data.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(v.data[i]));
        out += buf;
        if (i + 1 == v.data.size())
            break;
        out += ",";
        if (out.size() - lineStart > kWrapColumn) {
            out += "\\\n  ";
            lineStart = out.size() - 2;
        }
    }
}

void WriteKey(const RegNode& node, const std::string& fullName, bool header, std::string& out)
{
    if (header) {
        out += "[" + fullName + "]\n";
        for (const auto& v : node.values) {
            out += v.first.empty() ? "@" : Quote(v.first);
            out += "=";
            WriteData(v.second, out);
            out += "\n";
        }
        out += "\n";
    }
    for (const RegNode& sub : node.subkeys)
        WriteKey(sub, fullName + "\\" + sub.name, true, out);
}

} // namespace

bool ParseRegFile(const std::string& text, const char* rootName, RegNode& root, size_t* badLine)
{
    root = RegNode();
    size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    size_t lineNo = 0;
    size_t signatureLine = 0;
    bool promised = false;
    bool ended = false;
    std::string second;   // the line after the signature
    RegNode* key = nullptr;
    std::string line;
    auto bad = [badLine](size_t at) {
        if (badLine)
            *badLine = at;
        return false;
    };
    while (NextLine(text, pos, lineNo, line)) {
        if (ended && !line.empty())
            return bad(lineNo);
        if (signatureLine != 0 && lineNo == signatureLine + 1) {
            second = line;
            promised = line == kPromise;
        }
        if (promised && line == kEnd)
            ended = true;
        if (line.empty() || line[0] == ';')
            continue;
        bool ok;
        if (signatureLine == 0) {
            ok = line == kSignature;
            signatureLine = ok ? lineNo : 0;
        } else if (line[0] == '[' && line.back() == ']' && line.size() > 2) {
            ok = (key = ParseHeader(line, rootName, root)) != nullptr;
        } else if (line[0] == '"' || line[0] == '@') {
            ok = key && ParseValueLine(line, *key);
        } else {
            ok = false;
        }
        if (!ok)
            return bad(lineNo);
    }
    // Every writer puts a line after the signature (the earlier one a blank
    // line): a hive that ends with the signature, or in its promise, was cut
    // before the promise could be read.
    const bool cutInPromise = lineNo == signatureLine + 1 && !second.empty()
        && std::strncmp(kPromise, second.c_str(), second.size()) == 0;
    if (signatureLine == 0 || signatureLine == lineNo || cutInPromise || (promised && !ended))
        return bad(lineNo + 1);
    return true;
}

std::string WriteRegFile(const RegNode& root, const char* rootName)
{
    std::string out = std::string(kSignature) + "\n" + kPromise + "\n\n";
    WriteKey(root, rootName, !root.values.empty(), out);
    return out + kEnd + "\n";
}

} // namespace plat
