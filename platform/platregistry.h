// platregistry.h - the machine's registry: HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER, kept in <machine>/registry/HKLM.reg and HKCU.reg in the
// REGEDIT4 text format.
//
// Keys and value names match case-insensitively (ASCII letters) and keep the
// case they were created with. Subkeys enumerate in case-insensitive name
// order, values in the order they were first set. Every call reads the store
// afresh; a change takes the hive's lock file, reads the hive whole, and
// writes it to a temporary file renamed over the old one, so other processes
// see either the old or the new registry, never half of one. A malformed
// hive is reported (BadStore) by every call and never rewritten.
//
// Writes to HKEY_LOCAL_MACHINE (creating, setting, deleting) are refused with
// AccessDenied when machine.ini grants no administrator rights; reads are
// always allowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class RegRoot { LocalMachine, CurrentUser };

// The Windows type codes. Codes other than these are kept as raw bytes.
enum class RegType : uint32_t {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    Dword = 4,
    MultiString = 7,
};

enum class RegStatus {
    Ok,
    NotFound,         // no such key or value
    MoreData,         // a buffer was too small; the size needed is reported
    NoMoreItems,      // an enumeration index past the last item
    AccessDenied,     // a write to HKEY_LOCAL_MACHINE without administrator rights
    HasSubkeys,       // a key with subkeys is not deleted
    InvalidArgument,  // a bad name, a closed key, or data that does not fit its type
    BadStore,         // the hive file is malformed (and left as it is)
    IoError,          // the hive could not be read or written; errno tells why
};

// "Ok", "NotFound", ... for log lines and test messages.
const char* RegStatusName(RegStatus status);

// A value's type and bytes as the store keeps them: strings in UTF-8 with
// their terminating NUL, a multi-string as NUL-terminated items followed by
// one more NUL (the empty list is a single NUL), a dword as 4 bytes in host
// order.
struct RegValue {
    RegType type = RegType::None;
    std::string data;

    static RegValue String(const std::string& text);
    static RegValue ExpandString(const std::string& text);
    // Empty items are kept (a pending rename's empty target is one).
    static RegValue MultiString(const std::vector<std::string>& items);
    static RegValue Dword(uint32_t value);

    // False when the type does not fit. GetString takes String and
    // ExpandString (unexpanded).
    bool GetString(std::string& out) const;
    bool GetMultiString(std::vector<std::string>& out) const;
    bool GetDword(uint32_t& out) const;
};

// One key of the registry: a root and a path below it. A key holds no
// resources; a key deleted by someone else gives NotFound.
class RegKey {
public:
    RegKey() = default;   // closed: every call gives InvalidArgument
    explicit RegKey(RegRoot root);

    bool IsOpen() const { return open_; }
    RegRoot Root() const { return root_; }
    // The path below the root, '\'-separated, as the store spells it; empty
    // for the root.
    const std::string& Path() const { return path_; }

    // subKey is a '\'-separated path below this key; empty names this key.
    // Components are 1 to 255 bytes without control characters.
    RegStatus Open(const std::string& subKey, RegKey& out) const;
    // Opens the key, creating it and its missing parents; *created tells
    // whether the key itself was new.
    RegStatus Create(const std::string& subKey, RegKey& out, bool* created = nullptr) const;
    // Deletes the key at subKey (this key when empty, never a root);
    // HasSubkeys while it has any.
    RegStatus DeleteKey(const std::string& subKey) const;

    // The empty name is the key's default value. Buffer form: with data,
    // *size is the buffer's size in and the data's size out; MoreData when
    // the buffer is too small (nothing written). Without data, *size gets the
    // size needed. type and size may be null; data needs size.
    RegStatus QueryValue(const std::string& name, RegType* type, void* data, size_t* size) const;
    RegStatus GetValue(const std::string& name, RegValue& out) const;
    // Strings are cut at their first NUL and terminated; a multi-string gets
    // the terminators it lacks; a dword must be 4 bytes (else
    // InvalidArgument). An existing value keeps its name's case and place.
    RegStatus SetValue(const std::string& name, RegType type, const void* data, size_t size) const;
    RegStatus SetValue(const std::string& name, const RegValue& value) const;
    RegStatus DeleteValue(const std::string& name) const;

    // Enumeration by index from 0; NoMoreItems past the end. *nameLen is the
    // name buffer's size in bytes (with room for the NUL) in, and the name's
    // length without the NUL out, also with MoreData when it does not fit.
    RegStatus EnumKey(size_t index, char* name, size_t* nameLen) const;
    RegStatus EnumKey(size_t index, std::string& name) const;
    // Data as with QueryValue; MoreData when either buffer is too small.
    RegStatus EnumValue(size_t index, char* name, size_t* nameLen, RegType* type, void* data,
                        size_t* size) const;
    RegStatus EnumValue(size_t index, std::string& name, RegValue& value) const;

private:
    RegKey(RegRoot root, const std::string& path) : root_(root), path_(path), open_(true) {}

    RegRoot root_ = RegRoot::LocalMachine;
    std::string path_;
    bool open_ = false;
};

// One rewrite for many changes: while a batch of a root is open, the changes
// this thread makes to that hive are applied to one copy of it, read by this
// thread's reads too, and written in one rewrite by Commit (or the
// destructor). The hive's lock is held from the first change to the commit,
// so other processes see the hive before or after the whole batch; a batch
// must therefore not wait for another process that changes the hive (no
// child process runs inside one). A change that fails leaves the batch as it
// was; a batch opened inside another of the same root joins it.
class RegBatch {
public:
    explicit RegBatch(RegRoot root);
    ~RegBatch();
    RegBatch(const RegBatch&) = delete;
    RegBatch& operator=(const RegBatch&) = delete;

    // Writes the changes (when there are any) and ends the batch; Ok, or the
    // status of the failed read or write (then no change of the batch is in
    // the hive). A joined batch commits with the outer one.
    RegStatus Commit();

private:
    RegRoot root_;
    bool open_ = false;
};

// "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER".
const char* RegRootName(RegRoot root);

// Ok when the hive reads and is well formed; BadStore for a malformed hive
// or one too large to be one (64 MiB), IoError when it cannot be read.
RegStatus CheckHive(RegRoot root);
// The file that holds the hive, as a host path for messages ("" without a
// machine root).
std::string HiveFile(RegRoot root);

// Writes the default hives into <hostRoot>/registry unless they exist:
// HKLM with ProgramFilesDir, CommonFilesDir and the "Common Programs" shell
// folder, HKCU with an empty Software key. Safe when two processes seed at
// once. 0, or -1 with errno.
int SeedRegistry(const std::string& hostRoot);

} // namespace plat
