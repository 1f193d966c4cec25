/*
 * Implements registry keys over the hive store. A key carries a root and a path, not a node, so
 * each access loads the hive and walks down to the node again. Reads go through FindKey, mostly by
 * way of ReadKey, which hands the node to a callback. Writes check the rights first and then edit
 * the tree inside ChangeHive, where the callback sets changed once it has altered something.
 */
#include "platregistry.h"

#include <cstring>

#include "platregstore.h"
#include "platsysinfo.h"

namespace plat {

namespace {

// The components of key's path followed by those of sub; false for a closed
// key or a bad name.
bool KeyParts(const RegKey& key, const std::string& sub, std::vector<std::string>& parts)
{
    std::vector<std::string> more;
    if (!key.IsOpen() || !SplitRegPath(key.Path(), parts) || !SplitRegPath(sub, more))
        return false;
    parts.insert(parts.end(), more.begin(), more.end());
    return true;
}

// The node at parts, with its path as the store spells it.
RegNode* Locate(RegNode& tree, const std::vector<std::string>& parts, std::string* storedPath)
{
    // With no parts the result is the hive's root node and an empty stored path.
    RegNode* n = &tree;
    std::string path;
    for (const std::string& p : parts) {
        n = n->FindSubkey(p);
        if (!n)
            return nullptr;
        // Takes the node's own name, not the caller's spelling, so keys opened from this path
        // carry the stored form.
        path += (path.empty() ? "" : "\\") + n->name;
    }
    if (storedPath)
        *storedPath = path;
    return n;
}

// Reads key's hive into tree and finds the node of key plus sub.
RegStatus FindKey(const RegKey& key, const std::string& sub, RegNode& tree, RegNode*& node,
                  std::string* storedPath = nullptr)
{
    std::vector<std::string> parts;
    if (!KeyParts(key, sub, parts))
        return RegStatus::InvalidArgument;
    RegStatus st = LoadHive(key.Root(), tree);
    if (st != RegStatus::Ok)
        return st;
    // The node points into the caller's tree and is valid only as long as that tree is.
    node = Locate(tree, parts, storedPath);
    return node ? RegStatus::Ok : RegStatus::NotFound;
}

// Reads key's hive and hands its node to read.
template <typename Read>
RegStatus ReadKey(const RegKey& key, Read read)
{
    RegNode tree;
    RegNode* node = nullptr;
    RegStatus st = FindKey(key, std::string(), tree, node);
    // The tree dies on return, so read must copy out whatever it wants to keep and never hand out
    // a pointer to the node.
    return st == RegStatus::Ok ? read(*node) : st;
}

// Writes below HKEY_LOCAL_MACHINE need the administrator rights of machine.ini.
RegStatus CheckWrite(RegRoot root)
{
    if (root != RegRoot::LocalMachine)
        return RegStatus::Ok;
    bool admin = false;
    // Not being able to learn the rights is reported apart from not having them.
    if (IsAdministrator(admin) != 0)
        return RegStatus::IoError;
    return admin ? RegStatus::Ok : RegStatus::AccessDenied;
}

// Finds the node of key in a hive being changed and applies edit to it.
template <typename Edit>
RegStatus ChangeKey(const RegKey& key, Edit edit)
{
    std::vector<std::string> parts;
    if (!KeyParts(key, std::string(), parts))
        return RegStatus::InvalidArgument;
    // Comes before the hive is touched: without the rights the answer is AccessDenied, even for a
    // key that does not exist.
    RegStatus st = CheckWrite(key.Root());
    if (st != RegStatus::Ok)
        return st;
    return ChangeHive(key.Root(), [&](RegNode& tree, bool& changed) {
        // Looked up in the very tree being changed, so a key deleted since it was opened gives
        // NotFound and is not made anew.
        RegNode* node = Locate(tree, parts, nullptr);
        if (!node)
            return RegStatus::NotFound;
        return edit(*node, changed);
    });
}

// The buffer rules of a value's data; see RegKey::QueryValue.
RegStatus FillData(const RegValue& v, RegType* type, void* data, size_t* size)
{
    if (type)
        *type = v.type;
    if (!size)
        return RegStatus::Ok;
    // The room must be saved before *size is overwritten with the full length. A 10-byte value
    // with room for 4 gives MoreData, *size 10 and no bytes copied; with null data the same length
    // comes back with Ok, which serves as a size query.
    size_t room = *size;
    *size = v.data.size();
    if (!data)
        return RegStatus::Ok;
    if (room < v.data.size())
        return RegStatus::MoreData;
    std::memcpy(data, v.data.data(), v.data.size());
    return RegStatus::Ok;
}

// A name into a buffer of *len bytes; *len becomes its length without NUL.
RegStatus FillName(const std::string& s, char* buf, size_t* len)
{
    // Room counts the NUL but the length given back does not: "Run" needs 4 bytes, and with 3 the
    // result is MoreData and *len 3. A caller that tries again must therefore add one.
    size_t room = *len;
    *len = s.size();
    if (room < s.size() + 1)
        return RegStatus::MoreData;
    std::memcpy(buf, s.c_str(), s.size() + 1);
    return RegStatus::Ok;
}

} // namespace

RegKey::RegKey(RegRoot root) : root_(root), open_(true) {}

RegStatus RegKey::Open(const std::string& subKey, RegKey& out) const
{
    RegNode tree;
    RegNode* node = nullptr;
    std::string path;
    RegStatus st = FindKey(*this, subKey, tree, node, &path);
    // out is replaced only on success; a failed open leaves the caller's key as it was.
    if (st == RegStatus::Ok)
        out = RegKey(root_, path);
    return st;
}

RegStatus RegKey::Create(const std::string& subKey, RegKey& out, bool* created) const
{
    std::vector<std::string> parts;
    if (!KeyParts(*this, subKey, parts))
        return RegStatus::InvalidArgument;
    // Needed even when the key turns out to exist already, so Create is no substitute for Open
    // where the rights are lacking.
    RegStatus st = CheckWrite(root_);
    if (st != RegStatus::Ok)
        return st;
    std::string path;
    bool isNew = false;
    st = ChangeHive(root_, [&](RegNode& tree, bool& changed) {
        RegNode* n = &tree;
        path.clear();
        for (const std::string& p : parts) {
            n = &n->AddSubkey(p, &isNew);
            // changed gathers over all levels, while isNew is set afresh at each one and ends up
            // telling of the last component alone. For "A\B" with only A present it goes false,
            // then true; when both exist, changed stays unset.
            changed = changed || isNew;
            path += (path.empty() ? "" : "\\") + n->name;
        }
        return RegStatus::Ok;
    });
    // On failure neither created nor out is written.
    if (st != RegStatus::Ok)
        return st;
    if (created)
        *created = isNew;
    out = RegKey(root_, path);
    return RegStatus::Ok;
}

RegStatus RegKey::DeleteKey(const std::string& subKey) const
{
    std::vector<std::string> parts;
    // Empty parts mean the hive's root itself, which cannot be deleted. An empty subKey on a
    // deeper key names that key.
    if (!KeyParts(*this, subKey, parts) || parts.empty())
        return RegStatus::InvalidArgument;
    std::string last = parts.back();
    parts.pop_back();
    // Edits from the root because parts already holds the full path and the parent is needed to
    // remove the child. ChangeKey still makes the rights check.
    return ChangeKey(RegKey(root_, std::string()), [&](RegNode& root, bool& changed) {
        RegNode* parent = Locate(root, parts, nullptr);
        RegNode* victim = parent ? parent->FindSubkey(last) : nullptr;
        if (!victim)
            return RegStatus::NotFound;
        // Only a key without subkeys can go, so a tree must be deleted from its leaves upward;
        // values do not hold a key back.
        if (!victim->subkeys.empty())
            return RegStatus::HasSubkeys;
        parent->RemoveSubkey(last);
        changed = true;
        return RegStatus::Ok;
    });
}

RegStatus RegKey::QueryValue(const std::string& name, RegType* type, void* data, size_t* size) const
{
    // Without a size there is no telling how much room data has.
    if (data && !size)
        return RegStatus::InvalidArgument;
    return ReadKey(*this, [&](RegNode& node) {
        const RegValue* v = node.FindValue(name);
        return v ? FillData(*v, type, data, size) : RegStatus::NotFound;
    });
}

RegStatus RegKey::GetValue(const std::string& name, RegValue& out) const
{
    return ReadKey(*this, [&](RegNode& node) {
        const RegValue* v = node.FindValue(name);
        if (!v)
            return RegStatus::NotFound;
        out = *v;
        return RegStatus::Ok;
    });
}

RegStatus RegKey::SetValue(const std::string& name, RegType type, const void* data, size_t size) const
{
    // Null data with size 0 is allowed and stores an empty value.
    if ((!data && size > 0) || !ValidRegValueName(name))
        return RegStatus::InvalidArgument;
    RegValue v;
    v.type = type;
    if (size > 0)
        v.data.assign(static_cast<const char*>(data), size);
    // Done before ChangeKey, so data refused for its type never starts a change of the hive.
    if (!NormalizeRegData(type, v.data))
        return RegStatus::InvalidArgument;
    return ChangeKey(*this, [&](RegNode& node, bool& changed) {
        node.SetValue(name, v);
        changed = true;
        return RegStatus::Ok;
    });
}

RegStatus RegKey::SetValue(const std::string& name, const RegValue& value) const
{
    return SetValue(name, value.type, value.data.data(), value.data.size());
}

RegStatus RegKey::DeleteValue(const std::string& name) const
{
    return ChangeKey(*this, [&](RegNode& node, bool& changed) {
        // A missing value leaves changed false and gives NotFound.
        changed = node.RemoveValue(name);
        return changed ? RegStatus::Ok : RegStatus::NotFound;
    });
}

RegStatus RegKey::EnumKey(size_t index, char* name, size_t* nameLen) const
{
    if (!name || !nameLen)
        return RegStatus::InvalidArgument;
    std::string s;
    // Fetches the name into a string first, so the buffer is written only once the index is known
    // to be good.
    RegStatus st = EnumKey(index, s);
    return st == RegStatus::Ok ? FillName(s, name, nameLen) : st;
}

RegStatus RegKey::EnumKey(size_t index, std::string& name) const
{
    return ReadKey(*this, [&](RegNode& node) {
        // Each call reads the hive again, so an index holds only while the key is unchanged. With
        // A, B and C, deleting A moves B to index 0, and going on with index 1 would skip it;
        // delete from the end or stay at 0.
        if (index >= node.subkeys.size())
            return RegStatus::NoMoreItems;
        name = node.subkeys[index].name;
        return RegStatus::Ok;
    });
}

RegStatus RegKey::EnumValue(size_t index, char* name, size_t* nameLen, RegType* type, void* data,
                            size_t* size) const
{
    if (!name || !nameLen || (data && !size))
        return RegStatus::InvalidArgument;
    std::string s;
    RegValue v;
    RegStatus st = EnumValue(index, s, v);
    if (st != RegStatus::Ok)
        return st;
    // Both fills run before either result is looked at, so a caller with two short buffers learns
    // both lengths in one call. If only the name does not fit, the result is MoreData although the
    // data has been copied.
    RegStatus nameSt = FillName(s, name, nameLen);
    RegStatus dataSt = FillData(v, type, data, size);
    return nameSt == RegStatus::Ok ? dataSt : nameSt;
}

RegStatus RegKey::EnumValue(size_t index, std::string& name, RegValue& value) const
{
    return ReadKey(*this, [&](RegNode& node) {
        // The end of the list is a status of its own, so a loop can tell it from a key that is
        // gone, which gives NotFound.
        if (index >= node.values.size())
            return RegStatus::NoMoreItems;
        name = node.values[index].first;
        value = node.values[index].second;
        return RegStatus::Ok;
    });
}

} // namespace plat
