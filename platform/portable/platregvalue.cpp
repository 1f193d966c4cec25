// Registry values: the forms the store keeps for each type, and the typed
// views of them.
#include <cstring>

#include "platregistry.h"
#include "platregtree.h"

namespace plat {

const char* RegStatusName(RegStatus status)
{
    switch (status) {
    case RegStatus::Ok: return "Ok";
    case RegStatus::NotFound: return "NotFound";
    case RegStatus::MoreData: return "MoreData";
    case RegStatus::NoMoreItems: return "NoMoreItems";
    case RegStatus::AccessDenied: return "AccessDenied";
    case RegStatus::HasSubkeys: return "HasSubkeys";
    case RegStatus::InvalidArgument: return "InvalidArgument";
    case RegStatus::BadStore: return "BadStore";
    case RegStatus::IoError: return "IoError";
    }
    return "?";
}

const char* RegRootName(RegRoot root)
{
    return root == RegRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

bool NormalizeRegData(RegType type, std::string& data)
{
    switch (type) {
    case RegType::String:
    case RegType::ExpandString: {
        // A reader sees the text up to the first NUL; keep just that.
        size_t nul = data.find('\0');
        if (nul != std::string::npos)
            data.resize(nul);
        data.push_back('\0');
        return true;
    }
    case RegType::MultiString:
        // Items end in NUL and the list in one more; "\0" alone is the empty
        // list. Empty items inside are data, so nothing else is touched.
        if (data.empty())
            data.push_back('\0');
        else if (data.back() != '\0')
            data.append(2, '\0');
        else if (data.size() >= 2 && data[data.size() - 2] != '\0')
            data.push_back('\0');
        return true;
    case RegType::Dword:
        return data.size() == sizeof(uint32_t);
    default:
        return true;
    }
}

RegValue RegValue::String(const std::string& text)
{
    RegValue v;
    v.type = RegType::String;
    v.data = text;
    NormalizeRegData(v.type, v.data);
    return v;
}

RegValue RegValue::ExpandString(const std::string& text)
{
    RegValue v = String(text);
    v.type = RegType::ExpandString;
    return v;
}

RegValue RegValue::MultiString(const std::vector<std::string>& items)
{
    RegValue v;
    v.type = RegType::MultiString;
    for (const std::string& item : items) {
        v.data += item.substr(0, item.find('\0'));
        v.data.push_back('\0');
    }
    v.data.push_back('\0');
    return v;
}

RegValue RegValue::Dword(uint32_t value)
{
    RegValue v;
    v.type = RegType::Dword;
    v.data.assign(sizeof value, '\0');
    std::memcpy(&v.data[0], &value, sizeof value);
    return v;
}

bool RegValue::GetString(std::string& out) const
{
    if (type != RegType::String && type != RegType::ExpandString)
        return false;
    out = data.substr(0, data.find('\0'));
    return true;
}

bool RegValue::GetMultiString(std::vector<std::string>& out) const
{
    if (type != RegType::MultiString || data.empty())
        return false;
    out.clear();
    // The items are the NUL-ended pieces before the list's own last NUL.
    size_t end = data.size() - 1;
    size_t pos = 0;
    while (pos < end) {
        size_t nul = data.find('\0', pos);
        if (nul == std::string::npos || nul >= end)
            nul = end;
        out.push_back(data.substr(pos, nul - pos));
        pos = nul + 1;
    }
    return true;
}

bool RegValue::GetDword(uint32_t& out) const
{
    if (type != RegType::Dword || data.size() != sizeof out)
        return false;
    std::memcpy(&out, data.data(), sizeof out);
    return true;
}

} // namespace plat
