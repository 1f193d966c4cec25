/*
 * Keeps the subkeys of a registry node sorted, so that a key is found by binary search, while
 * values are scanned in the order they were set. Each node owns its subkeys by value in a vector,
 * so adding or removing one can leave pointers and references to its siblings dangling. A textual
 * path is first cut up and checked by SplitRegPath, and WalkRegPath then follows the parts down.
 * The node methods take names unchecked.
 */
#include "platregtree.h"

#include <algorithm>

namespace plat {

namespace {

// Only ASCII letters fold, so UTF-8 names that differ in the case of an accented letter are
// different keys. The unsigned result sorts bytes from 0x80 up after ASCII.
unsigned char Fold(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

// Control characters would break the line-based store file.
bool PrintableName(const std::string& name)
{
    for (char c : name) {
        // Where char is signed, a UTF-8 byte would be negative and pass for a control character
        // without this cast.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            return false;
    }
    return true;
}

} // namespace

namespace {

// Where key is, or belongs, among sorted subkeys.
std::vector<RegNode>::iterator SortedPlace(std::vector<RegNode>& subkeys, const std::string& key)
{
    return std::lower_bound(subkeys.begin(), subkeys.end(), key,
                            [](const RegNode& n, const std::string& k) { return RegNameLess(n.name, k); });
}

} // namespace

bool RegNamesEqual(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

// Upper-case comparison, as the Windows registry sorts its keys.
bool RegNameLess(const std::string& a, const std::string& b)
{
    // Must use the same folding as RegNamesEqual, or the binary search would miss keys. Folding to
    // upper case matters for '_' (0x5F), which lies above 'Z' (0x5A): "ab" sorts before "a_b".
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Fold(x) < Fold(y); });
}

RegNode* RegNode::FindSubkey(const std::string& key)
{
    auto it = SortedPlace(subkeys, key);
    // lower_bound gives the first name not less than key, which may be a different name, hence the
    // equality test.
    return (it != subkeys.end() && RegNamesEqual(it->name, key)) ? &*it : nullptr;
}

RegNode& RegNode::AddSubkey(const std::string& key, bool* created)
{
    auto it = SortedPlace(subkeys, key);
    bool isNew = it == subkeys.end() || !RegNamesEqual(it->name, key);
    if (isNew) {
        RegNode n;
        n.name = key;
        it = subkeys.insert(it, std::move(n));
    }
    if (created)
        *created = isNew;
    return *it;
}

bool RegNode::RemoveSubkey(const std::string& key)
{
    RegNode* n = FindSubkey(key);
    if (!n)
        return false;
    // The subtraction turns the pointer into an index. Erasing the node destroys its whole
    // subtree.
    subkeys.erase(subkeys.begin() + (n - subkeys.data()));
    return true;
}

RegValue* RegNode::FindValue(const std::string& valueName, const std::string** storedName)
{
    for (auto& v : values) {
        if (RegNamesEqual(v.first, valueName)) {
            if (storedName)
                *storedName = &v.first;
            return &v.second;
        }
    }
    return nullptr;
}

void RegNode::SetValue(const std::string& valueName, const RegValue& value)
{
    // An existing value keeps its place and the spelling of its name; only type and data change.
    if (RegValue* v = FindValue(valueName))
        *v = value;
    else
        values.emplace_back(valueName, value);
}

bool RegNode::RemoveValue(const std::string& valueName)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (RegNamesEqual(it->first, valueName)) {
            values.erase(it);
            return true;
        }
    }
    return false;
}

bool SplitRegPath(const std::string& path, std::vector<std::string>& parts)
{
    parts.clear();
    if (path.empty())
        return true;
    size_t pos = 0;
    for (;;) {
        size_t end = path.find('\\', pos);
        std::string part = path.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // A leading, doubled or trailing backslash gives an empty part: for "A\" the second pass
        // starts at 2, the text's length, and substr returns "". On failure parts keeps the
        // components already accepted.
        if (part.empty() || part.size() > kRegMaxKeyName || !PrintableName(part))
            return false;
        parts.push_back(part);
        if (end == std::string::npos)
            return true;
        pos = end + 1;
    }
}

bool ValidRegValueName(const std::string& name)
{
    // The empty name passes: it is the key's default value.
    return name.size() <= kRegMaxValueName && PrintableName(name);
}

RegNode* WalkRegPath(RegNode& root, const std::vector<std::string>& parts)
{
    RegNode* n = &root;
    for (const std::string& p : parts) {
        n = n->FindSubkey(p);
        if (!n)
            return nullptr;
    }
    return n;
}

} // namespace plat
